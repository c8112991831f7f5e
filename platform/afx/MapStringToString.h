// CMapStringToString: the framework's map from text to text, keys case-
// sensitive; serialized as the count, then key and value of each entry.
#pragma once

#include "platform/afx/MapCore.h"

class CMapStringToString : public CMapCore<CString, LPCTSTR, CString, LPCTSTR>
{
    DECLARE_SERIAL(CMapStringToString)
public:
    explicit CMapStringToString(int nBlockSize = 10) : CMapCore<CString, LPCTSTR, CString, LPCTSTR>(nBlockSize) {}
    void Serialize(CArchive& ar) override;
};
