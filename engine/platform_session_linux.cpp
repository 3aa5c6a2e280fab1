// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform_session.h"

#include "font_set_up.h"

#include <QDir>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

#include <cerrno>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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

} // namespace

struct PlatformSession::State
{
    std::unique_ptr<FontSetUp> fonts;
};

PlatformSession::PlatformSession() : m_state(std::make_unique<State>())
{
    NoteRuntimeFolder();
    // What the start changes in the environment it changes before the font helper starts, which
    // reads the environment while it loads: a variable added meanwhile moves it under the helper.
    KeepOffAbsentBus();
    PreferXWayland();
    m_state->fonts = std::make_unique<FontSetUp>();
}

PlatformSession::~PlatformSession()
{
    m_state->fonts.reset();
    RemoveRuntimeFolder();
}

void PlatformSession::FontsReady()
{
    m_state->fonts->Wait();
}

void PlatformSession::EndNow()
{
    RemoveRuntimeFolder();
}

std::filesystem::path PlatformSession::ProgramFile()
{
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error);
}

void PlatformSession::Tell(const QString &line)
{
    std::fprintf(stderr, "%s\n", qUtf8Printable(line));
}
