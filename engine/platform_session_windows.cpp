// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform_session.h"

#include <QFileInfo>

#include <windows.h>

#include <string>

// Windows asks nothing of a start that the toolkit does not do itself: no runtime folder, no
// session bus, no font configuration to load ahead (the fonts are the system's own), one way to
// the screen. What is left is where the program's file lies and how a line reaches the person.

struct PlatformSession::State
{
};

PlatformSession::PlatformSession() : m_state(std::make_unique<State>()) {}

PlatformSession::~PlatformSession() = default;

void PlatformSession::FontsReady() {}

void PlatformSession::EndNow() {}

std::filesystem::path PlatformSession::ProgramFile()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

// A Windows program has no console of its own. Its line goes where the person who started it
// looks: to the standard error that a script or a redirection gave it, else to the console it
// was started from (a command prompt), else, started from a shortcut or Explorer, into a
// message box, since there is nowhere else they would see it.
void PlatformSession::Tell(const QString &line)
{
    const std::wstring wide = (line + QLatin1Char('\n')).toStdWString();
    HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    const bool given = error != nullptr && error != INVALID_HANDLE_VALUE &&
                       GetFileType(error) != FILE_TYPE_UNKNOWN;
    // A program of the Windows subsystem gets no standard handles from a console it attaches to.
    if (!given && AttachConsole(ATTACH_PARENT_PROCESS))
        error = CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                            nullptr);
    DWORD mode = 0;
    DWORD written = 0;
    if (error != nullptr && error != INVALID_HANDLE_VALUE && GetConsoleMode(error, &mode)) {
        WriteConsoleW(error, wide.data(), DWORD(wide.size()), &written, nullptr);
        return;
    }
    if (given) {
        const QByteArray utf8 = (line + QLatin1Char('\n')).toUtf8();
        WriteFile(error, utf8.constData(), DWORD(utf8.size()), &written, nullptr);
        return;
    }
    const std::wstring title = QFileInfo(QString::fromStdWString(ProgramFile().wstring()))
                                   .completeBaseName()
                                   .toStdWString();
    MessageBoxW(nullptr, line.toStdWString().c_str(), title.c_str(), MB_OK | MB_ICONWARNING);
}
