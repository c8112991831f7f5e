// The extended-tag processor: the two-way mapping between the long names a
// model may use (extended tags, up to 20 characters, parts joined by ":") and
// the short codes of the engine's 8-character matrix names, for one run.
#pragma once

#include "host/ExtendedTagNames.h"
#include "platform/afx/String.h"
#include "platform/afx/StringArray.h"
#include "platform/afx/StringList.h"
#include "platform/afx/Types.h"
#include "solvers/tags/TagDictionary.h"

#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

// Thrown when a code space has no free code left for a long name (or a pool
// number or cut type is out of range). The run ends with its message, which
// names the long name left without a code.
class CTagCodeSpaceExhausted : public std::runtime_error
{
public:
    explicit CTagCodeSpaceExhausted(const std::string& message) : std::runtime_error(message) {}
};

// One crude cut as the crude-cut aliases need it: the cut name, its cut type
// (-1 when none) and the pool numbers (1 to 36) of the crude units.
struct CCrudeCutAliasRecord
{
    CString name;
    int cutType = -1;
    std::vector<int> pools;
};

class CExtendedTagProcessor
{
public:
    CExtendedTagProcessor();
    CExtendedTagProcessor(const CExtendedTagProcessor&) = delete;
    CExtendedTagProcessor& operator=(const CExtendedTagProcessor&) = delete;

    // ---- State ----
    // Counters to their start values, every dictionary and the pool-name list
    // emptied, the reserved names refilled.
    void Reset();
    // Reset before the dictionaries are filled for a run; answers TRUE.
    BOOL SortAliasDictionaries();
    // Builds the short-tag-sorted copies of the first seven dictionaries
    // (after each matrix generation); the Lookup operations read them.
    void SortDictionaries();

    // ---- Filling (run preparation, in this order) ----
    void AddPeriodAliases(const CStringArray& periodNames, BOOL keepShortNames);
    void GenerateAliases(const std::vector<CCrudeCutAliasRecord>& cuts, const CString& poolChars, BOOL keepShortNames);
    // Crude-unit columns of CRDCUTS ("unit:code").
    void AddPrefixedCodeAliases(const CStringArray& crudeUnitColumns, BOOL keepShortNames);
    // Crudes of a model kept in the model database: codes DAZ, DBZ ... ZZZ.
    void AddThreeLetterNames(const CStringArray& names, BOOL keepShortNames);
    // The VPOOL pools: a stream code each and "LC_" names in lower case.
    void AddVpoolTagAliases(BOOL keepShortNames);
    // Adds a VPOOL stream name to the pool-name list (not "B:..", "S:..",
    // "SELL", nor a name already listed).
    void AddVpoolName(const CString& name);

    // ---- Code making (find or add) ----
    // nameHash: the name's HashTag when the caller has made it.
    CString MakeThreeLetterTag(const CString& name, int& counter, CTagDictionary& dictionary, BOOL keepShortNames,
                               const std::size_t* nameHash = nullptr);
    CString MakeCrudeCutTag(const CString& name, BOOL keepShortNames);
    CString GetStreamAlias(const CString& name, BOOL keepShortNames);
    // "S" + the submodel's three-letter code.
    CString GetShortSalesName(const CString& name, BOOL keepShortNames);
    CString GetPlantTag(const CString& name, BOOL keepShortNames);
    CString GetMarketTag(const CString& name, BOOL keepShortNames);
    CString GetModeTag(const CString& name, BOOL keepShortNames);
    CString GetNonPeriodTag(const CString& name, BOOL keepShortNames);
    CString GetTwoCharOtherTag(const CString& name, BOOL keepShortNames);
    // The crude unit's two-letter code followed by the character.
    CString MakeCrudeUnitTag(const CString& name, char character, BOOL keepShortNames);

