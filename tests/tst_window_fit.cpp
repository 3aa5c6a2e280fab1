// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The window always fits its screen: whole where the window with its frame fits the screen's
// available area, otherwise no bigger than that area and scrolled, with the focused control (and
// the mark beside the grade button) in sight. Always in the middle of the area, frame and all.
// Runs on offscreen screens of several sizes, one test row per screen.

#include "platform_toolkit.h"
#include "shipped_definitions.h"
#include "test_window.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

QScreen *ScreenNamed(const QString &name)
{
    for (QScreen *screen : QGuiApplication::screens()) {
        if (screen->name() == name)
            return screen;
    }
    return nullptr;
}

QString Rect(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// WAYLAND_DISPLAY naming, in a runtime folder of its own, "a socket" (a compositor's), "a
// file", "a folder" or "nothing"; the environment as it was again when it goes.
class WaylandDisplayNaming
{
public:
    explicit WaylandDisplayNaming(const QString &names)
        : m_runtimeBefore(qgetenv("XDG_RUNTIME_DIR"))
    {
        const QString named = m_runtime.filePath(QStringLiteral("wayland-7"));
        if (names == u"a file") {
            QFile file(named);
            m_valid = file.open(QIODevice::WriteOnly);
        } else if (names == u"a folder") {
            m_valid = QDir().mkdir(named);
        } else if (names == u"a socket") {
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            const QByteArray path = QFile::encodeName(named);
            m_listening = socket(AF_UNIX, SOCK_STREAM, 0);
            m_valid = size_t(path.size()) < sizeof address.sun_path && m_listening >= 0;
            if (m_valid) {
                std::copy(path.cbegin(), path.cend(), address.sun_path);
                m_valid = bind(m_listening, reinterpret_cast<const sockaddr *>(&address),
                               sizeof address) == 0;
            }
        } else {
            m_valid = names == u"nothing";
        }
        m_valid = m_valid && m_runtime.isValid();
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
        qputenv("WAYLAND_DISPLAY", "wayland-7");
    }
    ~WaylandDisplayNaming()
    {
        qunsetenv("WAYLAND_DISPLAY");
        qputenv("XDG_RUNTIME_DIR", m_runtimeBefore);
        if (m_listening >= 0)
            close(m_listening);
    }
    WaylandDisplayNaming(const WaylandDisplayNaming &) = delete;
    WaylandDisplayNaming &operator=(const WaylandDisplayNaming &) = delete;

    bool IsValid() const { return m_valid; }

private:
    const QByteArray m_runtimeBefore;
    QTemporaryDir m_runtime;
    int m_listening = -1;
    bool m_valid = false;
};

} // namespace

class TestWindowFit : public QObject
{
    Q_OBJECT

private slots:
    void fitsAndCentred_data();
    void fitsAndCentred();
    void focusedControlInSight_data() { fitsAndCentred_data(); }
    void focusedControlInSight();
    void compositorsFreeArea_data();
    void compositorsFreeArea();
    void compositorsFreeAreaOnAnotherScreen_data();
    void compositorsFreeAreaOnAnotherScreen();
};

void TestWindowFit::fitsAndCentred_data()
{
    QTest::addColumn<QString>("test");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QSize>("size");  // of the window without its frame
    QTest::addColumn<bool>("across"); // scrolls across
    QTest::addColumn<bool>("down");   // scrolls down

    // The client area is 882x719; the offscreen frame is 2 pixels wide; a scroll bar is 14.
    // Named, not a structured binding: Clang 14 cannot capture one in a lambda.
    for (const NamedDefinition &named : ShippedDefinitions()) {
        const QString &test = named.first;
        const auto row = [&test](const char *screen, QSize size, bool across, bool down) {
            QTest::addRow("%s on %s", qPrintable(test), screen)
                << test << QString::fromLatin1(screen) << size << across << down;
        };
        row("3840x2160", {882, 719}, false, false);
        // A desktop panel leaves too little height: a vertical bar, beside the whole width.
        row("1366x720", {896, 716}, false, true);
        row("1024x600", {896, 596}, false, true);
        row("800x600", {796, 596}, true, true);
        // 1920x1080 at scale factor 2. The last of its 540 logical rows is left out: 1079
        // native rows would be rounded to 540 as well.
        row("960x540 at dpr 2", {896, 535}, false, true);
    }
}

