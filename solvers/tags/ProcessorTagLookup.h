// The extended-tag look-ups of every subsystem over the application's
// extended-tag processor.
#pragma once

#include "appcore/ExtendedTagLookup.h"

#include <string>

// Declarations are enough because this header uses both classes by reference; code that calls into
// them includes their own headers.
class CExtendedTagProcessor;
class CQUOR32App;

// The application's processor, made with its dictionaries empty on first use.
CExtendedTagProcessor& GetTagProcessor(CQUOR32App& app);
// For callers without an application object: the processor is found through AppSession().
CExtendedTagProcessor& GetTagProcessor();

// Holds no aliases itself. Every object works on the same session processor, so an alias added
// through one is seen through the others; the one state kept per object is the table rule
// remembered for ExpandTableEntry.
class CProcessorTagLookup : public IExtendedTagLookup
{
public:
    // Read from the session's current model on each call; FALSE while there is no model.
    BOOL IsActive() override;
    CString ExpandRowTag(int modelType, const CString& shortName) override;
    CString ExpandColumnTag(int modelType, const CString& shortName, BOOL splitSubmodelCode) override;
    CString ExpandSubmodelTableEntry(const CString& name, const CString& tableName, int modelType,
                                     BOOL& found) override;
    CString ExpandColumnKeyword(const CString& name, const CString& tableName, int modelType, BOOL& found) override;
    CString DecodeRowName(const CString& name, int modelType, BOOL& found) override;
    CString DecodeColumnName(const CString& name, int modelType, BOOL& found) override;
    CString ExpandSimInputTag(const CString& tag, int modelType, BOOL preserveOrigTags, BOOL modelInDatabase) override;
    CString ExpandSimOutputTag(const CString& tag, int modelType, BOOL preserveOrigTags, BOOL modelInDatabase) override;
    CString ExpandSimCodeTag(const CString& tag, int modelType, BOOL preserveOrigTags, BOOL modelInDatabase) override;
    // Returns shortTag itself when nothing matches. For an empty shortTag of any kind but Stream,
    // found is not written.
    CString FindExtendedTag(TagKind kind, const CString& shortTag, BOOL& found) override;
    // Returns extendedTag itself when nothing matches; found is written on every call.
    CString FindShortTag(TagKind kind, const CString& extendedTag, BOOL& found) override;
    void AddPoolName(const CString& poolName) override;
    CString ExpandSellTag(const CString& tableName) override;
    // Returns the short column name. modelInDatabase is accepted for the interface and not used.
    CString ExpandBoundsTableEntry(const CString& key, const CString& tableName, BOOL submodelTable, int modelType,
                                   BOOL preserveOrigTags, BOOL modelInDatabase) override;
    // Returns the short row name. tableInSettingsList counts only for tables without a row rule of
    // their own; modelInDatabase is not used.
    CString ExpandTableEntry(const CString& key, const CString& tableName, BOOL submodelTable, int modelType,
                             BOOL preserveOrigTags, BOOL modelInDatabase, BOOL tableInSettingsList) override;
    void AddVpoolAliases(BOOL preserveOrigTags) override;
    CString GetStreamAlias(const CString& name, BOOL preserveOrigTags) override;
    CString GetShortSalesName(const CString& name, BOOL preserveOrigTags) override;
    void SplitRowName(int modelType, const CString& name, CString& stem, CString& period, CString& plant) override;
    void SplitColumnName(int modelType, const CString& name, CString& stem, CString& period, CString& plant) override;
    CString LookupPlantCode(const CString& plantName) override;
    CString LookupPeriodCode(const CString& periodName) override;
    CString LookupPeriodTag(const CString& periodCode) override;

private:
    // Whether the last table ExpandTableEntry met has a row rule of its own:
    // a table's rows come one after another.
    std::string m_ownRuleTable;
    bool m_ownRule = false;
    // False until the first call, when m_ownRuleTable and m_ownRule do not yet describe a table.
    bool m_ownRuleKnown = false;
};