    // ---- Look-ups by long name, adding nothing ----
    CString LookupAlias(const CString& plantName) const;        // plant code; "." stays; unknown: empty
    CString LookupAliasOrSelf(const CString& periodName) const; // period code; unknown: the name
    CString FindShortSubmodelName(const CString& name) const;
    CString ExpandSubmodelName(const CString& name) const;
    BOOL IsPeriodName(const CString& name) const;
    BOOL IsCutName(const CString& name) const;
    BOOL IsKnownMaterial(const CString& name) const;

    // ---- Look-ups by short code with found flags (linear, before sorting) ----
    CString FindStreamAlias(const CString& code, BOOL& found) const;
    CString FindStreamOrSalesAlias(const CString& code, BOOL& found) const;
    CString FindMarketAlias(const CString& code, BOOL& found) const;
    CString FindModeAlias(const CString& code, BOOL& found) const;
    CString FindPeriodAlias(const CString& code, BOOL& found) const;
    CString FindPlantAlias(const CString& code, BOOL& found) const;
    CString FindTwoCharOtherAlias(const CString& code, BOOL& found) const;

    // ---- Look-ups by short code in the sorted copies ----
    CString LookupSortedAlias(const CString& code) const;
    CString LookupModeTag(const CString& code) const;
    CString LookupPlantTag(const CString& code) const;
    CString LookupMarketTag(const CString& code) const;
    CString LookupPeriodTag(const CString& code) const;
    CString LookupSubmodelOrStreamTag(const CString& code) const;

    // ---- Matrix names to extended tags ----
    CString ExpandColumnTag(int modelType, const CString& name, BOOL splitSubmodelCode, BOOL expand);
    CString ExpandRowTag(int modelType, const CString& name, BOOL expand);
    void SplitColumnTag(int modelType, const CString& name, CString& stem, CString& period, CString& plant);
    void SplitRowName(int modelType, const CString& name, CString& stem, CString& period, CString& plant);

    // ---- Table entries to short names ----
    CString ShortenTableColumnName(const CString& entry, const CString& tableName, BOOL submodelTable, int modelType,
                                   BOOL keepShortNames);
    CString ShortenTableRowName(const CString& entry, const CString& tableName, BOOL submodelTable, int modelType,
                                BOOL keepShortNames, BOOL prefixDispatch);
    CString ShortPeriodPlantSuffix(int modelType, const CString& x, const CString& y, BOOL keepShortNames);

    // ---- Decoding with found flags ----
    CString DecodeColumnName(const CString& name, int modelType, BOOL& found) const;
    CString DecodeRowName(const CString& name, int modelType, BOOL& found) const;
    CString DecodeNameTail(int modelType, const CString& tail, BOOL& found) const;
    CString ExpandColumnKeyword(const CString& name, const CString& tableName, int modelType, BOOL& found) const;
    CString ExpandSubmodelTableEntry(const CString& name, const CString& tableName, int modelType, BOOL& found) const;

    // ---- Simulation exchange tags to short names ----
    CString ExpandSimInputTag(const CString& tag, int modelType, BOOL keepShortNames, BOOL modelInDatabase);
    CString ExpandSimCodeTag(const CString& tag, int modelType, BOOL keepShortNames, BOOL modelInDatabase);
    CString ExpandSimOutputTag(const CString& tag, int modelType, BOOL keepShortNames, BOOL modelInDatabase);

    // ---- Extended-tag copies of matrix files ----
    // The copy is written beside the source with "ExtendedTag" before its
    // file title; FALSE (nothing written) when the source does not exist.
    BOOL WriteExtendedTagMps(const CString& sourcePath, int modelType);
    BOOL WriteExtendedTagNexf(const CString& sourcePath, int modelType, const CStringList& qVariables);
    static CString ExtendedTagFilePath(const CString& sourcePath);

    // ---- Members ----
    int ModeTagCreationIndex = 0;
    int ThreeCharTagCreationIndex = 0;
    int PlantTagCreationIndex = 0;
    int MarketTagCreationIndex = 0;
    int SubmodelTagCreationIndex = 12168;
    int CrudeCutTagCreationIndex = 0;
    int CrudeUnitTagCreationIndex = 52;
    int NonPeriodTagCreationIndex = 0;
    int TwoCharOtherTagCreationIndex = 0;

