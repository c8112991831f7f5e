// One case after assembly: the case the run, the reports and the engine host
// services look up, into which the modification builder merges the changes
// of the case and of the cases it modifies.
#pragma once

#include "cases/CaseSetting.h"
#include "cases/CaseTable.h"
#include "platform/afx/Array.h"

class CAssembledCase : public CObject
{
public:
    // Key form for look-ups.
    CAssembledCase(int nCase, const CString& strModel);
    CAssembledCase(int nCase, int nSourceCase, const CString& strModel, const CString& strName);
    CAssembledCase(const CAssembledCase&) = delete;
    CAssembledCase& operator=(const CAssembledCase&) = delete;

    bool operator<(const CAssembledCase& o) const
    {
        return m_nCase < o.m_nCase || (m_nCase == o.m_nCase && m_strModel.Compare(o.m_strModel) < 0);
    }
    bool operator==(const CAssembledCase& o) const { return m_nCase == o.m_nCase && m_strModel == o.m_strModel; }

    CString GetCaseNumberText() const;
    CString GetNumberText() const { return GetCaseNumberText(); }
    // TRUE when the name is the text of "Empty Case" (string 15607).
    BOOL IsEmptyCase() const;
    BOOL HasPeriod() const { return m_chPeriod != ' ' && m_chPeriod != 0; }

    // The first reason that holds is appended: GENERATE, EXPERT, a setting
    // other than NOTE..., a table that needs generation; else m_bFlagA.
    BOOL NeedsGeneration(BOOL bGlobalModel, BOOL bExtendedTags, CStringArray& reasons) const;
    BOOL CollectRegenerationReasons(BOOL bGlobalModel, BOOL bExtendedTags, CStringArray& reasons) const
    {
        return NeedsGeneration(bGlobalModel, bExtendedTags, reasons);
    }
    // Moves values of the named submodel tables into the case's ROWS table
    // (period-aware twin of the raw case's move).
    BOOL ApplySubmodelTables(const CStringArray& submodelTables, CString& strMessage);

    int m_nReserved1 = -1; // parent case of a scenario case
    int m_nReserved2 = -1;
    int m_nModifies = -1;
    int m_nCase;
    int m_nSourceCase = -1;
    int m_nLoadSol = -1;
    int m_nLoadXlp = -1;
    int m_nSaveSol = -1;
    int m_nSaveXlp = -1;
    BYTE m_bFlagA = 0; // needs a new matrix (matrix generator's list)
    BYTE m_bFlagB = 0; // modifications built
    BYTE m_bFlagC = 0; // local-model case made from a link
    BYTE m_bIgnore = 0;
    BYTE m_bExpert = 0;
    BYTE m_bGenerate = 0;
    BYTE m_bFbr = 0;
    char m_chPeriod = ' ';
    CString m_strName;
    CString m_strModel;
    CString m_strText1;          // scenario: node type
    CArray<int, int> m_arrInts1; // MODIFIES ancestors, nearest first
    CArray<int, int> m_arrInts2; // scenario: sibling cases
    CStringArray m_arrStrings1;
    CStringArray m_arrStrings2; // reasons for a new matrix generation
    CCaseTableArray m_arrTables;
    CCaseSettingArray m_arrSettings;
    CString m_strText2; // scenario: formula tolerance
    CString m_strText3; // scenario: condition formula
    CString m_strText4;
    int m_nReserved3 = -1;
};

using CAssembledCaseArray = CAutoDestructArray<CPtrArray, CAssembledCase*>;

// Binary search of (case, model) in the sorted array; null when none.
CAssembledCase* FindAssembledCase(const CAssembledCaseArray& cases, int nCase, const CString& strModel);
// Removes and deletes the case (case, model); 1 when found, 0 otherwise.
int RemoveAssembledCase(CAssembledCaseArray& cases, int nCase, const CString& strModel);
