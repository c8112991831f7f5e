// The tag abbreviation file: an XML file that lists, per kind of name, long
// names with the short tags to use for them. Its sections fill six
// dictionaries of the extended-tag processor:
//   Submodels -> Submodels, Plants -> Plants, Transports -> Modes,
//   Markets -> Markets, Periods -> Periods, UnKnowns -> ThreeCharTags.
// Section names are exact; other root children are skipped. Each entry
// element's text is the long name, its attribute "abbr" the short tag.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

class CExtendedTagProcessor;

// Appends the file's entries to the processor's dictionaries (entries with
// an empty text or abbr are skipped; nothing is cleared first, so a second
// load doubles them) and rebuilds the processor's short-tag lists.
// TRUE when the load ran to its end; a file that is missing or not XML is
// read as holding nothing (TRUE, with the reason in *pWhy). FALSE when an
// entry has no "abbr": then nothing of the file is added (*pWhy names the
// file, the section and the entry).
BOOL LoadTagAbbreviations(const CString& strPath, CExtendedTagProcessor& processor, CString* pWhy = nullptr);
