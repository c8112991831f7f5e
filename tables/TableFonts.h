// The fonts that grids and printed views of tables use, as font descriptions;
// the display layer makes the real font from the description.
#pragma once

#include "util/LogFontText.h"

// "Times New Roman", weight 700 (400), output precision 2, quality 2, pitch and family 0x12.
LOGFONT BoldSerifLogFont(int nHeight);
LOGFONT SerifLogFont(int nHeight);
// "Courier New", weight 0.
LOGFONT FixedLogFont(int nHeight);
// "MS Sans Serif", height 8, weight 400.
LOGFONT DialogLogFont();
// The face (one blank and character set 1 when none is given).
LOGFONT FaceLogFont(const char* pszFace, int nHeight, int nWeight);
// From the text form of a font description; the sized form sets height and
// weight and clears the width.
LOGFONT LogFontFromDescription(const char* pszDescription);
LOGFONT LogFontFromDescriptionSized(const char* pszDescription, int nHeight, int nWeight);
