// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QAccessibleInterface>
#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QList>
#include <QStringList>

#include <utility>

class PlatformSession;
class QScreen;
class QWidget;

// The toolkit, set up on a platform session: it cannot be made without one, so the session's
// set-up comes first, and holding the session, it is ended before it (it lives inside the
// session's scope). What the session does once the toolkit is up is asked of it, never of the
// session, so it cannot come before the application exists.
//
// It is also the one place where the toolkit's versions differ: Qt 5.15, which Windows 7 and 8.1
// run, and Qt 6. Whatever the two name or do differently is asked of it, here and nowhere else.
class PlatformToolkit
{
public:
    // `argc` and `argv` as QApplication takes them: they must outlive the toolkit.
    PlatformToolkit(PlatformSession &session, int &argc, char **argv);
    PlatformToolkit(const PlatformToolkit &) = delete;
    PlatformToolkit &operator=(const PlatformToolkit &) = delete;

    QApplication &Application();

    // Waits until what the session began for the fonts is done; called before the first font is
    // made.
    void FontsReady();

    // What an accessible interface's relations() gives: a list of its related interfaces, each
    // with how it relates (Qt 5 names it QVector<QPair<...>>, Qt 6 QList<std::pair<...>>).
    using AccessibleRelations = decltype(std::declval<const QAccessibleInterface &>().relations());

    // A weight on the scale of the definitions' fonts, Windows' and OpenType's (400 normal, 700
    // bold), as Qt's: Qt 6 shares that scale, Qt 5's runs from 0 to 99 (50 normal, 75 bold).
    static QFont::Weight Weight(int weight);

    // The font database's facts: the faces that cover a writing system, the writing systems a
    // face covers, and whether the desktop has a face.
    static QStringList Families(QFontDatabase::WritingSystem system);
    static QList<QFontDatabase::WritingSystem> WritingSystems(const QString &family);
    static bool HasFamily(const QString &family);

    // Puts a top-level window, not yet shown, on `screen`.
    static void SetScreen(QWidget &window, QScreen *screen);

    // Whether the toolkit tells a screen reader a message of its own accord (Qt 6.8's
    // announcements), and telling it a window's message, spoken wherever the focus is: false,
    // the message untold, where it cannot.
    static constexpr bool kAnnounces = QT_VERSION >= QT_VERSION_CHECK(6, 8, 0);
    static bool Announce(QWidget &window, const QString &message);

    // What must be set before the application exists, as QApplication is given `argc`.
    static int &BeforeApplication(int &argc);

private:
    PlatformSession &m_session;
    QApplication m_application;
};
