// File paths built from directory, name and extension, and the split of a
// path into its components. (The blank-padded fixed-width fields are built by
// formats/FixedFields.h.)
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"
#include "util/ModelFolderFiles.h" // IsDosDeviceName

#include <cstddef>
#include <string>
#include <vector>

// Directory, a '\' unless it ends with one, the file name, and "." plus the
// extension when one is given; a device name as file name stands alone.
// The result is cut to fit the buffer (terminated).
void BuildFilePath(char* pszDest, size_t nDestSize, const char* pszDirectory, const char* pszFileName,
                   const char* pszExtension);

// The pieces of a text before each separator (at most 255 characters each);
// the text after the last separator is not kept.
struct PathComponentList
{
    char separator = '\\';
    int capacity = 0;
    std::vector<std::string> pieces;
    int count() const { return static_cast<int>(pieces.size()); }
};
void SplitPathComponents(PathComponentList& list, const char* pszText, char chSeparator);
void FreePathComponents(PathComponentList& list);
// Sorts with a comparison that ignores case.
void SortStringsNoCase(std::vector<const char*>& strings);
