#include "program_start.h"

#include <QFileInfo>
#include <QSessionManager>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

QtMessageHandler toolkitHandler = nullptr;

// While the toolkit sets itself up, a fatal message (no display, no usable platform) is printed
// as the toolkit prints it, and the program ends with a plain status instead of an abort.
void EndOnFatal(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    toolkitHandler(type, context, message);
    if (type == QtFatalMsg) {
        std::fflush(stderr);
        std::_Exit(ProgramStart::kNoDesktopStatus);
    }
}

// "Morvela 1" typed without quotes starts "Morvela" with the argument "1": the arguments, joined
// to the program's name with blanks, then name a program installed beside it.
bool NamesProgramBeside(const std::string &name)
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return false;
    const QFileInfo other(QString::fromStdString((self.parent_path() / name).string()));
    return other.isFile() && other.isExecutable();
}

} // namespace

ProgramStart::ProgramStart(int argc, char *argv[]) : m_program(program_invocation_short_name)
{
    m_toolkitArgv[0] = m_program.data();
    if (argc <= 1)
        return;

    std::string typed = m_program;
    for (int i = 1; i < argc; ++i)
        typed += std::string(" ") + argv[i];
    m_refusal = m_program + ": this program takes no arguments";
    if (NamesProgramBeside(typed))
        m_refusal += "; to start \"" + typed + "\", put its name in quotes: \"" + typed + "\"";
}

void ProgramStart::StartToolkit()
{
    // Outside a desktop session there is no session bus; asked for one (the accessibility bridge
    // asks), D-Bus would launch a daemon of its own that outlives the program and writes into the
    // home folder. An address it cannot use makes the toolkit do without; and with no bus there
    // is no desktop portal to ask either (a question that would stay open until the end).
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const bool userBus = !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") && !userBus) {
        qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
        qputenv("QT_NO_XDG_DESKTOP_PORTAL", "1");
    }

    toolkitHandler = qInstallMessageHandler(EndOnFatal);
    m_application.emplace(m_toolkitArgc, m_toolkitArgv);
    qInstallMessageHandler(toolkitHandler);

#ifndef QT_NO_SESSIONMANAGER
    // Every run starts with a blank sheet: there is nothing for a session manager to restore.
    QObject::connect(
        &*m_application, &QGuiApplication::saveStateRequest, &*m_application,
        [](QSessionManager &manager) { manager.setRestartHint(QSessionManager::RestartNever); });
#endif
}
