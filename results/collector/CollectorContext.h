// What every step of the solution collector works with: the solution and its
// case, the export (table cache, run log), the model being collected with its
// settings, its node and primal solution, the tables.map header, the results
// made so far, the tag look-ups and the host messages.
#pragma once

#include "formats/TableMapSummary.h"
#include "results/collector/CollectedSolution.h"

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <memory>
#include <vector>

class CDbCase;
class CDbNode;
class CDbPeriod;
class CDbPrimal;
class CDbPrimalNode;
class CDbPrimalPeriod;
class CDbSolution;
class CModelSettingValues;
class CResultsContext;
class CQuorModelFile;
class CTableFilTable;

namespace collector
{

// One real period of the case as a builder's period loop sees it.
struct CCollectedPeriodVisit
{
    CDbPrimalPeriod& primal;
    CDbPeriod& period;
    CCollectedPeriod& results;
    // The marginal divisor: the period's Days in a multi-period case (when
    // not 0), else 1.
    double divisor;
};

// A column's money per unit in a period, the period's own total before its
// present-value factor: its coefficient in the period's money row, or its
// coefficient in the objective taken back from the factor. The economic
// summary's lines are such totals in every kind of model, so that weighed by
// the factors they add up to the objective.
double PeriodMoney(const CDbPrimal& column, const CDbPeriod& period);

class CCollectorContext
{
public:
    CCollectorContext(CDbSolution& solution, CResultsContext& exp, CCollectedSolution& results,
                      CQuorModelFile& modelFile, bool bGlobal, bool bLocal, const CString& strShortName,
                      const CString& strName);

    // --- The step log.

    // Writes "...<name>\n" to the export's run log and remembers the step, so
    // that a failure inside it can be placed.
    void Step(const CString& strName);
    // The export's run log line as it stands (no dots added).
    void Log(const CString& strLine);
    const CString& CurrentStep() const { return m_strStep; }
    // The text on the status display's first pane.
    void PostStatusText(const CString& strText);
    // A run message for the host (severity 0 a plain line, 1 a warning).
    void HostMessage(const CString& strText, int nSeverity);

    // --- Settings.

    // The settings of the model being collected, and those of the export's main model.
    const CModelSettingValues& Settings() const;
    const CModelSettingValues& MainSettings() const;
    CQuorModelFile& ModelFile() const { return m_modelFile; }
    CQuorModelFile& MainModelFile() const;
    // The model settings' model type is periodic (1 or 3).
    bool IsPeriodic() const;
    // The main settings' model type is periodic (1 or 3): the period loops
    // then skip the primal period named ".".
    bool MainIsPeriodic() const;
    bool ExtendedTags() const;

    // --- Tables and tags.

    // Reads a table of the engine's table cache of the model (or of pFrom);
    // with bReport a table missing from the table map is reported.
    bool ReadTable(const CString& strTable, CTableFilTable& table, bool bReport, CQuorModelFile* pFrom = nullptr) const;
    // The reported tag of a stream or quality name: its extended tag when
    // extended tags are in use, else the name.
    CString StreamAlias(const CString& strName) const;
    // A stream of the model being collected (not added): tag, local and
    // domain tag are the tag; liquid conversion 0, volume unit 1, weight
    // unit 0.
    std::unique_ptr<::CDbStream> NewStream(long nId, const CString& strTag) const;

    // --- The case and its periods.

    CDbCase& Case() const;
    // 1 when the case's periods come from the period table (index 0 is the
    // all-periods entry "."), else 0.
    int MultiPeriodFlag() const;
    double Divisor(const CDbPeriod& period) const;
    // The case's real periods, in list order.
    std::vector<CDbPeriod*> RealPeriods() const;
    // The primal periods of the node in list order matched to their case
    // periods; with bSkipDot the primal period "." is left out when the main
    // model is periodic. Primal periods without a case period are skipped.
    std::vector<CCollectedPeriodVisit> Periods(CDbPrimalNode& node, bool bSkipDot) const;
    CCollectedPeriod& Results(CDbPeriod& period) const { return m_results.Period(period); }

    // --- Primal solution look-ups (exact names).

    CDbPrimalNode* FindPrimalNode(const CString& strName) const;
    static CDbPrimal* FindColumn(const CDbPrimalPeriod& period, const CString& strName);
    static CDbPrimal* FindRow(const CDbPrimalPeriod& period, const CString& strName);

    CDbSolution& m_solution;
    CResultsContext& m_export;
    CCollectedSolution& m_results;
    CQuorModelFile& m_modelFile;
    const bool m_bGlobal;
    const bool m_bLocal;
    const CString m_strShortName;
    const CString m_strName;

    // Made by the collection sequence.
    CCollectedModel* m_pModel = nullptr;
    CDbNode* m_pNode = nullptr;
    CDbPrimalNode* m_pPrimal = nullptr;
    TableCacheFacts m_header;

private:
    CString m_strStep;
};

// The row's text (cut to nMax characters; 0: whole) when the table carries
// texts, else empty.
CString RowText(const CTableFilTable& table, int nRow, int nMax = 0);
bool HasRowTexts(const CTableFilTable& table);

} // namespace collector
