// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// How the window's own controls appear to assistive tools: the answers' texts as the labels of
// their boxes, the picture as an image, the scroll area with only the children it has. Once for
// the program, before the first window is shown; again does nothing.
void InstallAccessibleInterfaces();
