// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "user_messages.h"

#include "platform_session.h"

#include <QFile>
#include <QTranslator>

#include <cstring>

namespace {

// The compiled-in translation to a language ("ru_RU" or "ru"), or empty if there is none.
QString CompiledIn(const QString &language)
{
    const QString path = QStringLiteral(":/morvela/i18n/morvela_%1.qm").arg(language);
    return QFile::exists(path) ? path : QString();
}

// What a locale or LANGUAGE entry ("ru_RU.UTF-8@euro") asks for: its language with the country,
// then the language alone, as gettext looks them up.
QStringList Candidates(const QString &entry)
{
    const QString language = entry.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
    QStringList candidates{language};
    if (language.contains(QLatin1Char('_')))
        candidates.append(language.section(QLatin1Char('_'), 0, 0));
    return candidates;
}

bool IsEnglish(const QString &language)
{
    return language == QLatin1String("en") || language.startsWith(QLatin1String("en_"));
}

} // namespace

QString UserMessages::Translation(const char *messagesLocale, const char *languages)
{
    if (messagesLocale == nullptr || std::strcmp(messagesLocale, "C") == 0 ||
        std::strcmp(messagesLocale, "POSIX") == 0)
        return {};
    if (languages != nullptr && *languages != '\0') {
        // As gettext does, the list ends at C; unlike gettext, which would pass over English for
        // want of a catalog, English is the language these lines are written in.
        for (const QString &entry : QString::fromUtf8(languages).split(QLatin1Char(':'))) {
            if (entry == QLatin1String("C") || entry == QLatin1String("POSIX"))
                return {};
            for (const QString &language : Candidates(entry)) {
                if (language.isEmpty())
                    continue;
                if (IsEnglish(language))
                    return {};
                const QString path = CompiledIn(language);
                if (!path.isEmpty())
                    return path;
            }
        }
        return {};
    }
    for (const QString &language : Candidates(QString::fromUtf8(messagesLocale))) {
        const QString path = CompiledIn(language);
        if (!path.isEmpty())
            return path;
    }
    return {};
}

QString UserMessages::Translate(const char *context, const char *source)
{
    const QString english = QString::fromUtf8(source);
    const std::optional<PlatformSession::MessagesLocale> locale =
        PlatformSession::UserMessagesLocale();
    if (!locale)
        return english;
    const QString path = Translation(locale->locale.c_str(), locale->languages.c_str());
    QTranslator translator;
    if (path.isEmpty() || !translator.load(path))
        return english;
    const QString translated = translator.translate(context, source);
    return translated.isEmpty() ? english : translated;
}

QString UserMessages::NoDisplay()
{
    return Translate("ProgramStart",
                     "No display to open the window on: start the program in a desktop session, "
                     "which names its display in DISPLAY or WAYLAND_DISPLAY; reinstalling the "
                     "program changes nothing.");
}

QString UserMessages::NoThread()
{
    return Translate("ProgramStart",
                     "The system lets the program make no more threads, which it needs to open "
                     "the window: the user's limit on processes (ulimit -u) is reached, or memory "
                     "is short; end other programs of the user or raise the limit.");
}

QString UserMessages::TooFewColours(int depth)
{
    return Translate("ProgramStart",
                     "The display has too few colours to draw the window on (%1-bit colour): set "
                     "its colour depth to 24 bits (for an X server, DefaultDepth 24) and start the "
                     "program again.")
        .arg(depth);
}
