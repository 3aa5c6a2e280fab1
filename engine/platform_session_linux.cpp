// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform_session.h"

#include "font_set_up.h"
#include "platform_toolkit.h"

#include <QDir>
#include <QFont>
#include <QFontInfo>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <langinfo.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Where a start finds a standard stream closed, the first file it opens would take that
// descriptor: the X connection as standard error, say, into which a warning is then written. A
// closed stream reads and writes nothing instead.
void OpenClosedStandardStreams()
{
    for (int stream = STDIN_FILENO; stream <= STDERR_FILENO; ++stream) {
        if (fcntl(stream, F_GETFD) != -1 || errno != EBADF)
            continue;
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0 && null != stream) {
            dup2(null, stream);
            close(null);
        }
    }
}

// A TMPDIR that names no folder is taken as unset, as the C library takes it. The toolkit would
// take the temporary folder to be none, and its runtime folder, runtime-<user>, to be in /.
void ForgetTmpdirOfNoFolder()
{
    const char *tmpdir = std::getenv("TMPDIR");
    struct stat folder = {};
    if (tmpdir && (stat(tmpdir, &folder) != 0 || !S_ISDIR(folder.st_mode)))
        qunsetenv("TMPDIR");
}

// A folder that serves as a runtime folder: the user's own, and only theirs to enter.
bool UsableRuntimeFolder(const char *path)
{
    struct stat folder = {};
    return path && path[0] == '/' && stat(path, &folder) == 0 && S_ISDIR(folder.st_mode) &&
           folder.st_uid == geteuid() && (folder.st_mode & 0777) == 0700;
}

// The runtime folder the runs of these programs share where the session gives none: the
// toolkit's own fallback, runtime-<user> in the temporary folder. A run that finds none makes it
// whole, with a file that marks it as the programs' own, under another name first, so that no
// run ever sees it unmarked; every run holds that file open with a shared lock; and the run that
// ends last, the only one that can take the lock alone, removes the folder if it is empty then.
// A folder of that name that is not marked (made by another program of the user's, or by
// another user) is used where it serves, and never removed. As plain data at file scope, not in
// the session: the signal handler and the exit handler that leave the folder reach no object,
// and may only read plain data and call what is safe in a signal handler.
constexpr const char *kMark = ".morvela-runs";
char sharedFolder[4096];
int folderFd = -1;
int markFd = -1;

void LeaveRuntimeFolder()
{
    if (markFd < 0)
        return;
    struct stat now = {};
    struct stat held = {};
    const bool same = lstat(sharedFolder, &now) == 0 && fstat(folderFd, &held) == 0 &&
                      now.st_dev == held.st_dev && now.st_ino == held.st_ino;
    if (same && flock(markFd, LOCK_EX | LOCK_NB) == 0 && unlinkat(folderFd, kMark, 0) == 0)
        rmdir(sharedFolder);
    close(markFd);
    close(folderFd);
    markFd = folderFd = -1;
}

// Ended by a signal that would leave the runtime folder behind (a terminal closed, ^C, a kill),
// the program leaves it and ends as the signal would have ended it.
void LeaveRuntimeFolderAndEnd(int signal)
{
    LeaveRuntimeFolder();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// A run of the programs that made the folder or finds it marked holds its mark; false where the
// folder is not the programs' to share, or was being removed by a run that ended meanwhile.
bool JoinRuntimeFolder(const std::string &path)
{
    const std::string staging = path + ".XXXXXX";
    std::string made = staging;
    if (mkdtemp(made.data())) {
        const int mark = open((made + "/" + kMark).c_str(), O_CREAT | O_EXCL | O_RDWR, 0600);
        if (mark >= 0)
            close(mark);
        const bool placed = mark >= 0 && renameat2(AT_FDCWD, made.c_str(), AT_FDCWD, path.c_str(),
                                                   RENAME_NOREPLACE) == 0;
        if (!placed) {
            unlink((made + "/" + kMark).c_str());
            rmdir(made.c_str());
        }
    }
    folderFd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folderFd < 0)
        return false;
    struct stat folder = {};
    if (fstat(folderFd, &folder) != 0 || folder.st_uid != geteuid() ||
        (folder.st_mode & 0777) != 0700 ||
        (markFd = openat(folderFd, kMark, O_RDWR | O_NOFOLLOW | O_CLOEXEC)) < 0) {
        close(folderFd);
        folderFd = -1;
        return false;
    }
    struct stat mark = {};
    if (flock(markFd, LOCK_SH) == 0 && fstat(markFd, &mark) == 0 && mark.st_nlink > 0)
        return true;
    close(markFd);
    close(folderFd);
    markFd = folderFd = -1;
    return false;
}

