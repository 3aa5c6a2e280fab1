// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Reference for the start-up benchmark: a window with one line of Cyrillic text in the face the
// programs use, the floor for any Qt window that shows text.
#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QLabel window(QStringLiteral("Тест"));
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(13);
    window.setFont(font);
    window.setFixedSize(882, 719);
    window.show();
    return QApplication::exec();
}
