#pragma once

#include "test_definition.h"

#include <QFont>

// A definition's font as Qt's: a face that covers the font's character set, its size in the
// window's own pixels, its weight and underline.
QFont Font(const FontSpec &spec);
