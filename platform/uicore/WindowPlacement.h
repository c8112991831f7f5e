// The stored placement of a window: ten numbers under the entry "WindowPos".
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

constexpr int kShowNormal = 1;
constexpr int kShowMinimized = 2;
constexpr int kShowMaximized = 3;
constexpr UINT kPlacementRestoreToMaximized = 2;

struct WindowPlacement
{
    UINT flags = 0;
    int showCommand = kShowNormal;
    int minX = 0, minY = 0;
    int maxX = 0, maxY = 0;
    int left = 0, top = 0, right = 0, bottom = 0;

    friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};

// "flags,show,minx,miny,maxx,maxy,left,top,right,bottom", written in the "C" locale.
CString FormatWindowPlacement(const WindowPlacement& placement);
// FALSE for an empty text, a text of other than ten integers, anything after
// them, or a normal rectangle that is empty or inverted: such a placement
// counts as none and the window takes the default layout.
BOOL ParseWindowPlacement(const CString& text, WindowPlacement& placement);
// The show command to use: a stored "minimized" becomes maximized when the
// restore-to-maximized flag is set, else normal; the stored command applies
// when the requested one is normal, else the requested one.
int PlacementShowCommand(const WindowPlacement& placement, int requestedShow);

// The profile section and entry of the main window's placement.
constexpr const char* kPlacementSection = "Quor";
constexpr const char* kPlacementEntry = "WindowPos";
