// One input table of a model: its name, its kind (the group under which the
// model tree shows it) and its sources in the order they were added.
#pragma once

#include "model/TableFile.h"
#include "platform/afx/Object.h"
#include "platform/afx/PtrArray.h"
#include "platform/afx/StringArray.h"
#include "platform/afx/TypedPtrArray.h"
#include "util/OwningContainers.h"

// Table kinds.
enum QuorTableKind
{
    TABLEKIND_ASSAY = 2,
    TABLEKIND_BLENDING = 3,
    TABLEKIND_DISTILLATION = 4,
    TABLEKIND_MISCELLANEOUS = 5,
    TABLEKIND_RECURSION = 6,
    TABLEKIND_SUBMODEL_TABLE = 7,
    TABLEKIND_SUPPLY_DEMAND = 8,
    TABLEKIND_SUBMODELS = 9,
    TABLEKIND_PERIODIC = 10,
    TABLEKIND_GLOBAL = 11,
    TABLEKIND_SCHEDULING = 12,
    TABLEKIND_MULTIBLEND = 13,
    TABLEKIND_SHORTCUT_DISTILLATION = 14,
    TABLEKIND_INTERNAL = 15,
};

class CQuorModelFileTable : public CObject
{
    DECLARE_DYNAMIC(CQuorModelFileTable)

public:
    explicit CQuorModelFileTable(const CString& strName);
    CQuorModelFileTable(const CString& strName, int nKind);
    // One source with the text when it is not empty.
    CQuorModelFileTable(const CString& strName, const CString& strSource, bool bEnabled, int nKind,
                        const COleDateTime& timeStamp);
    // One source built from path and part as AddSource builds it.
    CQuorModelFileTable(const CString& strName, const CString& strPath, const CString& strPart,
                        const CString& strBaseFolder, bool bEnabled, int nKind, const COleDateTime& timeStamp);

    // The path made relative to the base folder, with "[part]" when a part is
    // given. An existing source of the same text (ignoring case) only gets the
    // enabled flag. Returns the number of sources minus one.
    int AddSource(const CString& strPath, const CString& strPart, const CString& strBaseFolder, bool bEnabled,
                  const COleDateTime& timeStamp);
    // Appends the text as given; -1 (and nothing changes) when a source of the
    // same text (ignoring case) exists, else the new index.
    int AddSourceText(const CString& strSource, bool bEnabled, const COleDateTime& timeStamp);
    // Removes and deletes the source of the same text (ignoring case).
    BOOL RemoveSource(const CTableFile* pSource);

    BOOL HasEnabledSource() const;
    BOOL IsSourceEnabled(int nIndex) const;
    // As IsSourceEnabled, but a shortcut-distillation table's sources are
    // usable only with bIncludeShortcutTables.
    BOOL IsSourceUsable(int nIndex, BOOL bIncludeShortcutTables) const;
    CString GetSourceFullPath(const CString& strModelDir, int nIndex) const;
    CString GetSourceBracketPart(int nIndex) const;
    CString GetSourceFilePart(int nIndex) const;
    CString GetSourceText(int nIndex) const;
    void GetSources(CTypedPtrArray<CPtrArray, CTableFile*>& sources) const;
    // Disables every own source, then enables those whose text equals that of
    // an enabled source of the other table.
    void CopyEnabledFlagsFrom(const CQuorModelFileTable& other);

    int GetSourceCount() const { return static_cast<int>(m_sources.GetSize()); }
    CTableFile* GetSource(int nIndex) const;

    bool operator==(const CQuorModelFileTable& other) const { return m_strName.Compare(other.m_strName) == 0; }
    bool operator<(const CQuorModelFileTable& other) const { return m_strName.Compare(other.m_strName) < 0; }

    CAutoDestructArray<CPtrArray, CTableFile*> m_sources;
    CString m_strName;
    int m_nKind = 0;
    // The table's place in the model file it was read from (-1: added since);
    // the file is written back in that order.
    int m_nFileOrder = -1;

private:
    // The source at an index; an empty list gives null, a bad index throws.
    const CTableFile* SourceAt(int nIndex) const;
};

// The table list's compare (its sorts and searches), as the standard one
// orders and matches tables, from one comparison of the names instead of two.
template <>
inline int ElementCompare<CQuorModelFileTable>(const void* pElement1, const void* pElement2)
{
    const CQuorModelFileTable* a = *static_cast<const CQuorModelFileTable* const*>(pElement1);
    const CQuorModelFileTable* b = *static_cast<const CQuorModelFileTable* const*>(pElement2);
    if (!a || !b)
        return a == b ? 0 : (a ? 1 : -1);
    const int order = a->m_strName.Compare(b->m_strName);
    return order < 0 ? -1 : (order == 0 ? 0 : 1);
}
