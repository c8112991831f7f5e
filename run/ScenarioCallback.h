// The object through which the outside scenario tool calls back into the
// application while it runs: it asks for the scenario file name, the case
// list and the input tables (optionally as one case changes them), has a
// case-selection formula checked, and sends the scenario cases it generated.
// The application holds exactly one (GetSetCallbackTarget); a tool
// implementation (run/ScenarioToolBridge.h) calls it.
#pragma once

#include "cases/AssembledCase.h"
#include "cases/RawCase.h"
#include "platform/afx/String.h"
#include "platform/afx/StringList.h"
#include "platform/afx/Types.h"

#include <vector>

// An alternative tag the tool sent: the ALTTAGS row and its text.
struct CAltTag
{
    CString m_strTag;
    CString m_strAltText;
};

// The tags and texts of ALTTAGS, BUY or SELL rows the tool sent, in order.
struct CAltTagPairs
{
    std::vector<CString> tags;
    std::vector<CString> texts;
    bool HasTag(const CString& tag) const;
    void Add(const CString& tag, const CString& text)
    {
        tags.push_back(tag);
        texts.push_back(text);
    }
};

class CSetCallbackCmdTarget
{
public:
    // ---- The tool's calls ----

    // "FileName": the model's SetFile as a path in the model folder (empty
    // when not set). Any other request first selects the case whose changes
    // the tables show (none below 1; an unknown case number leaves the
    // document and the current case as they were), then answers
    // "Properties" with the property document, else the table document.
    void GetData(const CString& request, int caseNumber, CString& document);
    // The assembled cases: number and escaped description.
    void GetCases(CString& document);
    // "Run": the generated cases replace the application's, and the SET raw
    // case and alternative-tag workbooks are written. "Generate": the trace
    // file and all SET workbooks are written and opened; the application's
    // cases stay. Any other command: warning "Unrecognized command: ...".
    void SendData(const CString& command, const CString& xml);
    // The formula's check text (success, or the error and its position).
    void CheckFormula(const CString& formula, CString& checkText);

    // ---- Purchases and sales with a volume ----

    // Tags of BUY, then SELL rows whose VOL cell holds a value, in row order.
    BOOL CollectVolumeTags();
    BOOL HasVolumeTag(const CString& tag) const;

    // The nearest ancestor of the node that has a generated case; -1 when none.
    static int FindParentCaseNumber(int node, const CRawCaseArray& rawCases, const CAssembledCaseArray& cases);

    // ---- What the tool's cases leave on disk (model folder) ----

    // "SET RAW CASES - " and the scenario file's title; the path, also when
    // the workbook could not be created.
    CString WriteSetRawCaseTable(const CString& scenarioFile, const CRawCaseArray& rawCases);
    // "SET ASSEMBLED CASES - " and the title.
    CString WriteSetAssembledCaseTable(const CString& scenarioFile, const CAssembledCaseArray& cases);
    // SET_ALTTAGS, SET_BUY_ALTTAGS and SET_SELL_ALTTAGS; their sheet names go
    // to the scenario request. May add the cases' ALTTAGS texts to `altTags`.
    void WriteSetAltTagsTables(const CAssembledCaseArray& cases, CAltTagPairs& altTags, const CAltTagPairs& buy,
                               const CAltTagPairs& sell, const std::vector<CAltTag>& alternatives);
    // RawSetCaseChanges.txt, a readable trace of what was received and
    // generated; its path.
    CString WriteRawSetCaseChanges(int baseCase, const CRawCaseArray& rawCases, const CAssembledCaseArray& cases);

private:
    CStringList m_listVolumeTags{10};
};

CSetCallbackCmdTarget& GetSetCallbackTarget();
