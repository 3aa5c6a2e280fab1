// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFontDatabase>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

class QWidget;

// Every decision that differs between the operating systems, in one place, so that the rest of
// the engine never asks which one it runs on. Each system has one file of its own that the build
// picks: platform_session_linux.cpp, platform_session_windows.cpp; another system is one more.
//
// The object is the desktop session's part of a run: made before the toolkit is set up and ended
// after it, it settles what the toolkit would otherwise get wrong on that system and removes what
// the run made. The toolkit is set up only on a session (PlatformToolkit takes one), and what the
// session does once the toolkit is up is asked of that toolkit, so the order cannot be got wrong.
// The rest is asked without a session: a refused start sets none up, and tests make none.
class PlatformSession
{
public:
    PlatformSession();
    ~PlatformSession();
    PlatformSession(const PlatformSession &) = delete;
    PlatformSession &operator=(const PlatformSession &) = delete;

    // Undoes what the run made, for an ending that runs no destructor (the toolkit's fatal
    // message); safe in a signal handler.
    static void EndNow();

    // The file of the running program.
    static std::filesystem::path ProgramFile();

    // Tells the person who started the program one line (why it does not start).
    static void Tell(const QString &line);

    // What the user's language for the program's own lines is read from, as gettext reads it:
    // the name of the messages locale and the list of languages in LANGUAGE, empty where unset.
    // None where a line could not be shown translated (a character set Qt does not write).
    struct MessagesLocale
    {
        std::string locale;
        std::string languages;
    };
    static std::optional<MessagesLocale> UserMessagesLocale();

    // The face that stands in for one the desktop lacks: narrow enough that every caption fits
    // its rectangle, and with Cyrillic.
    static QString StandInFace();

    // The installed faces that show a writing system, named both as a Windows character set and
    // as Qt's writing system, best suited to the window's texts first. Asked where the desktop
    // has neither a font's own face nor the stand-in.
    static QStringList CoveringFaces(std::uint8_t charset, QFontDatabase::WritingSystem system);

    // Tells the assistive tools of the system a message from the window, where the toolkit does
    // not pass on the notice it was shown in.
    static void AnnounceNotice(QWidget *window, const QString &message);

private:
    friend class PlatformToolkit;

    // Waits until what was begun for the fonts is done; asked by the toolkit set up on this
    // session, before the first font is made.
    void FontsReady();

    struct State;
    std::unique_ptr<State> m_state;
};
