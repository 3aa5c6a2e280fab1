// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The window as a top-level window: its title bar offers minimize and close but no maximize, and
// closing it, by that control or by "Выход", ends the program at once: nothing queued behind the
// close runs.

#include "program_start.h"
#include "test_support.h"
#include "test_window.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

class TestWindowTitleBar : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void noMaximizeButton_data() { AddRowPerShippedTest(); }
    void noMaximizeButton();
    void endsEventLoop_data();
    void endsEventLoop();
};

// As the start does: the program ends with its last window.
void TestWindowTitleBar::initTestCase()
{
    EndWithLastWindow(*qApp);
}

// The window cannot grow: its title bar offers minimize and close, no maximize.
void TestWindowTitleBar::noMaximizeButton()
{
    QFETCH(QString, test);
    OPEN(window, test);
    const Qt::WindowFlags flags = window->windowHandle()->flags();
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(flags & Qt::WindowTitleHint);
}

void TestWindowTitleBar::endsEventLoop_data()
{
    QTest::addColumn<QString>("test");
    QTest::addColumn<bool>("closeWindow"); // else the exit button
    for (const auto &[name, definition] : ShippedDefinitions()) {
        QTest::addRow("%s exit button", qPrintable(name)) << name << false;
        QTest::addRow("%s window closed", qPrintable(name)) << name << true;
    }
}

void TestWindowTitleBar::endsEventLoop()
{
    QFETCH(QString, test);
    QFETCH(bool, closeWindow);
    OPEN(window, test);
    FIND(QPushButton, gradeButton, *window, "Command1");
    FIND(QPushButton, exitButton, *window, "Command2");
    QSignalSpy grade(gradeButton, &QPushButton::clicked);

    QTimer::singleShot(0, window.get(), [&] {
        if (closeWindow)
            window->close();
        else
            QTest::mouseClick(exitButton, Qt::LeftButton);
        // Queued behind the exit: must never run.
        QMetaObject::invokeMethod(gradeButton, &QPushButton::click, Qt::QueuedConnection);
    });
    QTimer::singleShot(10000, qApp, [] { QCoreApplication::exit(3); });

    QCOMPARE(QCoreApplication::exec(), 0);
    QCOMPARE(grade.count(), 0);
}

QTEST_MAIN(TestWindowTitleBar)
#include "tst_window_title_bar.moc"
