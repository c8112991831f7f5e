/*
 * Gives a path the on-disk spelling for messages, falling back to plain conversion.
 */
#include "platform/os/MessagePath.h"

#include "platform/os/Path.h"

CString PathForMessage(const CString& path)
{
    if (path.IsEmpty())
        return path;
    CString resolved;
    ResolvePathNoCase(path, resolved);
    return resolved.IsEmpty() ? PathFromUtf8(PathToUtf8(path)) : resolved;
}
