// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The screens of QT_QPA_PLATFORM=offscreen:configfile=FILE under Qt 5, built into the Qt 5 build's
// tests. Qt 6's offscreen platform takes its screens from that JSON file; Qt 5's has one screen
// of 800 x 600 and reads no file, so the window would not fit where the tests expect it to. Here
// the file's screens are added before the tests start, the first of them the primary, with the
// toolkit set up as the programs set it up (PlatformToolkit), so that high-DPI scaling gives a
// screen its "dpr". Qt 5's own screen stays, after them.

#include "platform_toolkit.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>
#include <QtGui/private/qhighdpiscaling_p.h>
#include <QtGui/private/qscreen_p.h>
#include <qpa/qplatformscreen.h>
#include <qpa/qwindowsysteminterface.h>

namespace {

QList<QPlatformScreen *> g_screens;

// A screen of the file, on Qt 5's terms: its device pixels are its size times its ratio, and its
// resolution as many times the base, which high-DPI scaling turns into that ratio (from the
// pixel density where the factor is rounded, as on X11, from the resolution where it is not).
class ConfiguredScreen : public QPlatformScreen
{
public:
    explicit ConfiguredScreen(const QJsonObject &screen)
        : m_name(screen.value(QLatin1String("name")).toString()),
          m_ratio(screen.value(QLatin1String("dpr")).toDouble(1)),
          m_dpi(screen.value(QLatin1String("logicalDpi")).toDouble(96)),
          m_baseDpi(screen.value(QLatin1String("logicalBaseDpi")).toDouble(96)),
          m_geometry(screen.value(QLatin1String("x")).toInt(),
                     screen.value(QLatin1String("y")).toInt(),
                     qRound(screen.value(QLatin1String("width")).toInt() * m_ratio),
                     qRound(screen.value(QLatin1String("height")).toInt() * m_ratio))
    {
    }

    QRect geometry() const override { return m_geometry; }
    int depth() const override { return 32; }
    QImage::Format format() const override { return QImage::Format_RGB32; }
    QDpi logicalDpi() const override { return {m_dpi * m_ratio, m_dpi * m_ratio}; }
    QDpi logicalBaseDpi() const override { return {m_baseDpi, m_baseDpi}; }
    qreal pixelDensity() const override { return m_ratio; }
    QString name() const override { return m_name; }
    // One desktop: a window moves between them as it is.
    QList<QPlatformScreen *> virtualSiblings() const override { return g_screens; }

private:
    QString m_name;
    qreal m_ratio;
    qreal m_dpi;
    qreal m_baseDpi;
    QRect m_geometry;
};

QString ConfigFile()
{
    const QStringList platform = qEnvironmentVariable("QT_QPA_PLATFORM").split(QLatin1Char(':'));
    for (const QString &option : platform) {
        if (option.startsWith(QLatin1String("configfile=")))
            return option.mid(int(qstrlen("configfile=")));
    }
    return {};
}

void AddConfiguredScreens()
{
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        return;
    const QString path = ConfigFile();
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the screens' file %s", qPrintable(path));
    const QJsonArray screens =
        QJsonDocument::fromJson(file.readAll()).object().value(QLatin1String("screens")).toArray();
    if (screens.isEmpty())
        qFatal("no screens in %s", qPrintable(path));
    for (const QJsonValue &screen : screens)
        g_screens.append(new ConfiguredScreen(screen.toObject()));
    // Added last to first, each the primary then: the first is the primary, and first in the list.
    for (auto screen = g_screens.crbegin(); screen != g_screens.crend(); ++screen)
        QWindowSystemInterface::handleScreenAdded(*screen, true);
    // Whether any screen is scaled is settled once the platform's screens are known: again, now
    // that these are, and their sizes taken anew as scaled.
    QHighDpiScaling::updateHighDpiScaling();
    for (QPlatformScreen *screen : qAsConst(g_screens))
        static_cast<QScreenPrivate *>(QObjectPrivate::get(screen->screen()))->updateHighDpi();
}

// Before the application exists, as the programs do; then once it has its platform.
[[maybe_unused]] const bool g_prepared = [] {
    int argc = 0;
    PlatformToolkit::BeforeApplication(argc);
    return true;
}();

} // namespace

Q_COREAPP_STARTUP_FUNCTION(AddConfiguredScreens)
