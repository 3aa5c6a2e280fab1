// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// The lines the program prints itself (a refused start, a missing font), in the user's language:
// translated where the messages locale asks for a language the program carries a translation to
// (Russian), in English, the language they are written in, otherwise. The window's texts are the
// test's own and are never translated. The translations are compiled in and read only when a
// line is about to be printed, so that a start that prints nothing costs nothing more.
class UserMessages
{
public:
    // The compiled-in translation the messages are to come from, chosen as gettext chooses a
    // catalog, or empty for English. A messages locale of C or POSIX (also where the asked-for
    // locale is not installed) means English; otherwise the first language of LANGUAGE, a list
    // separated by colons, that has a translation or is English, else the locale's own language.
    // `messagesLocale` is the name under which the locale is set, `languages` LANGUAGE or null.
    static QString Translation(const char *messagesLocale, const char *languages);

    // `source`, a line of `context`, in the user's language as the platform gives it
    // (PlatformSession::UserMessagesLocale). On Linux that sets the process's locale from the
    // environment first, as the toolkit does when it starts, and Russian is written only where
    // the locale's character set is UTF-8, the only one Qt writes: elsewhere the line stays
    // English.
    static QString Translate(const char *context, const char *source);

    // The line that follows the toolkit's own report when there is no display to open the
    // window on: what is wrong and what to do, since the toolkit's report suggests reinstalling.
    static QString NoDisplay();

    // The line that follows the toolkit's report of a thread it could not make, without which it
    // would wait for ever: what limit is reached and what to do.
    static QString NoThread();

    // The line for a display the toolkit cannot draw on, of `depth` bits: what to set.
    static QString TooFewColours(int depth);
};