void TestWindowFit::fitsAndCentred()
{
    QFETCH(QString, test);
    QFETCH(QString, screen);
    QFETCH(QSize, size);
    QFETCH(bool, across);
    QFETCH(bool, down);
    QScreen *target = ScreenNamed(screen);
    QVERIFY2(target, qPrintable("no screen " + screen));

    TestWindow window(ShippedDefinition(test));
    PlatformToolkit::SetScreen(window, target);
    window.ShowCentred();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.screen(), target);

    const QRect area = target->availableGeometry();
    const QRect frame = window.frameGeometry();
    QCOMPARE(window.size(), size);
    QVERIFY2(area.contains(frame), qPrintable(Rect(frame) + " outside " + Rect(area)));
    // Centres doubled, so that halves count.
    const QPoint offset = (frame.topLeft() * 2 + QPoint(frame.width(), frame.height())) -
                          (area.topLeft() * 2 + QPoint(area.width(), area.height()));
    QVERIFY2(std::abs(offset.x()) <= 2 && std::abs(offset.y()) <= 2,
             qPrintable(Rect(frame) + " not centred on " + Rect(area)));

    // The same client area, scrolled only where it must be.
    QCOMPARE(window.ClientArea()->size(), QSize(882, 719));
    auto *scroll = window.findChild<QScrollArea *>();
    QVERIFY(scroll);
    QCOMPARE(scroll->horizontalScrollBar()->isVisible(), across);
    QCOMPARE(scroll->verticalScrollBar()->isVisible(), down);
}

