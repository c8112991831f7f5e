// Look-ups between the short matrix names and the extended (long) tags.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

// The dictionaries a short tag can be looked up in.
enum class TagKind : int
{
    Stream,
    Sales,
    Unit,
    Submodel,
    Mode,
    Plant,
    Market,
    Period,
    NonPeriod,
    TwoCharOther,
    CrudeCut,
    CrudeUnit,
};

// Extended-tag look-ups that subsystems need without depending on the
// extended-tag processor itself. Until the processor is installed, the
// headless implementation gives every name back unchanged and reports that no
// alias was found.
class IExtendedTagLookup
{
public:
    virtual ~IExtendedTagLookup() = default;

    // TRUE when extended tags are in use (the main model's UseExtendedTagsOn).
    virtual BOOL IsActive() = 0;
    // The extended tag of an MPS row or column name for the model type (the
    // dictionaries sorted after matrix generation). splitSubmodelCode keeps a
    // crude unit's submodel code apart (its two letters, ":", the cut).
    virtual CString ExpandRowTag(int modelType, const CString& shortName) = 0;
    virtual CString ExpandColumnTag(int modelType, const CString& shortName, BOOL splitSubmodelCode = FALSE) = 0;
    // A row name (entry) or a column name of a table the engine names, back to
    // the planner's name; found tells whether the name was recognised.
    virtual CString ExpandSubmodelTableEntry(const CString& name, const CString& tableName, int modelType,
                                             BOOL& found) = 0;
    virtual CString ExpandColumnKeyword(const CString& name, const CString& tableName, int modelType, BOOL& found) = 0;
    // A matrix row or column name back to its extended tag without a table
    // context, during the run; found as above.
    virtual CString DecodeRowName(const CString& name, int modelType, BOOL& found) = 0;
    virtual CString DecodeColumnName(const CString& name, int modelType, BOOL& found) = 0;
    // Tags of the simulation exchange tables to the short matrix names.
    virtual CString ExpandSimInputTag(const CString& tag, int modelType, BOOL preserveOrigTags,
                                      BOOL modelInDatabase) = 0;
    virtual CString ExpandSimOutputTag(const CString& tag, int modelType, BOOL preserveOrigTags,
                                       BOOL modelInDatabase) = 0;
    virtual CString ExpandSimCodeTag(const CString& tag, int modelType, BOOL preserveOrigTags,
                                     BOOL modelInDatabase) = 0;
    // The extended tag of a short tag; found is set FALSE (and the short tag
    // returned) when the dictionary has no entry.
    virtual CString FindExtendedTag(TagKind kind, const CString& shortTag, BOOL& found) = 0;
    // The short tag of an extended tag; found as above.
    virtual CString FindShortTag(TagKind kind, const CString& extendedTag, BOOL& found) = 0;
    // Adds a pool name to the processor's pool-name list unless the list
    // already holds the same text.
    virtual void AddPoolName(const CString& poolName) = 0;

    // Names of the table reader. A four-letter name beginning with "S" other
    // than "SELL" becomes its extended sales name; any other name is kept.
    virtual CString ExpandSellTag(const CString& tableName) = 0;
    // The extended form of a column key of a table (BOUNDS-style entries).
    virtual CString ExpandBoundsTableEntry(const CString& key, const CString& tableName, BOOL submodelTable,
                                           int modelType, BOOL preserveOrigTags, BOOL modelInDatabase) = 0;
    // The extended form of a row key or row text of a table.
    virtual CString ExpandTableEntry(const CString& key, const CString& tableName, BOOL submodelTable, int modelType,
                                     BOOL preserveOrigTags, BOOL modelInDatabase, BOOL tableInSettingsList) = 0;
    // Adds the aliases of the pools of the VPOOL table just read.
    virtual void AddVpoolAliases(BOOL preserveOrigTags) = 0;

