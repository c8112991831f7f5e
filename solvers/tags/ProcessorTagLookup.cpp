/*
 * Connects the IExtendedTagLookup interface to the application's tag processor. Most calls pass
 * straight through to the processor, fetched anew on each call. The work done here is choosing a
 * dictionary for a kind of tag, in FindExtendedTag and FindShortTag, and deciding in
 * ExpandTableEntry whether a table's rows go through the general prefix rules. That decision must
 * agree with the order of the rules in ShortenTableRowName.
 */
#include "solvers/tags/ProcessorTagLookup.h"

#include "appcore/AppSession.h"
#include "appcore/QUOR32App.h"
#include "model/QuorModelFile.h"
#include "solvers/SolverSupport.h"
#include "solvers/tags/ExtendedTagProcessor.h"

#include <string>
#include <unordered_set>

namespace
{
// The dictionary a kind of short tag lives in.
const CTagDictionary& DictionaryOf(const CExtendedTagProcessor& p, TagKind kind)
{
    // Sales tags share the submodel dictionary. Streams, units and any kind without a case of its
    // own end in ThreeCharTags, so a new TagKind needs a case here unless its tags live there. The
    // result refers into the processor and is valid no longer than the processor is.
    switch (kind)
    {
    case TagKind::Sales:
    case TagKind::Submodel: return p.Submodels;
    case TagKind::Mode: return p.Modes;
    case TagKind::Plant: return p.Plants;
    case TagKind::Market: return p.Markets;
    case TagKind::Period: return p.Periods;
    case TagKind::NonPeriod: return p.NonPeriods;
    case TagKind::TwoCharOther: return p.TwoCharOthers;
    case TagKind::CrudeCut: return p.TwoCharCrdCuts;
    case TagKind::CrudeUnit: return p.TwoCharCrudeUnits;
    case TagKind::Stream:
    case TagKind::Unit:
    default: return p.ThreeCharTags;
    }
}
} // namespace

CExtendedTagProcessor& GetTagProcessor(CQUOR32App& app)
{
    return MadeOnFirstUse(app.m_tagProcessor);
}

CExtendedTagProcessor& GetTagProcessor()
{
    // Reaches the holder through the session, for callers that have no application object to pass.
    return MadeOnFirstUse(AppSession().TagProcessorHolder());
}

BOOL CProcessorTagLookup::IsActive()
{
    const CQuorModelFile* model = AppSession().Model();
    // No model loaded reads as inactive. The setting is read on each call, so a change of model or
    // setting takes effect at once.
    return model && model->m_settings.m_UseExtendedTagsOn.GetValue() != 0 ? TRUE : FALSE;
}

CString CProcessorTagLookup::ExpandRowTag(int modelType, const CString& shortName)
{
    return GetTagProcessor().ExpandRowTag(modelType, shortName, TRUE);
}

CString CProcessorTagLookup::ExpandColumnTag(int modelType, const CString& shortName, BOOL splitSubmodelCode)
{
    return GetTagProcessor().ExpandColumnTag(modelType, shortName, splitSubmodelCode, TRUE);
}

CString CProcessorTagLookup::ExpandSubmodelTableEntry(const CString& name, const CString& tableName, int modelType,
                                                      BOOL& found)
{
    return GetTagProcessor().ExpandSubmodelTableEntry(name, tableName, modelType, found);
}

CString CProcessorTagLookup::ExpandColumnKeyword(const CString& name, const CString& tableName, int modelType,
                                                 BOOL& found)
{
    return GetTagProcessor().ExpandColumnKeyword(name, tableName, modelType, found);
}

CString CProcessorTagLookup::DecodeRowName(const CString& name, int modelType, BOOL& found)
{
    return GetTagProcessor().DecodeRowName(name, modelType, found);
}

CString CProcessorTagLookup::DecodeColumnName(const CString& name, int modelType, BOOL& found)
{
    return GetTagProcessor().DecodeColumnName(name, modelType, found);
}

CString CProcessorTagLookup::ExpandSimInputTag(const CString& tag, int modelType, BOOL preserve, BOOL inDatabase)
{
    return GetTagProcessor().ExpandSimInputTag(tag, modelType, preserve, inDatabase);
}

CString CProcessorTagLookup::ExpandSimOutputTag(const CString& tag, int modelType, BOOL preserve, BOOL inDatabase)
{
    return GetTagProcessor().ExpandSimOutputTag(tag, modelType, preserve, inDatabase);
}

CString CProcessorTagLookup::ExpandSimCodeTag(const CString& tag, int modelType, BOOL preserve, BOOL inDatabase)
{
    return GetTagProcessor().ExpandSimCodeTag(tag, modelType, preserve, inDatabase);
}

CString CProcessorTagLookup::FindExtendedTag(TagKind kind, const CString& shortTag, BOOL& found)
{
    CExtendedTagProcessor& p = GetTagProcessor();
    // Streams go through the processor's own search instead of the plain dictionary search below.
    if (kind == TagKind::Stream)
        return p.FindStreamAlias(shortTag, found);
    // An empty tag comes back as it is and found keeps the value it had before the call, so a
    // caller that reads found sets it first.
    if (shortTag.IsEmpty())
        return shortTag;
    const CTagAlias* entry = DictionaryOf(p, kind).FindFirstWithShortTag(shortTag);
    found = entry ? TRUE : FALSE;
    // With no entry the short tag itself is returned; only found tells that apart from a long name
    // equal to its tag.
    return entry ? entry->ExtendedTag : shortTag;
}

