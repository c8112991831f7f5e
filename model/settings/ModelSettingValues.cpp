/*
 * Builds the record of model settings from ModelSettings.def, which is included several times with
 * its macros redefined to give names, member initializers and list entries. The items enter a list
 * as they are constructed, and copying and comparing pair the items of two records by their
 * position in it. On top of the values stand helpers for the output database and results file, the
 * quoted lists, and the tables of names kept out of the model file or database.
 */
#include "model/settings/ModelSettingValues.h"

#include "platform/afx/StringList.h"
#include "util/PathUtils.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#define QUOR_SETTING_NOW COleDateTime::GetCurrentTime()

namespace
{
// The names of a record's items (those of the distributed-recursion record
// aside), made once: every record's items refer to them.
struct RecordNames
{
// Each entry becomes a CString member holding its own name: AccessVersion gives n_AccessVersion
// with the text "AccessVersion". The QUOR_XDR_ macros expand to nothing here but must be defined,
// or their entries would not compile.
#define QUOR_SETTING_STR(name, def) const CString n_##name{#name};
#define QUOR_SETTING_INT(name, def) const CString n_##name{#name};
#define QUOR_SETTING_DOUBLE(name, def) const CString n_##name{#name};
#define QUOR_SETTING_DATE(name, def) const CString n_##name{#name};
#define QUOR_XDR_BEGIN()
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
};

// Made by the first record built, so that it is destroyed after every record.
const RecordNames& Names()
{
    static const RecordNames names;
    return names;
}
} // namespace

// Each generated initializer begins with a comma, so m_list() has to stand first even with nothing
// to pass. The items get the address of outer, which places them in the enclosing record's list.
CXdrSettingValues::CXdrSettingValues(CSettingItemList& outer) : m_list()
#define QUOR_SETTING_STR(name, def)
#define QUOR_SETTING_INT(name, def)
#define QUOR_SETTING_DOUBLE(name, def)
#define QUOR_SETTING_DATE(name, def)
#define QUOR_XDR_BEGIN()
#define QUOR_XDR_END()
#define QUOR_XDR_DOUBLE(name, def) , m_##name(&outer, 0, #name, 0, def)
#define QUOR_XDR_INT(name, def) , m_##name(&outer, 0, #name, 0, def)
#include "model/settings/ModelSettings.def"
#undef QUOR_XDR_DOUBLE
#undef QUOR_XDR_INT
{
    // Built into the outer list first; then the same nine, in the same order,
    // into this record's own list.
#define QUOR_XDR_DOUBLE(name, def) m_list.AddTail(&m_##name);
#define QUOR_XDR_INT(name, def) m_list.AddTail(&m_##name);
#include "model/settings/ModelSettings.def"
#undef QUOR_SETTING_STR
#undef QUOR_SETTING_INT
#undef QUOR_SETTING_DOUBLE
#undef QUOR_SETTING_DATE
#undef QUOR_XDR_BEGIN
#undef QUOR_XDR_END
#undef QUOR_XDR_DOUBLE
#undef QUOR_XDR_INT
}

// The address of m_list goes to the items' constructors, so the list has to be built before them;
// members are built in the order the class declares them, not the order written here. The cache
// starts at -1, meaning that IsSqlServerOutput has not been asked yet.
CModelSettingValues::CModelSettingValues()
    : m_list(kSettingCount)
#define QUOR_SETTING_STR(name, def) , m_##name(&m_list, 0, CSettingName::Shared(Names().n_##name), 0, def)
#define QUOR_SETTING_INT(name, def) , m_##name(&m_list, 0, CSettingName::Shared(Names().n_##name), 0, def)
#define QUOR_SETTING_DOUBLE(name, def) , m_##name(&m_list, 0, CSettingName::Shared(Names().n_##name), 0, def)
#define QUOR_SETTING_DATE(name, def) , m_##name(&m_list, 0, CSettingName::Shared(Names().n_##name), 0, def)
#define QUOR_XDR_BEGIN() , m_xdr(m_list)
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
      ,
      m_nOutputKindCache(-1)
{
}

