// One case as a reader produced it, before its MODIFIES chain is resolved,
// and the link of a global case to the case of a local model that runs in it.
#pragma once

#include "cases/CaseSetting.h"
#include "cases/CaseTable.h"
#include "platform/afx/Array.h"

class CQuorModelFile;

// Which case of a local model runs inside a global case. Compared by global
// case, then model name.
class CLocalModelCaseModify : public CObject
{
public:
    CLocalModelCaseModify(const CString& strModel, int nGlobalCase, int nLocalCase)
        : m_strModel(strModel), m_nGlobalCase(nGlobalCase), m_nLocalCase(nLocalCase)
    {
    }
    bool operator<(const CLocalModelCaseModify& o) const;
    bool operator==(const CLocalModelCaseModify& o) const
    {
        return m_nGlobalCase == o.m_nGlobalCase && m_strModel == o.m_strModel;
    }

    CString m_strModel;
    int m_nGlobalCase;
    int m_nLocalCase;
};

using CLocalModifyArray = CAutoDestructArray<CPtrArray, CLocalModelCaseModify*>;

class CRawCase : public CObject
{
public:
    // Key form: number and model; every other number -1, flags 0, no period.
    CRawCase(int nCase, const CString& strModel);
    CRawCase(int nCase, const CString& strModel, const CString& strName);
    CRawCase(const CRawCase&) = delete;
    CRawCase& operator=(const CRawCase&) = delete;

    bool operator<(const CRawCase& o) const
    {
        return m_nCase < o.m_nCase || (m_nCase == o.m_nCase && m_strModel.Compare(o.m_strModel) < 0);
    }
    bool operator==(const CRawCase& o) const { return m_nCase == o.m_nCase && m_strModel == o.m_strModel; }

    CString GetCaseNumberText() const;
    CString GetNumberText() const { return GetCaseNumberText(); }
    CString GetModifiesText() const;
    BOOL HasPeriod() const { return m_chPeriod != ' ' && m_chPeriod != 0; }

    // Appends the period code to the period-dependent keys of the case's tables.
    void ApplyPeriodCode();
    void AppendPeriodToKeys() { ApplyPeriodCode(); }
    // Adds the missing opposite bound to MIN and MAX entries of every table but ROWS.
    void AddBoundPartners();
    void CompleteCaseBounds() { AddBoundPartners(); }
    // Moves values of the named submodel tables into the case's ROWS table.
    // FALSE (after the conflict warning) when a ROWS entry exists already.
    BOOL MoveSubmodelEntriesToRows(const CStringArray& submodelTables, CString& strMessage);

    int m_nCase;
    int m_nModifiesGiven = -1;
    int m_nReserved1 = -1;
    int m_nModifies = -1;
    int m_nLoadSol = -1;
    int m_nLoadXlp = -1;
    int m_nSaveSol = -1;
    int m_nSaveXlp = -1;
    BYTE m_bIgnore = 0;
    BYTE m_bExpert = 0;
    BYTE m_bGenerate = 0;
    BYTE m_bFlag4 = 0;
    BYTE m_bFbr = 0;
    CString m_strText1; // scenario node: formula tolerance
    CString m_strText2; // scenario node: condition formula
    char m_chPeriod = ' ';
    CString m_strName;
    CString m_strModel;
    CString m_strText3; // scenario node: node type
    CArray<int, int> m_arrInts;
    CStringArray m_arrStrings; // reasons for a new matrix generation
    CCaseTableArray m_arrTables;
    CCaseSettingArray m_arrSettings;
    CLocalModifyArray m_arrLocalModifies;
};

using CRawCaseArray = CAutoDestructArray<CPtrArray, CRawCase*>;

// The raw case (case, model) of the array, by a linear search (the array need not be sorted).
CRawCase* FindRawCase(const CRawCaseArray& cases, int nCase, const CString& strModel);

// The period-suffix rule of one entry: appends the period code to the row or
// column key as the table asks. TRUE when a key changed.
BOOL AppendPeriodToEntryKeys(const CString& strTable, CString& strRow, CString& strColumn, char chPeriod);