    // Names of the engine's services. The short code of a stream or property
    // name, a new one made and stored for an unknown name; reserved names
    // come back unchanged.
    virtual CString GetStreamAlias(const CString& name, BOOL preserveOrigTags) = 0;
    // The short name ("S" and the submodel's code) of a submodel table.
    virtual CString GetShortSalesName(const CString& name, BOOL preserveOrigTags) = 0;
    // Names of the results export. A matrix row or column name split into
    // its stem and the period and plant codes it carries (empty when none).
    virtual void SplitRowName(int modelType, const CString& name, CString& stem, CString& period, CString& plant) = 0;
    virtual void SplitColumnName(int modelType, const CString& name, CString& stem, CString& period,
                                 CString& plant) = 0;
    // The plant code of a local model's name ("." stays; unknown: empty),
    // the period code of a period's name (unknown: the name) and the period
    // tag of a period code.
    virtual CString LookupPlantCode(const CString& plantName) = 0;
    virtual CString LookupPeriodCode(const CString& periodName) = 0;
    virtual CString LookupPeriodTag(const CString& periodCode) = 0;
};

class CIdentityTagLookup : public IExtendedTagLookup
{
public:
    BOOL IsActive() override { return FALSE; }
    CString ExpandRowTag(int, const CString& shortName) override { return shortName; }
    CString ExpandColumnTag(int, const CString& shortName, BOOL) override { return shortName; }
    CString ExpandSubmodelTableEntry(const CString& name, const CString&, int, BOOL& found) override
    {
        found = FALSE;
        return name;
    }
    CString ExpandColumnKeyword(const CString& name, const CString&, int, BOOL& found) override
    {
        found = FALSE;
        return name;
    }
    CString DecodeRowName(const CString& name, int, BOOL& found) override
    {
        found = FALSE;
        return name;
    }
    CString DecodeColumnName(const CString& name, int, BOOL& found) override
    {
        found = FALSE;
        return name;
    }
    CString ExpandSimInputTag(const CString& tag, int, BOOL, BOOL) override { return tag; }
    CString ExpandSimOutputTag(const CString& tag, int, BOOL, BOOL) override { return tag; }
    CString ExpandSimCodeTag(const CString& tag, int, BOOL, BOOL) override { return tag; }
    CString FindExtendedTag(TagKind, const CString& shortTag, BOOL& found) override
    {
        found = FALSE;
        return shortTag;
    }
    CString FindShortTag(TagKind, const CString& extendedTag, BOOL& found) override
    {
        found = FALSE;
        return extendedTag;
    }
    // Without a processor there is no pool-name list to fill.
    void AddPoolName(const CString&) override {}
    CString ExpandSellTag(const CString& tableName) override { return tableName; }
    CString ExpandBoundsTableEntry(const CString& key, const CString&, BOOL, int, BOOL, BOOL) override { return key; }
    CString ExpandTableEntry(const CString& key, const CString&, BOOL, int, BOOL, BOOL, BOOL) override { return key; }
    // Without a processor there are no alias dictionaries.
    void AddVpoolAliases(BOOL) override {}
    CString GetStreamAlias(const CString& name, BOOL) override { return name; }
    CString GetShortSalesName(const CString& name, BOOL) override { return name; }
    // Without a processor a name carries no codes the processor would know:
    // the stem is the name (the results export then splits by position).
    void SplitRowName(int, const CString& name, CString& stem, CString& period, CString& plant) override
    {
        stem = name;
        period.Empty();
        plant.Empty();
    }
    void SplitColumnName(int, const CString& name, CString& stem, CString& period, CString& plant) override
    {
        stem = name;
        period.Empty();
        plant.Empty();
    }
    CString LookupPlantCode(const CString& plantName) override { return plantName; }
    CString LookupPeriodCode(const CString& periodName) override { return periodName; }
    CString LookupPeriodTag(const CString& periodCode) override { return periodCode; }
};
