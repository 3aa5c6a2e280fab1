// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Reference for the start-up benchmark: the least a Qt Widgets program shows, one empty window
// of the test window's size.
#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setFixedSize(882, 719);
    window.show();
    return QApplication::exec();
}