CString CProcessorTagLookup::FindShortTag(TagKind kind, const CString& extendedTag, BOOL& found)
{
    // Streams get no special path in this direction: they are looked up in ThreeCharTags like
    // units. An unknown name is returned unchanged with found FALSE.
    const CTagAlias* entry = DictionaryOf(GetTagProcessor(), kind).FindExtended(extendedTag);
    found = entry ? TRUE : FALSE;
    return entry ? entry->ShortTag : extendedTag;
}

void CProcessorTagLookup::AddPoolName(const CString& poolName)
{
    GetTagProcessor().AddVpoolName(poolName);
}

CString CProcessorTagLookup::ExpandSellTag(const CString& tableName)
{
    // The table name is treated as a submodel name, so the answer comes from the submodel look-up.
    return GetTagProcessor().ExpandSubmodelName(tableName);
}

CString CProcessorTagLookup::ExpandBoundsTableEntry(const CString& key, const CString& tableName, BOOL submodelTable,
                                                    int modelType, BOOL preserveOrigTags, BOOL)
{
    // The result is the short form, made by the column header rules, although the method is called
    // Expand. The unnamed last flag has no influence on it.
    return GetTagProcessor().ShortenTableColumnName(key, tableName, submodelTable, modelType, preserveOrigTags);
}

namespace
{

// Tables whose row names have a rule of their own (matrix column names in
// BOUNDS, MIP and RATIO, the ROWS prefixes, the pool and display tables...).
// Every table of a standard model's file counts as listed, so the in-list
// flag alone would send these through the prefix rules, where a BOUNDS row
// such as "S:CAT CRACKER:DISTILLATE MODE" would reach the engine unshortened.
bool HasOwnRowRule(const CString& tableName)
{
    // Built once, on the first call. Each name here has its rule below the prefix-dispatch test in
    // ShortenTableRowName; a rule added below that test needs its table listed here too, or a
    // listed table will not reach it.
    static const std::unordered_set<std::string> kTables = {
        "PROPRNG",  "ROWS",     "BOUNDS",   "MIP",     "RATIO",    "PGUESS",   "PDIST",    "PSPAN",
        "NONLIN",   "UPOOL",    "VPOOL",    "PROCLIM", "GASES",    "BLNGASES", "RWGRPBLN", "BLNMIP",
        "RWGRPSTR", "RWGRPUNT", "DISPLAY",  "PARAOBJ", "SOLNKPIS", "ATMDISTL", "MICROCUT", "NCRDCUTS",
        "NCUTPOOL", "NCRDROWS", "VACDISTL", "TESTRUN", "DINV"};
    return kTables.count(tableName.str()) != 0;
}

} // namespace

CString CProcessorTagLookup::ExpandTableEntry(const CString& key, const CString& tableName, BOOL submodelTable,
                                              int modelType, BOOL preserveOrigTags, BOOL, BOOL tableInSettingsList)
{
    // The in-list flag is the prefix-dispatch flag, except for the tables
    // that have their own rule.
    if (!m_ownRuleKnown || m_ownRuleTable != tableName.str())
    {
        // The name and the answer are stored together and reused while rows of the same table keep
        // coming. The known flag is needed because a new object holds an empty table name, which
        // would otherwise match an empty argument.
        m_ownRuleTable = tableName.str();
        m_ownRule = HasOwnRowRule(tableName);
        m_ownRuleKnown = true;
    }
    // Example: BOUNDS with the in-list flag TRUE has a rule of its own, so FALSE is passed and its
    // rows reach the BOUNDS rule. A listed table that is not in the set passes TRUE.
    const BOOL prefixDispatch = tableInSettingsList && !m_ownRule ? TRUE : FALSE;
    CExtendedTagProcessor& processor = GetTagProcessor();
    return processor.ShortenTableRowName(key, tableName, submodelTable, modelType, preserveOrigTags, prefixDispatch);
}

void CProcessorTagLookup::AddVpoolAliases(BOOL preserveOrigTags)
{
    GetTagProcessor().AddVpoolTagAliases(preserveOrigTags);
}

CString CProcessorTagLookup::GetStreamAlias(const CString& name, BOOL preserveOrigTags)
{
    return GetTagProcessor().GetStreamAlias(name, preserveOrigTags);
}

CString CProcessorTagLookup::GetShortSalesName(const CString& name, BOOL preserveOrigTags)
{
    return GetTagProcessor().GetShortSalesName(name, preserveOrigTags);
}

void CProcessorTagLookup::SplitRowName(int modelType, const CString& name, CString& stem, CString& period,
                                       CString& plant)
{
    GetTagProcessor().SplitRowName(modelType, name, stem, period, plant);
}

void CProcessorTagLookup::SplitColumnName(int modelType, const CString& name, CString& stem, CString& period,
                                          CString& plant)
{
    GetTagProcessor().SplitColumnTag(modelType, name, stem, period, plant);
}

CString CProcessorTagLookup::LookupPlantCode(const CString& plantName)
{
    // Plants and periods use different processor look-ups here, LookupAlias and LookupAliasOrSelf,
    // so the two methods are not interchangeable.
    return GetTagProcessor().LookupAlias(plantName);
}

CString CProcessorTagLookup::LookupPeriodCode(const CString& periodName)
{
    return GetTagProcessor().LookupAliasOrSelf(periodName);
}

CString CProcessorTagLookup::LookupPeriodTag(const CString& periodCode)
{
    return GetTagProcessor().LookupPeriodTag(periodCode);
}