// Without a runtime folder it can use (none named, or one that is not the user's alone), the
// toolkit falls back to one in the temporary folder, runtime-<user>, and leaves it there; the run
// uses the programs' shared one there instead, and the toolkit is told so.
void ShareRuntimeFolder()
{
    if (UsableRuntimeFolder(std::getenv("XDG_RUNTIME_DIR")))
        return;
    // A user the user database does not know (a container's, a thin client's) by number: the
    // toolkit would name the folder runtime- and leave it behind.
    const passwd *user = getpwuid(geteuid());
    const std::string name = user ? std::string(user->pw_name) : std::to_string(geteuid());
    const std::string path = QDir::tempPath().toStdString() + "/runtime-" + name;
    if (path.size() >= sizeof sharedFolder)
        return;
    path.copy(sharedFolder, path.size());
    sharedFolder[path.size()] = '\0';
    // A run that ended while this one joined may have just removed the folder, or its mark the
    // moment before, which looks like a folder not the programs': joined anew.
    bool joined = false;
    for (int attempt = 0; attempt < 3 && !joined; ++attempt)
        joined = JoinRuntimeFolder(path);
    // Named, the folder is the one the toolkit uses: it neither warns nor makes one where an
    // unusable XDG_RUNTIME_DIR points.
    if (UsableRuntimeFolder(path.c_str()))
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(path));
    if (!joined)
        return;
    for (const int signal : {SIGHUP, SIGINT, SIGTERM}) {
        // A signal ignored (nohup) stays ignored.
        struct sigaction before = {};
        if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler != SIG_IGN)
            std::signal(signal, LeaveRuntimeFolderAndEnd);
    }
    // The toolkit ends the program itself where the display goes away under it.
    std::atexit(LeaveRuntimeFolder);
}

// Outside a desktop session there is no session bus; asked for one (the accessibility bridge
// asks), D-Bus would launch a daemon of its own that outlives the program and writes into the
// home folder. An address it cannot use makes the toolkit do without; and with no bus there is
// no desktop portal to ask either (a question that would stay open until the end).
void KeepOffAbsentBus()
{
    // The user's bus is a socket of the user's own, as D-Bus itself will have it: a file or
    // folder of that name is none, and so is another user's socket (root by su keeps the user's
    // runtime folder).
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat bus = {};
    const bool userBus = runtime && *runtime &&
                         stat((std::string(runtime) + "/bus").c_str(), &bus) == 0 &&
                         S_ISSOCK(bus.st_mode) && bus.st_uid == geteuid();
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

} // namespace

struct PlatformSession::State
{
    std::unique_ptr<FontSetUp> fonts;
};

PlatformSession::PlatformSession() : m_state(std::make_unique<State>())
{
    OpenClosedStandardStreams();
    ForgetTmpdirOfNoFolder();
    ShareRuntimeFolder();
    // What the start changes in the environment it changes before the font helper starts, which
    // reads the environment while it loads: a variable added meanwhile moves it under the helper.
    KeepOffAbsentBus();
    PreferXWayland();
    m_state->fonts = std::make_unique<FontSetUp>();
}

PlatformSession::~PlatformSession()
{
    m_state->fonts.reset();
    LeaveRuntimeFolder();
}

void PlatformSession::FontsReady()
{
    m_state->fonts->Wait();
}

void PlatformSession::EndNow()
{
    LeaveRuntimeFolder();
}

std::filesystem::path PlatformSession::ProgramFile()
{
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error);
}

void PlatformSession::Tell(const QString &line)
{
    // A reader that has gone (a pipe closed early) costs the line, not the status.
    std::signal(SIGPIPE, SIG_IGN);
    std::fprintf(stderr, "%s\n", qUtf8Printable(line));
}

std::optional<PlatformSession::MessagesLocale> PlatformSession::UserMessagesLocale()
{
    // The toolkit sets the locale the same way when it starts; a line printed before that (a
    // refused start) needs it set here.
    std::setlocale(LC_ALL, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0)
        return std::nullopt;
    const char *languages = std::getenv("LANGUAGE");
    return MessagesLocale{std::setlocale(LC_MESSAGES, nullptr), languages ? languages : ""};
}

// Linux has no "MS Sans Serif": the face the package pulls in (fonts-liberation2) stands in.
QString PlatformSession::StandInFace()
{
    return QStringLiteral("Liberation Sans");
}

// The faces the font configuration lists for the writing system: the desktop's sans-serif face,
// then the other cuts of its family ("DejaVu Sans Condensed" beside "DejaVu Sans"), then the rest
// as installed.
QStringList PlatformSession::CoveringFaces(std::uint8_t, QFontDatabase::WritingSystem system)
{
    QStringList faces = PlatformToolkit::Families(system);
    const QString sans = QFontInfo(QFont(QStringLiteral("sans-serif"))).family();
    const auto rank = [&sans](const QString &face) {
        return face == sans ? 0 : face.startsWith(sans + QLatin1Char(' ')) ? 1 : 2;
    };
    std::stable_sort(faces.begin(), faces.end(),
                     [&rank](const QString &a, const QString &b) { return rank(a) < rank(b); });
    return faces;
}

// The toolkit's accessibility bridge passes the notice on to AT-SPI, where Orca speaks it.
void PlatformSession::AnnounceNotice(QWidget *, const QString &) {}
