// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFontDatabase>
#include <QStringList>

#include <cstdint>

// The installed faces that show a writing system, named both as a Windows character set and as
// Qt's writing system, best suited to the window's texts first. Asked where the desktop has
// neither a font's own face nor the stand-in; each platform lists them its own way, in
// covering_faces_linux.cpp and covering_faces_windows.cpp.
QStringList CoveringFaces(std::uint8_t charset, QFontDatabase::WritingSystem system);