// Builds a fresh record and then copies the values, because the lists point to the record's own
// items; copied lists would point into the source.
CModelSettingValues::CModelSettingValues(const CModelSettingValues& source) : CModelSettingValues()
{
    *this = source;
}

CModelSettingValues& CModelSettingValues::operator=(const CModelSettingValues& source)
{
    if (this == &source)
        return *this;
    // Both records are built by the same constructor: their items pair by position.
    POSITION target = m_list.GetHeadPosition();
    POSITION from = source.m_list.GetHeadPosition();
    while (target && from)
        m_list.GetNext(target)->CopyValueFrom(*source.m_list.GetNext(from));
    // An atomic cannot be copied directly from another, hence load and store. Relaxed order is
    // enough, since no other data is published through this number.
    m_nOutputKindCache.store(source.m_nOutputKindCache.load(std::memory_order_relaxed), std::memory_order_relaxed);
    return *this;
}

bool CModelSettingValues::HoldsValuesOf(const CModelSettingValues& source) const
{
    if (this == &source)
        return true;
    // The cache takes part: a record that has answered IsSqlServerOutput holds 0 or 1 and differs
    // from an otherwise equal one still at -1.
    if (m_list.GetCount() != source.m_list.GetCount() ||
        m_nOutputKindCache.load(std::memory_order_relaxed) != source.m_nOutputKindCache.load(std::memory_order_relaxed))
        return false;
    POSITION mine = m_list.GetHeadPosition();
    POSITION from = source.m_list.GetHeadPosition();
    while (mine && from)
        if (!m_list.GetNext(mine)->HoldsValueOf(*source.m_list.GetNext(from)))
            return false;
    return true;
}

CModelSettingValues::~CModelSettingValues() = default;

// ---------------------------------------------------------------------------
// Output database kind and results file

BOOL CModelSettingValues::IsAccessOutput() const
{
    return m_DatabaseOutputFormat.GetValue().Compare("Access") == 0 ? TRUE : FALSE;
}

bool CModelSettingValues::NamesSqlServerOutput() const
{
    return m_DatabaseOutputFormat.GetValue().Compare("SQL Server") == 0;
}

BOOL CModelSettingValues::IsSqlServerOutput()
{
    // Always from the current value: a remembered answer went stale when a
    // path changed "DatabaseOutputFormat" without resetting it (a second run
    // in the same process then wrote to the wrong kind of database).
    const int kind = NamesSqlServerOutput() ? 1 : 0;
    m_nOutputKindCache.store(kind, std::memory_order_relaxed);
    return kind == 1 ? TRUE : FALSE;
}

CString CModelSettingValues::MakeResultsFileName(const CString& strFileName) const
{
    // An empty name becomes Results.Mdb and still passes through the extension change below, so
    // with "Access 2007 (12.0)" it ends as Results.accdb. A name without an extension, such as
    // Run, gets the dot and the extension appended.
    CString name = strFileName.IsEmpty() ? CString("Results.Mdb") : strFileName;
    const char* wanted = m_AccessVersion.GetValue().Compare("Access 2007 (12.0)") == 0 ? "accdb" : "Mdb";
    if (GetPathExtension(name).IsEmpty())
    {
        name += ".";
        name += wanted;
        return name;
    }
    CString result;
    ChangePathExtensionInto(name, wanted, result);
    return result;
}

void CModelSettingValues::NormalizeResultsFileName()
{
    m_DatabaseOutputFile.SetValue(MakeResultsFileName(m_DatabaseOutputFile.GetValue()));
}

bool CModelSettingValues::IsAccessVersion95() const
{
    const CString& v = m_AccessVersion.GetValue();
    return v.Compare("Access 95 (7.0)") == 0 || v.Compare("Access 7.0") == 0;
}

bool CModelSettingValues::IsAccessVersion97() const
{
    const CString& v = m_AccessVersion.GetValue();
    return v.Compare("Access 97 (8.0)") == 0 || v.Compare("Access 8.0") == 0;
}

// ---------------------------------------------------------------------------
// Quoted lists

