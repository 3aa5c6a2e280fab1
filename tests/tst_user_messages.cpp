// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Which compiled-in translation the programs' own lines come from, for a messages locale and a
// LANGUAGE list, as gettext would choose a catalog.

#include "user_messages.h"

#include <QTest>

// Checks a table of cases: each row pairs a locale and a LANGUAGE list with the resource path
// expected back, an empty path meaning no translation. Qt Test runs the _data slot first, then the
// check once per row, which fetches the columns by name. Both inputs go in as arguments, so no row
// has to change the environment.
class TestUserMessages : public QObject
{
    Q_OBJECT

private slots:
    void translation_data();
    void translation();
};

void TestUserMessages::translation_data()
{
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<QByteArray>("languages"); // "-" for LANGUAGE unset
    QTest::addColumn<QString>("translation");

    const QString russian = QStringLiteral(":/morvela/i18n/morvela_ru.qm");
    // Left null; QCOMPARE takes null and empty strings as equal, so either result passes.
    const QString english;
    QTest::newRow("C") << QByteArray("C") << QByteArray("-") << english;
    QTest::newRow("Russian locale") << QByteArray("ru_RU.UTF-8") << QByteArray("-") << russian;
    QTest::newRow("another Russian country")
        << QByteArray("ru_UA.UTF-8") << QByteArray("-") << russian;
    QTest::newRow("with a modifier") << QByteArray("ru_RU.UTF-8@x") << QByteArray("-") << russian;
    QTest::newRow("German locale") << QByteArray("de_DE.UTF-8") << QByteArray("-") << english;
    QTest::newRow("LANGUAGE empty") << QByteArray("ru_RU.UTF-8") << QByteArray("") << russian;
    // Plain C and POSIX switch the list off, while C.UTF-8 below lets the same "ru" count.
    QTest::newRow("LANGUAGE under C") << QByteArray("C") << QByteArray("ru") << english;
    QTest::newRow("LANGUAGE under POSIX") << QByteArray("POSIX") << QByteArray("ru") << english;
    QTest::newRow("LANGUAGE under C.UTF-8") << QByteArray("C.UTF-8") << QByteArray("ru") << russian;
    QTest::newRow("LANGUAGE with a country")
        << QByteArray("de_DE.UTF-8") << QByteArray("ru_RU") << russian;
    // A list that yields nothing does not fall back to the locale, here Russian.
    QTest::newRow("LANGUAGE over the locale")
        << QByteArray("ru_RU.UTF-8") << QByteArray("de") << english;
    QTest::newRow("LANGUAGE, first with a translation")
        << QByteArray("C.UTF-8") << QByteArray("de:fr_FR:ru") << russian;
    // An English entry ends the search: "en_GB:ru" gives no translation, though "de:fr_FR:ru" goes
    // on to its third entry.
    QTest::newRow("LANGUAGE, English first")
        << QByteArray("ru_RU.UTF-8") << QByteArray("en_GB:ru") << english;
    QTest::newRow("LANGUAGE, C first")
        << QByteArray("ru_RU.UTF-8") << QByteArray("C:ru") << english;
    QTest::newRow("LANGUAGE, POSIX first")
        << QByteArray("ru_RU.UTF-8") << QByteArray("POSIX:ru") << english;
    QTest::newRow("LANGUAGE, English without a country first")
        << QByteArray("ru_RU.UTF-8") << QByteArray("en:ru") << english;
    QTest::newRow("LANGUAGE, empty entries")
        << QByteArray("de_DE.UTF-8") << QByteArray("::ru:") << russian;
}

void TestUserMessages::translation()
{
    QFETCH(QByteArray, locale);
    QFETCH(QByteArray, languages);
    QFETCH(QString, translation);
    // Keeps unset (null) apart from set but empty; the pointer stays valid while the local array
    // lives.
    const char *list = languages == "-" ? nullptr : languages.constData();
    QCOMPARE(UserMessages::Translation(locale.constData(), list), translation);
}

QTEST_APPLESS_MAIN(TestUserMessages)
#include "tst_user_messages.moc"
