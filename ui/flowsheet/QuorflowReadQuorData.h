// The readers of the flowsheet data file in its two name forms: short names
// (unit tags of 4 characters, streams of 3) and extended names (20 each).
// Both read through the shared parse of formats/FlowsheetFile and differ
// only in the columns they hand it; they keep no state, so one object per
// document serves every call.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

class CQuorflowDoc;

class CQuorflowReadQuorData
{
public:
    virtual ~CQuorflowReadQuorData() = default;
    // TRUE when the file was read and its header accepted.
    virtual BOOL ReadDataFile(const CString& path, CQuorflowDoc& document);
    // TRUE when a layout file was read.
    virtual BOOL ReadLayoutFile(CQuorflowDoc& document);
    // 0 short names, 1 extended names.
    virtual BOOL IsExtended() const = 0;
};

class CQuorflowReadQuorDataShort : public CQuorflowReadQuorData
{
public:
    BOOL IsExtended() const override { return FALSE; }
};

class CQuorflowReadQuorDataExt : public CQuorflowReadQuorData
{
public:
    BOOL IsExtended() const override { return TRUE; }
};
