// Small records around the cases: the involved-case list, the column index of
// the case bound checks and one case of the matrix generator's case list.
#pragma once

#include "platform/afx/Object.h"
#include "platform/afx/String.h"
#include "platform/afx/Types.h"
#include "util/OwningContainers.h"

#include <memory>
#include <vector>

class CInvolvedCase : public CObject
{
public:
    CInvolvedCase(int nCase, const CString& strModel) : m_nCase(nCase), m_strModel(strModel) {}
    bool operator<(const CInvolvedCase& o) const
    {
        return m_nCase < o.m_nCase || (m_nCase == o.m_nCase && m_strModel.Compare(o.m_strModel) < 0);
    }
    bool operator==(const CInvolvedCase& o) const { return m_nCase == o.m_nCase && m_strModel == o.m_strModel; }

    int m_nCase;
    CString m_strModel;
};

class CTableCol : public CObject
{
public:
    CTableCol(int nColumn, const CString& strName) : m_nColumn(nColumn), m_strName(strName) {}
    bool operator<(const CTableCol& o) const { return m_strName.Compare(o.m_strName) < 0; }
    bool operator==(const CTableCol& o) const { return m_strName == o.m_strName; }

    int m_nColumn;
    CString m_strName;
};

// One case of the matrix generator component's case list.
struct BasicCaseInfo
{
    struct SettingItem
    {
        CString m_strName;
        CString m_strText;
        double m_dValue = 1e30;
    };

    CString m_strModel;
    CString m_strName;
    CString m_strText1; // the table changes as XML text
    int m_nCase = 0;
    int m_nLoadSol = -1;
    int m_nLoadXlp = -1;
    int m_nSaveSol = -1;
    int m_nSaveXlp = -1;
    int m_nModifies = -1;
    char m_chPeriod = ' ';
    BYTE m_bFlag4 = 0;
    BYTE m_bGenerate = 0;
    BYTE m_bFbr = 0;
    BYTE m_bExpert = 0;
    std::vector<SettingItem> m_vecSettings;
};

using CInvolvedCaseArray = CAutoDestructArray<CPtrArray, CInvolvedCase*>;
using CTableColArray = CAutoDestructArray<CPtrArray, CTableCol*>;
using BasicCaseInfoList = std::vector<std::shared_ptr<BasicCaseInfo>>;
