// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "program_start.h"

#include "accessible_interfaces.h"
#include "platform_session.h"
#include "platform_toolkit.h"
#include "test_window.h"
#include "user_messages.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QResource>
#include <QScreen>
#include <QSessionManager>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The status of a start with arguments, as usual for wrong use of a command.
constexpr int kRefusedStatus = 2;
// The status when the toolkit finds no display, no usable platform or no screen, or cannot work
// on the one it finds.
constexpr int kNoDesktopStatus = 1;
// The toolkit draws in TrueColor of 15 bits or more; on fewer (8-bit pseudo-colour) the window
// stays black.
constexpr int kLeastDepth = 15;

QtMessageHandler toolkitHandler = nullptr;
// While the toolkit sets itself up, a fatal message means no display or no usable platform.
std::atomic<bool> settingUp = false;

// Without a display, a usable platform or a screen, or where the toolkit cannot work, the program
// says what to do on a line of its own, after the toolkit's report if any, and ends at once, with
// a plain status instead of an abort, and without the toolkit's own ending, which can wait for
// ever on what it was still setting up (a font configuration that never loads).
[[noreturn]] void EndWithoutDesktop(const QString &line)
{
    PlatformSession::Tell(line);
    std::fflush(stderr);
    PlatformSession::EndNow();
    std::_Exit(kNoDesktopStatus);
}

// Messages are printed as the toolkit prints them. A thread the toolkit could not start (its
// X event reader, its D-Bus connection), whenever in the run, is one it then waits for, for ever,
// with the window black or not shown; it tells of it only by this message.
void EndOnToolkitFailure(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    toolkitHandler(type, context, message);
    if (type == QtFatalMsg && settingUp)
        EndWithoutDesktop(UserMessages::NoDisplay());
    if (message.startsWith(QLatin1String("QThread::start: Thread creation error")))
        EndWithoutDesktop(UserMessages::NoThread());
}

// "Morvela 1" typed without quotes starts "Morvela" with the argument "1": the arguments, joined
// to the program's name with blanks, then name a program installed beside it. Windows' command
// prompt finds "Morvela 1.exe" for "Morvela 1", so the name is taken without the extension of the
// program's own file, typed or not, and looked up with it.
std::string NameBeside(const std::string &program, int argc, char *argv[])
{
    const std::filesystem::path self = PlatformSession::ProgramFile();
    if (self.empty())
        return {};
    const std::string extension = self.extension().string();
    std::string typed = program;
    if (!extension.empty() && QString::fromLocal8Bit(QByteArray::fromStdString(typed))
                                  .endsWith(QString::fromStdString(extension), Qt::CaseInsensitive))
        typed.resize(typed.size() - extension.size());
    for (int i = 1; i < argc; ++i)
        typed += std::string(" ") + argv[i];
    const QFileInfo other(
        QString::fromStdString((self.parent_path() / (typed + extension)).string()));
    return other.isFile() && other.isExecutable() ? typed : std::string();
}

// Empty when the program may start; otherwise the one line that says why it does not, in the
// user's language.
QString Refusal(const std::string &program, int argc, char *argv[])
{
    if (argc <= 1)
        return {};
    // What was typed is quoted on one line: a line break or another control character in it
    // shows as a question mark.
    const auto quoted = [](const std::string &text) {
        QString line = QString::fromLocal8Bit(QByteArray::fromStdString(text));
        for (QChar &each : line) {
            if (each.category() == QChar::Other_Control)
                each = u'?';
        }
        return line;
    };
    const QString name = quoted(program);
    if (const std::string beside = NameBeside(program, argc, argv); !beside.empty())
        return UserMessages::Translate("ProgramStart",
                                       "%1: this program takes no arguments; to start \"%2\", put "
                                       "its name in quotes: \"%2\"")
            .arg(name, quoted(beside));
    return UserMessages::Translate("ProgramStart", "%1: this program takes no arguments").arg(name);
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

// The toolkit's part of a start, from setting it up on the session to the end of its event loop.
int RunWindow(const TestDefinition &definition, const char *desktopId, std::string program,
              PlatformSession &session)
{
    // The toolkit sees the program's name alone.
    int toolkitArgc = 1;
    char *toolkitArgv[] = {program.data(), nullptr};
    settingUp = true;
    toolkitHandler = qInstallMessageHandler(EndOnToolkitFailure);
    PlatformToolkit toolkit(session, toolkitArgc, toolkitArgv);
    QApplication &application = toolkit.Application();
    settingUp = false;
    // A platform without a screen (a framebuffer that cannot be opened) has said so already;
    // there is nowhere to show the window.
    if (!QGuiApplication::primaryScreen())
        EndWithoutDesktop(UserMessages::NoDisplay());
    if (const int depth = QGuiApplication::primaryScreen()->depth(); depth < kLeastDepth)
        EndWithoutDesktop(UserMessages::TooFewColours(depth));
#ifndef QT_NO_SESSIONMANAGER
    // Every run starts with a blank sheet: there is nothing for a session manager to restore.
    QObject::connect(
        &application, &QGuiApplication::saveStateRequest, &application,
        [](QSessionManager &manager) { manager.setRestartHint(QSessionManager::RestartNever); });
#endif

    EndWithLastWindow(application);
    SetIdentity(desktopId);
    InstallAccessibleInterfaces();
    toolkit.FontsReady();
    TestWindow window(definition);
    // On the primary screen, where the desktop shows what is started (and where a window opens
    // that does not say otherwise), wherever the pointer is: the default place of a new window
    // lies on whichever screen is at the top left.
    PlatformToolkit::SetScreen(window, QGuiApplication::primaryScreen());
    window.ShowCentred();
    return QApplication::exec();
}

} // namespace

void EndWithLastWindow(QGuiApplication &application)
{
    QObject::connect(&application, &QGuiApplication::lastWindowClosed, &application,
                     &QCoreApplication::quit);
}

int RunTest(const TestDefinition &definition, const char *desktopId, int argc, char *argv[])
{
    // The name the program was started by, as a shell names it; none where the starter gave none.
    const std::string program =
        argc > 0 && argv[0] ? std::filesystem::path(argv[0]).filename().string() : std::string();
    const QString refusal = Refusal(program, argc, argv);
    if (!refusal.isEmpty()) {
        PlatformSession::Tell(refusal);
        return kRefusedStatus;
    }
    PlatformSession session;
    return RunWindow(definition, desktopId, program, session);
}
