// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Every text the pupil reads, every control's place and each question's right answer, read from
// the real window and compared with the reviewed copy in tests/content/: a question, an answer
// or the answer key changed by mistake turns red here, whatever the definitions themselves say.
#include "conversions.h"
#include "test_support.h"
#include "test_window.h"

#include <QAbstractButton>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>

namespace {

const char kRenew[] = "MORVELA_RENEW_CONTENT";

// The control's own text: a frame's caption, a box's, button's or label's text.
QString TextOf(const QWidget &control)
{
    if (const auto *frame = qobject_cast<const QGroupBox *>(&control))
        return frame->title();
    if (const auto *button = qobject_cast<const QAbstractButton *>(&control))
        return button->text();
    if (const auto *label = qobject_cast<const QLabel *>(&control))
        return label->text();
    return {};
}

// The window as the pupil first sees it: one line per control shown, in the order they were
// made, with its place in pixels within the control it lies on.
QStringList Content(const TestWindow &window)
{
    QStringList lines{QStringLiteral("Form1 %1x%2: %3")
                          .arg(window.width())
                          .arg(window.height())
                          .arg(window.windowTitle())};
    static const QRegularExpression named(
        QStringLiteral("^(Frame|Check|Label|Command|Image)\\d+$"));
    for (const QWidget *control : window.findChildren<QWidget *>()) {
        if (!named.match(control->objectName()).hasMatch() || !control->isVisibleTo(&window))
            continue;
        const QRect place = control->geometry();
        const QString text = TextOf(*control);
        lines << QStringLiteral("%1 in %2 at %3,%4 %5x%6")
                         .arg(control->objectName(), control->parentWidget()->objectName())
                         .arg(place.x())
                         .arg(place.y())
                         .arg(place.width())
                         .arg(place.height()) +
                     (text.isEmpty() ? QString() : QStringLiteral(": ") + text);
    }
    return lines;
}

// Each question's right answer as the window grades it, one line a question: the answer whose
// tick alone raises the mark. Each answer is ticked in turn, graded and unticked again; a tick
// sets its question's point, so the marks of one question's answers differ by that point alone.
void AppendRightAnswers(const TestWindow &window, const TestDefinition &test, QStringList &lines)
{
    FIND(QAbstractButton, grade, window, Text(test.gradeButton.name));
    FIND(QLabel, mark, window, Text(test.resultLabel.name));
    for (const QuestionDefinition &question : test.questions) {
        QList<int> marks;
        for (const OptionDefinition &option : question.options) {
            FIND(QAbstractButton, box, window, Text(option.boxName));
            box->click();
            grade->click();
            marks << mark->text().toInt();
            box->click();
        }
        const int least = *std::min_element(marks.cbegin(), marks.cend());
        QStringList right;
        for (qsizetype k = 0; k < marks.size(); ++k) {
            if (marks[k] > least) {
                const OptionDefinition &option = question.options[k];
                FIND(QLabel, label, window, Text(option.labelName));
                right << QStringLiteral("%1 (%2)").arg(Text(option.boxName), label->text());
            }
        }
        lines << QStringLiteral("%1 right answer: %2")
                     .arg(Text(question.frameName),
                          right.isEmpty() ? QStringLiteral("none") : right.join(u", "));
    }
}

QStringList ReadLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList lines;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (!line.isEmpty() && !line.startsWith(u'#'))
            lines << line;
    }
    return lines;
}

void WriteLines(const QString &path, const QString &test, const QStringList &lines)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate),
             qPrintable(path));
    const QString head =
        QStringLiteral("# The window of the test \"%1\" as the pupil first sees it, read from the "
                       "real window\n# offscreen at scale 1: each control shown, the control it "
                       "lies on, its place in pixels\n# there (left,top widthxheight), its text; "
                       "then each question's right answer, as the\n# window grades it. Read "
                       "against the test's text and answer key before committing.\n")
            .arg(test);
    file.write((head + lines.join(u'\n') + u'\n').toUtf8());
}

// What differs, in the order of each list: lines lost from the copy, lines new in the window.
QString Difference(const QStringList &expected, const QStringList &actual)
{
    QStringList told;
    for (const QString &line : expected) {
        if (!actual.contains(line))
            told << QStringLiteral("- ") + line;
    }
    for (const QString &line : actual) {
        if (!expected.contains(line))
            told << QStringLiteral("+ ") + line;
    }
    if (told.isEmpty())
        told << QStringLiteral("(the same lines in another order)");
    return told.join(u'\n');
}

} // namespace

class TestContent : public QObject
{
    Q_OBJECT

private slots:
    void windowMatchesReviewedCopy_data();
    void windowMatchesReviewedCopy();
};

void TestContent::windowMatchesReviewedCopy_data()
{
    AddRowPerDefinition(ShippedDefinitions());
}

void TestContent::windowMatchesReviewedCopy()
{
    QFETCH(const TestDefinition *, test);
    const QString name = QString::fromUtf8(QTest::currentDataTag());
    TestWindow window(*test);
    window.ShowCentred();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const QString path = QStringLiteral(MORVELA_CONTENT_DIR "/%1.txt").arg(name);
    QStringList actual = Content(window);
    AppendRightAnswers(window, *test, actual);
    if (QTest::currentTestFailed())
        return;
    if (qEnvironmentVariableIsSet(kRenew))
        WriteLines(path, name, actual);
    const QStringList expected = ReadLines(path);
    if (actual != expected) {
        QFAIL(
            qPrintable(QStringLiteral("the window differs from %1:\n%2\nIf the change was "
                                      "meant, renew the copy with\n  %3=1 ctest --test-dir "
                                      "build -R tst_content\nand read its difference (git diff) "
                                      "before committing it.")
                           .arg(path, Difference(expected, actual), QString::fromLatin1(kRenew))));
    }
}

QTEST_MAIN(TestContent)
#include "tst_content.moc"