    // What the last ExpandColumnTag or ExpandRowTag left behind.
    CString ResolvedLeft;
    CString ResolvedMode;
    CString ResolvedPlant;
    CString ResolvedMarket;
    CString ResolvedPeriod;
    CString AccessDatabaseFilePath;

    CTagDictionary Modes;
    CTagDictionary Plants;
    CTagDictionary Markets;
    CTagDictionary Periods;
    CTagDictionary ThreeCharTags;
    CTagDictionary Submodels;
    CTagDictionary NonPeriods;
    CTagDictionary TwoCharOthers;
    CTagDictionary TwoCharCrdCuts;
    CTagDictionary TwoCharCrudeUnits;

    CStringList VpoolTags{10};
    CStringList ReservedNames{10};

    BOOL IsReservedName(const CString& name) const;

private:
    // ReservedNames as a set, for the look-up every material name makes.
    std::unordered_set<std::string> m_reservedSet;
    int m_reservedMaxLength = 0; // the longest reserved name
    // The reserved names of three capital letters by their place in the
    // three-letter code space (ThreeLetters), so that making a code tests
    // each candidate without building its text first.
    std::vector<bool> m_reservedThreeLetterCode;

    // The rule of the first tables ShortenTableRowName tells apart, for the
    // table named last (it depends on the name alone).
    enum class LeadingRowRule
    {
        None,              // another table: the whole dispatch
        Submodels,         // SUBMODS
        GroupsOrTags,      // GROUPS, LOCTAGS
        PurchasesAndSales, // BLNPROP, BUY, SELL
        Material,          // one material name per row
    };
    LeadingRowRule LeadingRuleOf(const CString& table);
    std::string m_leadingRuleTable;
    LeadingRowRule m_leadingRule = LeadingRowRule::None;

    // Code of a counter as three or two letters.
    static CString ThreeLetters(int k);
    static CString TwoLetters(int k);
    // One-character codes: first + counter, never past '~'; codes in use skipped.
    CString OneCharacterTag(const CString& name, int& counter, char first, CTagDictionary& dictionary,
                            BOOL keepShortNames, BOOL skipUnderscore, const char* kind);
    void RegisterThreeChar(const CString& extendedTag, const CString& code);

    // Conversions of the expansion (decode or raw).
    CString Material(const CString& code, BOOL expand) const;
    CString SubmodelOrMaterial(const CString& code, BOOL expand) const;
    CString PlantPart(const CString& code, BOOL expand);
    CString MarketPart(const CString& code, BOOL expand);
    CString ModePart(const CString& code, BOOL expand);
    CString PeriodPart(const CString& code, BOOL expand);
    CString ExpandPeriodPlantSuffix(int modelType, const CString& name, BOOL expand);
    CString ExpandQForm(int modelType, const CString& name, BOOL expand, BOOL row);

    // Row-name rules of the table groups.
    CString ShortenRowsTableRow(const CString* f, int modelType, BOOL keep);
    CString ShortenPrefixDispatchRow(const CString* f, BOOL keep);
    CString ShortenSubmodelTableRow(const CString* f, BOOL keep);
    CString ShortenDisplayRow(const CString* f, int modelType, BOOL keep, BOOL solutionKpis);
    CString ShortenRowsTableColumn(const CString* f, int modelType, BOOL keep);
    CString ShortenPRow(const CString* f, BOOL keep);

    CString DecodeAssayEntry(const CString& name, BOOL& found) const;
    CString DecodeBlnspecEntry(const CString& name, int modelType, BOOL& found) const;
};

// Splits text at ":" into six fields (further fields dropped); TRUE when the
// text held at least one ":".
BOOL SplitColonFields(const CString& text, CString& f1, CString& f2, CString& f3, CString& f4, CString& f5,
                      CString& f6);
