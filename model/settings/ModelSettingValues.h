// The record of every named model setting: 757 setting items in one list, in
// the fixed order of ModelSettings.def, each built with its default. Typed
// code reads and writes a setting through its member (m_MAXPASS,
// m_xdr.m_XDR_MINSIPASS); generic code finds it by name in m_list. Records are
// copied by position with m_list.AssignFrom, so every record has the same
// members in the same order.
#pragma once

#include "model/settings/SettingItem.h"
#include "model/settings/SettingItemList.h"

#include <atomic>

class CStringList;

// The distributed-recursion record: nine settings that sit in the outer
// record's list (where they are built) and in this record's own list.
class CXdrSettingValues
{
public:
    explicit CXdrSettingValues(CSettingItemList& outer);
    ~CXdrSettingValues() = default;
    CXdrSettingValues(const CXdrSettingValues&) = delete;
    CXdrSettingValues& operator=(const CXdrSettingValues&) = delete;

    CSettingItemList m_list;

#define QUOR_SETTING_STR(name, def)
#define QUOR_SETTING_INT(name, def)
#define QUOR_SETTING_DOUBLE(name, def)
#define QUOR_SETTING_DATE(name, def)
#define QUOR_XDR_BEGIN()
#define QUOR_XDR_END()
#define QUOR_XDR_DOUBLE(name, def) CSettingDouble m_##name;
#define QUOR_XDR_INT(name, def) CSettingInt m_##name;
#include "model/settings/ModelSettings.def"
#undef QUOR_SETTING_STR
#undef QUOR_SETTING_INT
#undef QUOR_SETTING_DOUBLE
#undef QUOR_SETTING_DATE
#undef QUOR_XDR_BEGIN
#undef QUOR_XDR_END
#undef QUOR_XDR_DOUBLE
#undef QUOR_XDR_INT
};

class CModelSettingValues
{
public:
    CModelSettingValues();
    ~CModelSettingValues();
    // A copy holds every value of the source as it stands (a snapshot that
    // later changes to the source do not reach).
    CModelSettingValues(const CModelSettingValues& source);
    CModelSettingValues& operator=(const CModelSettingValues& source);
    // Whether this record holds what a copy of `source` would: every value
    // the same, bit for bit (HoldsValueOf), and the same output-kind cache.
    bool HoldsValuesOf(const CModelSettingValues& source) const;

    // Number of settings in every record.
    static constexpr int kSettingCount = 757;

    // --- Output database kind, results file name, archive directories.

    // "DatabaseOutputFormat" equals "Access" (case-sensitive); not cached.
    BOOL IsAccessOutput() const;
    // "DatabaseOutputFormat" equals "SQL Server" (case-sensitive), from the
    // value as it stands; the answer is also kept in the output-kind cache
    // (-1 until the first call) for readers of GetOutputKindCache.
    BOOL IsSqlServerOutput();
    // The same answer without touching the cache (for a record only read).
    bool NamesSqlServerOutput() const;
    void ResetOutputKindCache() { m_nOutputKindCache.store(-1, std::memory_order_relaxed); }
    int GetOutputKindCache() const { return m_nOutputKindCache.load(std::memory_order_relaxed); }

    // The results database file name for strFileName ("Results.Mdb" when
    // empty) with the extension that "AccessVersion" selects ("accdb" for
    // "Access 2007 (12.0)", else "Mdb").
    CString MakeResultsFileName(const CString& strFileName) const;
    // "DatabaseOutputFile" = MakeResultsFileName of itself.
    void NormalizeResultsFileName();
    bool IsAccessVersion95() const;
    bool IsAccessVersion97() const;

    // Appends the items of "AdditionalArchiveDirectories" (empty ones too).
    void SplitQuotedTextSetting(CStringList& list) const;
    // "AdditionalArchiveDirectories" = the quoted list of the directories.
    void SetArchiveDirectories(const CStringList& directories);

    // --- The record.

    CSettingItemList m_list;

#define QUOR_SETTING_STR(name, def) CSettingStr m_##name;
#define QUOR_SETTING_INT(name, def) CSettingInt m_##name;
#define QUOR_SETTING_DOUBLE(name, def) CSettingDouble m_##name;
#define QUOR_SETTING_DATE(name, def) CSettingDateTime m_##name;
#define QUOR_XDR_BEGIN() CXdrSettingValues m_xdr;
#define QUOR_XDR_END()
#define QUOR_XDR_DOUBLE(name, def)
#define QUOR_XDR_INT(name, def)
#include "model/settings/ModelSettings.def"
#undef QUOR_SETTING_STR
#undef QUOR_SETTING_INT
#undef QUOR_SETTING_DOUBLE
#undef QUOR_SETTING_DATE
#undef QUOR_XDR_BEGIN
#undef QUOR_XDR_END
#undef QUOR_XDR_DOUBLE
#undef QUOR_XDR_INT

private:
    // -1 not yet known, 0 not SQL Server, 1 SQL Server. Read from worker threads.
    std::atomic<int> m_nOutputKindCache{-1};
};

// --- Free functions on setting values.

// A double quote, the text, a double quote and one blank.
CString QuoteForCommandLine(const CString& strText);
// Empties strOut, appends QuoteForCommandLine of every item, then writes every
// double quote as "@@@" (the form kept in a model database).
void JoinQuotedItems(const CStringList& items, CString& strOut);
// Empties the list and fills it with the non-empty items between pairs of
// quotes of the text, "@@@" read as a double quote.
void SplitQuotedItems(const CString& strText, CStringList& items);
// One of the 14 legacy recursion names and QLAV_ twins the model file never
// stores (exact, case-sensitive).
bool IsExcludedFromModelFile(const char* pszName);
// One of the 210 names never exchanged with a model database (exact).
bool IsExcludedFromModelDatabase(const char* pszName);
