// The program's case working state: the raw and assembled case lists, the
// current case, the scenario conditions and the model context the case code
// reads. The application object holds one (CQUOR32App::m_caseState); tests
// make their own.
#pragma once

#include "cases/AssembledCase.h"
#include "cases/CaseRecords.h"
#include "cases/RawCase.h"
#include "platform/afx/Array.h"
#include "platform/afx/StringList.h"

#include <functional>
#include <vector>

class CQUOR32App;
class CQuorModelFile;
class CScenarioExecutionLogic;

// One entry of a global model's MODELS list: the row tag and the local model's name.
struct CCaseLocalModel
{
    CString m_strTag;
    CString m_strName;
};

using CScenarioLogicArray = CAutoDestructArray<CPtrArray, CScenarioExecutionLogic*>;

// A value a case's table names twice (its row, or its column, given again
// with the same value): the case reader keeps the first; the matrix
// generator's case load may name it as invalid data.
struct CCaseDuplicateEntry
{
    int caseNumber = 0;
    CString model, table, row, column;
    CString file, sheet; // the CASE source
};

class CCaseState
{
public:
    CCaseState();
    ~CCaseState();
    CCaseState(const CCaseState&) = delete;
    CCaseState& operator=(const CCaseState&) = delete;

    // --- Model context (not owned).
    CQuorModelFile* m_pModel = nullptr;                // the current model
    std::vector<CQuorModelFile*> m_arrLocalModelFiles; // local models of a global model
    std::vector<CCaseLocalModel> m_arrLocalModels;     // the MODELS list (tag, local model name)
    CStringArray m_arrPeriods;                         // the model's period tags
    int m_nAnalysisMode = 0;                           // the application's m_nAnalysisMode, copied with the context

    // --- Case lists.
    BOOL m_bReadCaseTables = TRUE; // switch of the case machinery
    // A CASE block may be case 0: set only while Generate Global Model Tables
    // reads its case workbook, whose one case is the global case 0.
    BOOL m_bAcceptCaseZero = FALSE;
    // Where set, the bound checks of a table's case changes run on it first:
    // it answers FALSE when it holds no read of the table that the checks
    // can use, and the table is then read for them.
    std::function<BOOL(const CString& table, CRawCaseArray& cases)> m_checkBoundsOnTableRead;
    CRawCaseArray m_arrRawCases;
    // The values named twice in the CASE workbooks of the last read.
    std::vector<CCaseDuplicateEntry> m_duplicateEntries;
    CRawCaseArray m_arrLocalRawCases;
    CAssembledCaseArray m_arrAssembledCases;
    CAssembledCase* m_pCurrentCase = nullptr; // the case being run or served (not owned)
    CArray<int, int> m_arrSelectedCases;
    CInvolvedCaseArray m_arrInvolvedCases;
    BasicCaseInfoList m_matrixGeneratorCases;

    // The MODELS case list: local model names and their default case numbers.
    CStringList m_lstModelsCaseModels;
    CArray<int, int> m_pnModelsCases;

    // Scenario conditions, sorted by case number, then formula.
    CScenarioLogicArray m_aScenarioLogic;

    // The current model's name; empty without a model.
    CString GetModelName() const;
    BOOL IsGlobalModel() const;
    // The current model when the name matches it (ignoring case), else the
    // local model of that name, else null.
    CQuorModelFile* FindModelByName(const CString& strName) const;
    // An integer setting of the current model (0 without a model).
    int GetIntSetting(const char* pszName) const;
    BOOL IsModelInDatabase() const;
};

// The application's case state, made on first use; its model context (the
// current model, the local models and the periods) is taken from the
// application on every call.
CCaseState& GetCaseState(CQUOR32App& app);
// The running program's case state (that of its one application object).
CCaseState& GetCaseState();
void RefreshCaseContext(CQUOR32App& app, CCaseState& state);