namespace
{
// Appends the texts between pairs of double quotes; empty ones only when asked.
void AppendQuotedItems(const CString& text, CStringList& items, bool keepEmpty)
{
    int pos = 0;
    for (;;)
    {
        // For the text "ab" "" the first pair is at 0 and 3, giving Mid(1, 2); the next search
        // starts at 4 and finds 5 and 6, an empty item. A quote without a partner ends the scan,
        // and what follows it is dropped.
        int open = text.Find('"', pos);
        if (open < 0)
            return;
        int close = text.Find('"', open + 1);
        if (close < 0)
            return;
        if (close > open + 1 || keepEmpty)
            items.AddTail(text.Mid(open + 1, close - open - 1));
        pos = close + 1;
    }
}
} // namespace

void CModelSettingValues::SplitQuotedTextSetting(CStringList& list) const
{
    // Appends to whatever the list holds already and keeps empty entries, unlike SplitQuotedItems.
    AppendQuotedItems(m_AdditionalArchiveDirectories.GetValue(), list, true);
}

void CModelSettingValues::SetArchiveDirectories(const CStringList& directories)
{
    CString text;
    POSITION pos = directories.GetHeadPosition();
    while (pos)
        text += QuoteForCommandLine(directories.GetNext(pos));
    m_AdditionalArchiveDirectories.SetValue(text);
}

CString QuoteForCommandLine(const CString& strText)
{
    // The trailing space separates the items when results are strung together, so a joined list
    // ends in a space.
    CString quoted("\"");
    quoted += strText;
    quoted += "\" ";
    return quoted;
}

void JoinQuotedItems(const CStringList& items, CString& strOut)
{
    strOut.Empty();
    POSITION pos = items.GetHeadPosition();
    while (pos)
        strOut += QuoteForCommandLine(items.GetNext(pos));
    // Items a and b leave here as @@@a@@@ @@@b@@@ and a final space; SplitQuotedItems turns the
    // marks back into quotes before it scans.
    strOut.Replace("\"", "@@@");
}

void SplitQuotedItems(const CString& strText, CStringList& items)
{
    items.RemoveAll();
    CString text(strText);
    text.Replace("@@@", "\"");
    AppendQuotedItems(text, items, false);
}

// ---------------------------------------------------------------------------
// Excluded names

namespace
{
// Looked up as one flat list: the two names on a line are separate entries, and either one is a
// match.
const char* const kExcludedFromModelFile[] = {
    "RECINVSP",     "QLAV_InventorySpecBlendsInRecursedPools",
    "XPENALTY",     "QLAV_PeriodSpanningBlendRecipePenalty",
    "VPENALTY",     "QLAV_VirtualPoolingPenalty",
    "RPENALTY",     "QLAV_PropertyRecursionPenalty",
    "P2P",          "QLAV_InitialPeriod2PeriodErrorDistributionFactor",
    "M2M",          "QLAV_InitialModel2ModelErrorDistributionFactor",
    "PGuessMethod", "QLAV_PGuessOptions",
};

#include "model/settings/ExcludedFromModelDatabase.inc"

// The first bytes are compared before the names: the model file's writer
// asks for every setting of a record, and few names share a first letter
// with a listed one.
bool ContainsName(const char* const* first, const char* const* last, const char* pszName)
{
    // The first-byte test also holds for an empty name, where it compares the terminator. The
    // match is exact, including case.
    return std::any_of(first, last,
                       [pszName](const char* s) { return s[0] == pszName[0] && std::strcmp(s, pszName) == 0; });
}
} // namespace

bool IsExcludedFromModelFile(const char* pszName)
{
    // A null name counts as not excluded; the test must come before ContainsName, which reads the
    // first byte.
    if (pszName == nullptr)
        return false;
    return ContainsName(std::begin(kExcludedFromModelFile), std::end(kExcludedFromModelFile), pszName);
}

bool IsExcludedFromModelDatabase(const char* pszName)
{
    if (pszName == nullptr)
        return false;
    return ContainsName(std::begin(kExcludedFromModelDatabase), std::end(kExcludedFromModelDatabase), pszName);
}
