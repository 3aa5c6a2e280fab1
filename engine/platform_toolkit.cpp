// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform_toolkit.h"

#include "platform_session.h"

#include <QAccessible>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <iterator>

PlatformToolkit::PlatformToolkit(PlatformSession &session, int &argc, char **argv)
    : m_session(session), m_application(BeforeApplication(argc), argv)
{
}

int &PlatformToolkit::BeforeApplication(int &argc)
{
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    // Qt 6 always follows the display's scaling and draws pictures at the screen's pixels; Qt 5
    // does so only when asked.
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
#ifdef Q_OS_WIN
    // At Windows' own factor, as Qt 6 has it (150 % is 1.5), which Qt 5 would round to 2. On X11
    // Qt 5 takes the factor from the monitor's measured resolution, which would scale by
    // 1.0005 at 96.06 dpi: there it stays rounded to whole factors.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
#endif
#endif
    return argc;
}

QApplication &PlatformToolkit::Application()
{
    return m_application;
}

void PlatformToolkit::FontsReady()
{
    m_session.FontsReady();
}

QFont::Weight PlatformToolkit::Weight(int weight)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return QFont::Weight(std::clamp(weight, 1, 1000));
#else
    // Qt 5's named weights at their places on the OpenType scale, between which it runs straight.
    struct Step
    {
        int openType;
        int qt;
    };
    static constexpr Step kSteps[] = {
        {100, QFont::Thin},   {200, QFont::ExtraLight}, {300, QFont::Light},
        {400, QFont::Normal}, {500, QFont::Medium},     {600, QFont::DemiBold},
        {700, QFont::Bold},   {800, QFont::ExtraBold},  {900, QFont::Black}};
    weight = std::clamp(weight, kSteps[0].openType, std::end(kSteps)[-1].openType);
    const Step *above = std::lower_bound(std::begin(kSteps), std::end(kSteps), weight,
                                         [](const Step &step, int w) { return step.openType < w; });
    if (above->openType == weight)
        return QFont::Weight(above->qt);
    const Step *below = above - 1;
    return QFont::Weight(below->qt + (above->qt - below->qt) * (weight - below->openType) /
                                         (above->openType - below->openType));
#endif
}

// Qt 6's font database is static functions; Qt 5's, those of an instance.
QStringList PlatformToolkit::Families(QFontDatabase::WritingSystem system)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return QFontDatabase::families(system);
#else
    return QFontDatabase().families(system);
#endif
}

QList<QFontDatabase::WritingSystem> PlatformToolkit::WritingSystems(const QString &family)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return QFontDatabase::writingSystems(family);
#else
    return QFontDatabase().writingSystems(family);
#endif
}

bool PlatformToolkit::HasFamily(const QString &family)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return QFontDatabase::hasFamily(family);
#else
    return QFontDatabase().hasFamily(family);
#endif
}

void PlatformToolkit::SetScreen(QWidget &window, QScreen *screen)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    window.setScreen(screen);
#else
    // Qt 5's widget takes its screen from its native window, which is made for it.
    window.winId();
    window.windowHandle()->setScreen(screen);
#endif
}

bool PlatformToolkit::Announce([[maybe_unused]] QWidget &window,
                               [[maybe_unused]] const QString &message)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Assertive: the pupil asked for the mark, it need not wait behind other speech.
    QAccessibleAnnouncementEvent event(&window, message);
    event.setPoliteness(QAccessible::AnnouncementPoliteness::Assertive);
    QAccessible::updateAccessibility(&event);
    return true;
#else
    return false;
#endif
}
