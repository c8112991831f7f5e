/*
 * Turns a window placement into one line of ten comma-separated numbers and back, and picks the
 * show command to open the window with.
 */
#include "platform/uicore/WindowPlacement.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

CString FormatWindowPlacement(const WindowPlacement& p)
{
    // Ten 32-bit numbers of at most 11 characters, nine commas and the end mark need at most 120
    // bytes.
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "%u,%d,%d,%d,%d,%d,%d,%d,%d,%d", p.flags, p.showCommand, p.minX, p.minY,
                  p.maxX, p.maxY, p.left, p.top, p.right, p.bottom);
    return CString(buffer);
}

BOOL ParseWindowPlacement(const CString& text, WindowPlacement& placement)
{
    long numbers[10];
    const char* at = text.GetString();
    for (int i = 0; i < 10; ++i)
    {
        while (*at == ' ')
            ++at;
        if (i > 0)
        {
            if (*at != ',')
                return FALSE;
            ++at;
            while (*at == ' ')
                ++at;
        }
        if (!*at)
            return FALSE;
        char* end = nullptr;
        // strtol sets errno on overflow but does not clear it, so an older error would be taken
        // for this number's.
        errno = 0;
        numbers[i] = std::strtol(at, &end, 10);
        if (end == at || errno != 0 || numbers[i] < -1000000 || numbers[i] > 1000000)
            return FALSE;
        at = end;
    }
    while (*at == ' ')
        ++at;
    if (*at)
        return FALSE;
    // Filling a local copy leaves the caller's placement untouched when the rectangle check fails.
    WindowPlacement p;
    p.flags = static_cast<UINT>(numbers[0]);
    p.showCommand = static_cast<int>(numbers[1]);
    p.minX = static_cast<int>(numbers[2]);
    p.minY = static_cast<int>(numbers[3]);
    p.maxX = static_cast<int>(numbers[4]);
    p.maxY = static_cast<int>(numbers[5]);
    p.left = static_cast<int>(numbers[6]);
    p.top = static_cast<int>(numbers[7]);
    p.right = static_cast<int>(numbers[8]);
    p.bottom = static_cast<int>(numbers[9]);
    if (p.right <= p.left || p.bottom <= p.top)
        return FALSE;
    placement = p;
    return TRUE;
}

int PlacementShowCommand(const WindowPlacement& placement, int requestedShow)
{
    int stored = placement.showCommand;
    // With command 2 and flags 2 stored, a request of 1 gives 3; a request of 3 gives 3 whatever
    // is stored.
    if (stored == kShowMinimized)
        stored = (placement.flags & kPlacementRestoreToMaximized) ? kShowMaximized : kShowNormal;
    return requestedShow == kShowNormal ? stored : requestedShow;
}