// Tab goes through every control; each, once focused, lies inside the part of the client area
// that shows, and so does the mark when the grade button has the focus.
void TestWindowFit::focusedControlInSight()
{
    QFETCH(QString, test);
    QFETCH(QString, screen);
    QScreen *target = ScreenNamed(screen);
    QVERIFY(target);
    TestWindow window(ShippedDefinition(test));
    PlatformToolkit::SetScreen(window, target);
    window.ShowCentred();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto *scroll = window.findChild<QScrollArea *>();
    QVERIFY(scroll);

    const auto inSight = [&](const QWidget *control) {
        const QRect shown(control->mapTo(scroll->viewport(), QPoint(0, 0)), control->size());
        return scroll->viewport()->rect().contains(shown);
    };
    QStringList visited;
    for (int step = 0; step < 40 && !visited.contains(QStringLiteral("Command2")); ++step) {
        QWidget *focused = QApplication::focusWidget();
        QVERIFY(focused);
        visited << focused->objectName();
        QVERIFY2(inSight(focused), qPrintable(focused->objectName() + " out of sight"));
        if (focused->objectName() == u"Command1")
            QVERIFY2(inSight(window.findChild<QLabel *>("Label18")), "the mark out of sight");
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    QCOMPARE(visited.size(), window.findChildren<QCheckBox *>().size() + 2);

    // Given the focus otherwise, as an assistive tool gives it, from the top of the window.
    scroll->horizontalScrollBar()->setValue(0);
    scroll->verticalScrollBar()->setValue(0);
    auto *grade = window.findChild<QPushButton *>("Command1");
    grade->setFocus(Qt::OtherFocusReason);
    QVERIFY2(inSight(grade), "the grade button out of sight");
    QVERIFY2(inSight(window.findChild<QLabel *>("Label18")), "the mark out of sight");
}

void TestWindowFit::compositorsFreeArea_data()
{
    QTest::addColumn<QString>("test");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("names");  // what WAYLAND_DISPLAY names in the runtime folder
    QTest::addColumn<bool>("maximized"); // else the window has this size:
    QTest::addColumn<QSize>("size");
    const QString compositor = QStringLiteral("a socket");
    const QString nothing = QStringLiteral("nothing");
    for (const NamedDefinition &named : ShippedDefinitions()) {
        const QString &test = named.first;
        const auto row = [&test](const char *screen, const QString &names, bool maximized,
                                 QSize size) {
            QTest::addRow("%s on %s, WAYLAND_DISPLAY naming %s", qPrintable(test), screen,
                          qPrintable(names))
                << test << QString::fromLatin1(screen) << names << maximized << size;
        };
        row("3840x2160", compositor, false, {882, 719});
        row("1366x720", compositor, true, {});
        row("1024x600", compositor, true, {});
        row("960x540 at dpr 2", compositor, true, {});
        // Left over from another session, the variable names nothing: the desktop is X's, which
        // tells the free area, and the window is fitted to it, scrolling down. Nor does a file
        // or a folder of that name make a compositor.
        row("1366x720", nothing, false, {896, 716});
        row("1024x600", nothing, false, {896, 596});
        row("1366x720", QStringLiteral("a file"), false, {896, 716});
        row("1366x720", QStringLiteral("a folder"), false, {896, 716});
        // XWayland names its monitors so: the session is Wayland's whatever the variable says.
        row("XWAYLAND0", nothing, true, {});
    }
}

// In a Wayland session the screen tells nothing of the panels (its available area is the whole
// screen): a window that might not fit asks to be maximized, and so has exactly the area the
// compositor leaves free, the client area in its middle; one that fits with room to spare keeps
// its own size, placed by the compositor. A variable that names no compositor's socket (nothing,
// a file, a folder) makes no session Wayland's; XWayland's names for its monitors do.
void TestWindowFit::compositorsFreeArea()
{
    QFETCH(QString, test);
    QFETCH(QString, screen);
    QFETCH(QString, names);
    QFETCH(bool, maximized);
    QFETCH(QSize, size);
    QScreen *target = ScreenNamed(screen);
    QVERIFY(target);
    QCOMPARE(target->availableGeometry(), target->geometry());

    const WaylandDisplayNaming session(names);
    QVERIFY(session.IsValid());
    TestWindow window(ShippedDefinition(test));
    PlatformToolkit::SetScreen(window, target);
    window.ShowCentred();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QCOMPARE(window.isMaximized(), maximized);
    const QRect area = target->availableGeometry();
    QRect frame = window.frameGeometry();
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    // Qt 5's offscreen platform tells its stand-in frame at a device-pixel ratio of 2 (a screen
    // the tests add, configured_screens_qt5.cpp) twice as wide as it lays it: as it lies.
    if (maximized && target->devicePixelRatio() != 1)
        frame = window.geometry().marginsAdded(window.windowHandle()->frameMargins() /
                                               target->devicePixelRatio());
#endif
    QVERIFY2(area.contains(frame), qPrintable(Rect(frame) + " outside " + Rect(area)));
    if (!maximized) {
        QCOMPARE(window.size(), size);
        return;
    }
    QCOMPARE(frame.size(), area.size());
    auto *scroll = window.findChild<QScrollArea *>();
    QVERIFY(scroll);
    const QRect client(window.ClientArea()->mapTo(scroll->viewport(), QPoint(0, 0)),
                       window.ClientArea()->size());
    const QRect viewport = scroll->viewport()->rect();
    // Centred across where there is room across, and likewise down.
    if (viewport.width() > client.width())
        QVERIFY(std::abs((client.left() + client.right()) - (viewport.left() + viewport.right())) <=
                1);
    if (viewport.height() > client.height())
        QVERIFY(std::abs((client.top() + client.bottom()) - (viewport.top() + viewport.bottom())) <=
                1);
}

void TestWindowFit::compositorsFreeAreaOnAnotherScreen_data()
{
    QTest::addColumn<QString>("test");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("maximized"); // on the screen moved to; else its own size
    for (const NamedDefinition &named : ShippedDefinitions()) {
        const QString &test = named.first;
        QTest::addRow("%s from 3840x2160 to 1024x600", qPrintable(test)) << test << "3840x2160"
                                                                         << "1024x600" << true;
        QTest::addRow("%s from 1024x600 to 3840x2160", qPrintable(test)) << test << "1024x600"
                                                                         << "3840x2160" << false;
    }
}

// Moved to another screen while it shows, in a Wayland session, the window asks at once for what
// it asks at start: to be maximized where it might not fit, and its own size where it fits.
void TestWindowFit::compositorsFreeAreaOnAnotherScreen()
{
    QFETCH(QString, test);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, maximized);
    QScreen *first = ScreenNamed(from);
    QScreen *second = ScreenNamed(to);
    QVERIFY(first && second);
    const WaylandDisplayNaming session(QStringLiteral("a socket"));
    QVERIFY(session.IsValid());
    TestWindow window(ShippedDefinition(test));
    PlatformToolkit::SetScreen(window, first);
    window.ShowCentred();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(window.isMaximized(), !maximized);

    // At once: a window already shown is not first resized and then maximized.
    PlatformToolkit::SetScreen(window, second);
    QCOMPARE(window.isMaximized(), maximized);
    if (!maximized)
        QCOMPARE(window.size(), QSize(882, 719));
}

QTEST_MAIN(TestWindowFit)
#include "tst_window_fit.moc"
