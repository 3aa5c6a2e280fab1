// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <string_view>

// A compiled-in picture decoded at build time (by make_pixels) to the one size at which the
// programs draw it at device-pixel ratio 1, so that a start decodes nothing and loads no image
// plugin. The pixels are those Qt's own JPEG reader gives at that size.
struct DecodedPicture
{
    std::string_view resource; // the picture decoded, as the programs name it
    int width;
    int height;
    const std::uint32_t *pixels; // 0xffRRGGBB, row after row, as in QImage::Format_RGB32
};

// The picture both programs show, at the size of their picture box.
const DecodedPicture &DecodedAtBuildTime();
