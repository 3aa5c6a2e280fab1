// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The fonts of the real window, by kind of control: the questions bold and underlined, the
// answers, the buttons and the mark each at their size in pixels, in a face that shows Cyrillic,
// as this machine resolves them. Where each control lies is pinned by the reviewed copy
// (tst_content).

#include "conversions.h"
#include "platform_toolkit.h"
#include "test_support.h"
#include "test_window.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QTest>

namespace {

// The fonts every test window uses, by kind of control: 9.75, 12 and 24 points are 13, 16 and
// 32 pixels at 0.75 point to the pixel, as at 96 dpi.
struct ExpectedFont
{
    int pixelSize;
    QFont::Weight weight;
    bool underline;
};

} // namespace

Q_DECLARE_METATYPE(ExpectedFont)

class TestWindowFonts : public QObject
{
    Q_OBJECT

private slots:
    void fonts_data();
    void fonts();
};

// Every control of every shipped test that has a font of its own (the boxes and the picture
// have none).
void TestWindowFonts::fonts_data()
{
    QTest::addColumn<QString>("test");
    QTest::addColumn<QString>("name");
    QTest::addColumn<ExpectedFont>("font");

    const ExpectedFont question{16, QFont::Bold, true};
    const ExpectedFont answer{13, QFont::Normal, false};
    const ExpectedFont button{16, QFont::Normal, false};
    const ExpectedFont mark{32, QFont::Bold, false};
    // Named, not a structured binding: Clang 14 cannot capture one in a lambda.
    for (const NamedDefinition &named : ShippedDefinitions()) {
        const QString &test = named.first;
        const TestDefinition *definition = named.second;
        const auto add = [&](std::string_view name, const ExpectedFont &font) {
            QTest::addRow("%s %s", qPrintable(test), name.data()) << test << Text(name) << font;
        };
        for (const QuestionDefinition &frame : definition->questions) {
            add(frame.frameName, question);
            for (const OptionDefinition &option : frame.options)
                add(option.labelName, answer);
        }
        const TestDefinition &d = *definition;
        add(d.gradeButton.name, button);
        add(d.exitButton.name, button);
        add(d.resultLabel.name, mark);
    }
}

void TestWindowFonts::fonts()
{
    QFETCH(QString, test);
    QFETCH(QString, name);
    QFETCH(ExpectedFont, font);
    OPEN(window, test);
    FIND(const QWidget, control, *window, name);

    const QFont actual = control->font();
    QCOMPARE(actual.pixelSize(), font.pixelSize);
    QCOMPARE(actual.weight(), font.weight);
    QCOMPARE(actual.underline(), font.underline);
    QVERIFY(!actual.italic());
    QVERIFY(!actual.strikeOut());

    const QFontInfo resolved(actual);
    QVERIFY2(resolved.family() == QStringLiteral("MS Sans Serif") ||
                 resolved.family() == QStringLiteral("Liberation Sans"),
             qPrintable("resolved to " + resolved.family()));
    QVERIFY(PlatformToolkit::WritingSystems(resolved.family()).contains(QFontDatabase::Cyrillic));
    QCOMPARE(resolved.bold(), font.weight == QFont::Bold);
    QCOMPARE(resolved.pixelSize(), actual.pixelSize());
}

QTEST_MAIN(TestWindowFonts)
#include "tst_window_fonts.moc"
