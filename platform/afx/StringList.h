// CStringList: the framework's list of CString; serialized as the count, then
// each string from the head (loading appends).
#pragma once

#include "platform/afx/ListCore.h"

class CStringList : public CListCore<CString, const CString&>
{
    DECLARE_SERIAL(CStringList)
public:
    explicit CStringList(int nBlockSize = 10) : CListCore<CString, const CString&>(nBlockSize) {}
    void Serialize(CArchive& ar) override;
};
