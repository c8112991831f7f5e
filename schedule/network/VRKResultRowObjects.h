// Mirrors of single rows of the results tables (PrStream, PrUnit,
// PrUnitOperationMaterial, PrInventory, PrModel, PrPeriod): the key columns
// and the values of one row under a name, with their records.
#pragma once

#include "schedule/VRKArchive.h"

// A row of PrStream or PrUnit (the same layout; the name is not archived).
class CVRKPrStreamObject : public CObject
{
public:
    void Serialize(CArchive& ar) override;
    // One line: the row numbers, the name, then the members.
    virtual void WriteText(FILE* pFile, CString strPrefix, int nRow, int nRows, bool bRegions);
    void CopyFrom(const CVRKPrStreamObject& other);

    CString m_strName;
    int m_nSolutionID = 0;
    int m_nCaseID = 0;
    int m_nNodeID = 0;
    int m_nStreamID = 0;
    CString m_strTag;
    CString m_strDescription;
    CVRKVariantArray m_arrVariants;
    CVRKObjectArray m_arrObjects;
};

class CVRKPrUnitObject : public CObject
{
public:
    void Serialize(CArchive& ar) override;
    // One line: the row numbers, the name, then the members.
    virtual void WriteText(FILE* pFile, CString strPrefix, int nRow, int nRows, bool bRegions);
    void CopyFrom(const CVRKPrUnitObject& other);

    CString m_strName;
    int m_nSolutionID = 0;
    int m_nCaseID = 0;
    int m_nModelID = 0;
    int m_nUnitID = 0;
    CString m_strTag;
    CString m_strDescription;
    CVRKVariantArray m_arrVariants;
    CVRKObjectArray m_arrObjects;
};

class CVRKPrUnitOperationMaterialObject : public CObject
{
public:
    void Serialize(CArchive& ar) override;
    // One line: the row numbers, the name, then the members.
    virtual void WriteText(FILE* pFile, CString strPrefix, int nRow, int nRows, bool bRegions);

    CString m_strName;
    int m_nSolutionID = 0;
    int m_nCaseID = 0;
    int m_nPeriodID = 0;
    int m_nModelID = 0;
    int m_nUnitID = 0;
    int m_nStreamID = 0;
    double m_dActivity = 0.0;
    int m_nFeedFlag = 0;
    double m_dMarginalValue = 0.0;
    CVRKVariantArray m_arrVariants;
    CVRKObjectArray m_arrObjects;
};

class CVRKPrInventoryObject : public CObject
{
public:
    void Serialize(CArchive& ar) override;
    // One line: the row numbers, the name, then the members.
    virtual void WriteText(FILE* pFile, CString strPrefix, int nRow, int nRows, bool bRegions);

    CString m_strName;
    int m_nSolutionID = 0;
    int m_nCaseID = 0;
    int m_nPeriodID = 0;
    int m_nNodeID = 0;
    int m_nStreamID = 0;
    double m_dValues[10] = {};
    CVRKVariantArray m_arrVariants;
    CVRKObjectArray m_arrObjects;
};

class CVRKPrModelObject : public CObject
{
public:
    void Serialize(CArchive& ar) override;
    // One line: the row numbers, the name, then the members.
    virtual void WriteText(FILE* pFile, CString strPrefix, int nRow, int nRows, bool bRegions);

    CString m_strName;
    int m_nSolutionID = 0;
    int m_nModelID = 0;
    CString m_strModelName;
    CString m_strHomeDirectory;
    int m_nModelTypeID = 0;
    CString m_strTag;
    CString m_strDescription;
    CVRKVariantArray m_arrVariants;
    CVRKObjectArray m_arrObjects;
};

class CVRKPrPeriodObject : public CObject
{
public:
    void Serialize(CArchive& ar) override;
    // One line: the row numbers, the name, then the members.
    virtual void WriteText(FILE* pFile, CString strPrefix, int nRow, int nRows, bool bRegions);

    CString m_strName;
    int m_nSolutionID = 0;
    int m_nCaseID = 0;
    int m_nPeriodID = 0;
    CString m_strTag;
    CString m_strDescription;
    double m_dDays = 0.0;
    COleDateTime m_dtStartDateTime;
    COleDateTime m_dtStopDateTime;
    CVRKVariantArray m_arrVariants;
    CVRKObjectArray m_arrObjects;
};
