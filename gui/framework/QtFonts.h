// Font descriptions at the widget edge: the program keeps fonts as the text
// form of a font description (height, weight, flags, pitch and face name);
// Qt draws with QFont.
#pragma once

#include "util/LogFontText.h"

#include <QFont>

// The font a description names: its face (a fixed-pitch face when the
// description asks for fixed pitch), its height in pixels (0: Qt's default
// size), weight, italic, underline and strike-out.
QFont FontFromLogFont(const LOGFONT& lf);
// The description of a font; the fields Qt has no word for (character set,
// precisions, quality) come from `base`.
LOGFONT LogFontFromFont(const QFont& font, const LOGFONT& base);
