#pragma once

#include <QObject>

class QWidget;

// Tells a screen reader a short message, such as the mark after grading, wherever the focus is
// and without changing anything on screen. Qt 6.8 sends announcements of its own. Before that,
// the message is the name of an empty notification that appears, which Orca speaks whenever one
// does.
class Announcer : public QObject
{
    Q_OBJECT

public:
    explicit Announcer(QWidget *window);

    void Announce(const QString &message);

private:
    QWidget *m_window;
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    QWidget *m_notice;
#endif
};
