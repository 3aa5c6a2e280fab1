// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform_toolkit.h"

#include "platform_session.h"

PlatformToolkit::PlatformToolkit(PlatformSession &session, int &argc, char **argv)
    : m_session(session), m_application(argc, argv)
{
}

QApplication &PlatformToolkit::Application()
{
    return m_application;
}

void PlatformToolkit::FontsReady()
{
    m_session.FontsReady();
}
