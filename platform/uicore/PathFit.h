// Shortening a folder path to the width of a status-bar pane.
#pragma once

#include "platform/uicore/TextMetrics.h"

// Drops leading components of the folder (each with the separator after it)
// while its text is wider than the width; an empty folder stays empty. The
// tail that is left is returned, which may still be too wide when no
// component is left to drop.
CString FitPathToWidth(const CString& folder, int width, const ITextMetrics& metrics, const FontSpec& font);
