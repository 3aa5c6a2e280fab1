#include "program_start.h"

#include "font_set_up.h"
#include "test_window.h"
#include "user_messages.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QResource>
#include <QSessionManager>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The status of a start with arguments, as usual for wrong use of a command.
constexpr int kRefusedStatus = 2;
// The status when the toolkit finds no display, no usable platform or no screen.
constexpr int kNoDesktopStatus = 1;

QtMessageHandler toolkitHandler = nullptr;
// The runtime folder the toolkit is to make for this run, to be removed at its end; empty where
// there is none to remove. As a plain string, for a signal handler, which may only call what is
// safe there.
std::string runtimeFolder;

void RemoveRuntimeFolder()
{
    if (!runtimeFolder.empty())
        rmdir(runtimeFolder.c_str());
}

// Ended by a signal that would leave the runtime folder behind (a terminal closed, ^C, a kill),
// the program removes it and ends as the signal would have ended it.
void RemoveRuntimeFolderAndEnd(int signal)
{
    RemoveRuntimeFolder();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Without XDG_RUNTIME_DIR the toolkit makes itself a runtime folder in the temporary folder,
// runtime-<user>, and leaves it there. Where it is not there yet, the run removes it at its end,
// if it is still empty then (nothing else of the user's has put anything in it meanwhile).
void NoteRuntimeFolder()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const passwd *user = getpwuid(geteuid());
    if (!user)
        return;
    const std::string path =
        QDir::tempPath().toStdString() + "/runtime-" + std::string(user->pw_name);
    struct stat there = {};
    if (lstat(path.c_str(), &there) == 0 || errno != ENOENT)
        return;
    runtimeFolder = path;
    for (const int signal : {SIGHUP, SIGINT, SIGTERM}) {
        // A signal ignored (nohup) stays ignored.
        struct sigaction before = {};
        if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler != SIG_IGN)
            std::signal(signal, RemoveRuntimeFolderAndEnd);
    }
}

// While the toolkit sets itself up, a fatal message (no display, no usable platform) is printed
// as the toolkit prints it, and the program ends with a plain status instead of an abort.
void EndOnFatal(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    toolkitHandler(type, context, message);
    if (type == QtFatalMsg) {
        std::fflush(stderr);
        RemoveRuntimeFolder();
        std::_Exit(kNoDesktopStatus);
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

// Empty when the program may start; otherwise the one line that says why it does not, in the
// user's language.
QString Refusal(const std::string &program, int argc, char *argv[])
{
    if (argc <= 1)
        return {};
    std::string typed = program;
    for (int i = 1; i < argc; ++i)
        typed += std::string(" ") + argv[i];
    const QString name = QString::fromLocal8Bit(program);
    if (NamesProgramBeside(typed))
        return UserMessages::Translate("ProgramStart",
                                       "%1: this program takes no arguments; to start \"%2\", put "
                                       "its name in quotes: \"%2\"")
            .arg(name, QString::fromLocal8Bit(typed));
    return UserMessages::Translate("ProgramStart", "%1: this program takes no arguments").arg(name);
}

// Outside a desktop session there is no session bus; asked for one (the accessibility bridge
// asks), D-Bus would launch a daemon of its own that outlives the program and writes into the
// home folder. An address it cannot use makes the toolkit do without; and with no bus there is
// no desktop portal to ask either (a question that would stay open until the end).
void KeepOffAbsentBus()
{
    // The user's bus is a socket; a file or folder of that name is none.
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code error;
    const bool userBus = runtime && *runtime &&
                         std::filesystem::is_socket(std::filesystem::path(runtime) / "bus", error);
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") && !userBus) {
        qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
        qputenv("QT_NO_XDG_DESKTOP_PORTAL", "1");
    }
}

// In a Wayland session the window goes through XWayland wherever the session has it, as on X: the
// desktop's own window manager frames it (with no maximize button, which Qt's own Wayland title
// bar cannot leave out), and where it publishes the free area, as GNOME's and KDE's do, the
// window is centred in it exactly. Natively a client can neither place itself nor learn where the
// panels are. Without XWayland, or when the user names a platform, Qt's own choice stands.
void PreferXWayland()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb;wayland");
}

// Tells the programs apart on the desktop: a task bar finds the menu entry, and with it the
// entry's icon in the desktop's theme, by this name. The window carries the compiled-in copy of
// that icon, at the sizes title bars and task bars draw, for window managers that read it from
// the window: bare pixels, shown as they lie. Looking it up in the theme would cost a start about
// 8 ms, and decoding a picture file loads every image plugin Qt has, to ask each about it.
void SetIdentity(const char *desktopId)
{
    QGuiApplication::setDesktopFileName(QString::fromLatin1(desktopId));
    QIcon icon;
    for (const int size : {MORVELA_WINDOW_ICON_SIZES}) {
        const QResource pixels(QStringLiteral(":/morvela/icon/%1.argb").arg(size));
        if (pixels.compressionAlgorithm() != QResource::NoCompression ||
            pixels.size() != qint64(size) * size * 4)
            continue;
        icon.addPixmap(QPixmap::fromImage(
            QImage(pixels.data(), size, size, QImage::Format_ARGB32_Premultiplied)));
    }
    QApplication::setWindowIcon(icon);
}

// The toolkit's part of a start, from setting it up to the end of its event loop.
int RunWindow(const TestDefinition &definition, const char *desktopId, std::string program)
{
    FontSetUp fonts;

    // The toolkit sees the program's name alone.
    int toolkitArgc = 1;
    char *toolkitArgv[] = {program.data(), nullptr};
    toolkitHandler = qInstallMessageHandler(EndOnFatal);
    QApplication application(toolkitArgc, toolkitArgv);
    qInstallMessageHandler(toolkitHandler);
    // A platform without a screen (a framebuffer that cannot be opened) has said so already;
    // there is nowhere to show the window.
    if (!QGuiApplication::primaryScreen())
        return kNoDesktopStatus;
#ifndef QT_NO_SESSIONMANAGER
    // Every run starts with a blank sheet: there is nothing for a session manager to restore.
    QObject::connect(
        &application, &QGuiApplication::saveStateRequest, &application,
        [](QSessionManager &manager) { manager.setRestartHint(QSessionManager::RestartNever); });
#endif

    SetIdentity(desktopId);
    fonts.Wait();
    TestWindow window(definition);
    // On the primary screen, where the desktop shows what is started (and where a window opens
    // that does not say otherwise), wherever the pointer is: the default place of a new window
    // lies on whichever screen is at the top left.
    window.setScreen(QGuiApplication::primaryScreen());
    window.ShowCentred();
    return QApplication::exec();
}

} // namespace

int RunTest(const TestDefinition &definition, const char *desktopId, int argc, char *argv[])
{
    const std::string program = program_invocation_short_name;
    const QString refusal = Refusal(program, argc, argv);
    if (!refusal.isEmpty()) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(refusal));
        return kRefusedStatus;
    }
    NoteRuntimeFolder();
    // What the start changes in the environment it changes before the font helper starts, which
    // reads the environment while it loads: a variable added meanwhile moves it under the helper.
    KeepOffAbsentBus();
    PreferXWayland();
    const int status = RunWindow(definition, desktopId, program);
    RemoveRuntimeFolder();
    return status;
}
