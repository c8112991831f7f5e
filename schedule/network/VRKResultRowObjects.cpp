/*
 * Archives and prints single result rows, with one class for each row layout. Each Serialize runs
 * one sequence for both directions, between SerializeSchema and CheckSchema, so the order of the
 * Io calls is the record layout. Stream and unit rows share IoKeyRow and KeyRowLine because their
 * fields differ just in what the third and fourth ids hold. WriteText turns a row into one line of
 * padded columns that starts with RowHead; the two generic arrays are archived but not printed.
 */
#include "schedule/network/VRKResultRowObjects.h"

using namespace vrk;

namespace
{
// The record of PrStream and PrUnit rows: four ids, the tag and the description.
void IoKeyRow(CArchive& ar, int& nSolutionID, int& nCaseID, int& nId3, int& nId4, CString& strTag,
              CString& strDescription)
{
    // The list holds pointers so that Io works on the caller's variables. A list of plain ints
    // would hold copies, and ids read from the archive would be lost.
    for (int* n : {&nSolutionID, &nCaseID, &nId3, &nId4})
        Io(ar, *n);
    Io(ar, strTag);
    Io(ar, strDescription);
}
} // namespace

// Reading leaves m_strName as it was, so a row read into a new object prints a blank name until
// one is set.
void CVRKPrStreamObject::Serialize(CArchive& ar)
{
    const int nVersion = SerializeSchema(ar, 0);
    SerializeGenericLists(ar, m_arrVariants, m_arrObjects);
    IoKeyRow(ar, m_nSolutionID, m_nCaseID, m_nNodeID, m_nStreamID, m_strTag, m_strDescription);
    CheckSchema(ar, nVersion, 0, "CVRKPrStreamObject");
}

// The target keeps its own m_strName and m_arrObjects, so a named row still prints under its old
// name after the copy.
void CVRKPrStreamObject::CopyFrom(const CVRKPrStreamObject& s)
{
    CopyVariants(m_arrVariants, s.m_arrVariants);
    m_nSolutionID = s.m_nSolutionID;
    m_nCaseID = s.m_nCaseID;
    m_nNodeID = s.m_nNodeID;
    m_nStreamID = s.m_nStreamID;
    m_strTag = s.m_strTag;
    m_strDescription = s.m_strDescription;
}

void CVRKPrUnitObject::Serialize(CArchive& ar)
{
    const int nVersion = SerializeSchema(ar, 0);
    SerializeGenericLists(ar, m_arrVariants, m_arrObjects);
    // The model and unit ids take the places that the node and stream ids have in a stream row.
    IoKeyRow(ar, m_nSolutionID, m_nCaseID, m_nModelID, m_nUnitID, m_strTag, m_strDescription);
    CheckSchema(ar, nVersion, 0, "CVRKPrUnitObject");
}

void CVRKPrUnitObject::CopyFrom(const CVRKPrUnitObject& s)
{
    CopyVariants(m_arrVariants, s.m_arrVariants);
    m_nSolutionID = s.m_nSolutionID;
    m_nCaseID = s.m_nCaseID;
    m_nModelID = s.m_nModelID;
    m_nUnitID = s.m_nUnitID;
    m_strTag = s.m_strTag;
    m_strDescription = s.m_strDescription;
}

// This row does archive its name, ahead of the ids.
void CVRKPrUnitOperationMaterialObject::Serialize(CArchive& ar)
{
    const int nVersion = SerializeSchema(ar, 0);
    SerializeGenericLists(ar, m_arrVariants, m_arrObjects);
    Io(ar, m_strName);
    // The ids carry no labels in the record, so reordering this list would put values from
    // existing records into the wrong members.
    for (int* n : {&m_nSolutionID, &m_nCaseID, &m_nPeriodID, &m_nModelID, &m_nUnitID, &m_nStreamID})
        Io(ar, *n);
    Io(ar, m_dActivity);
    Io(ar, m_nFeedFlag);
    Io(ar, m_dMarginalValue);
    CheckSchema(ar, nVersion, 0, "CVRKPrUnitOperationMaterialObject");
}

void CVRKPrInventoryObject::Serialize(CArchive& ar)
{
    const int nVersion = SerializeSchema(ar, 0);
    SerializeGenericLists(ar, m_arrVariants, m_arrObjects);
    Io(ar, m_strName);
    for (int* n : {&m_nSolutionID, &m_nCaseID, &m_nPeriodID, &m_nNodeID, &m_nStreamID})
        Io(ar, *n);
    // The ten values go without a count, so the length of m_dValues is part of the record layout.
    // The loop variable is a reference so that reading fills the array itself.
    for (double& d : m_dValues)
        Io(ar, d);
    CheckSchema(ar, nVersion, 0, "CVRKPrInventoryObject");
}

void CVRKPrModelObject::Serialize(CArchive& ar)
{
    const int nVersion = SerializeSchema(ar, 0);
    SerializeGenericLists(ar, m_arrVariants, m_arrObjects);
    Io(ar, m_strName);
    // This row has no case id, and texts stand between its numbers, so the members go one by one
    // instead of through a loop of ids.
    Io(ar, m_nSolutionID);
    Io(ar, m_nModelID);
    Io(ar, m_strModelName);
    Io(ar, m_strHomeDirectory);
    Io(ar, m_nModelTypeID);
    Io(ar, m_strTag);
    Io(ar, m_strDescription);
    CheckSchema(ar, nVersion, 0, "CVRKPrModelObject");
}

void CVRKPrPeriodObject::Serialize(CArchive& ar)
{
    const int nVersion = SerializeSchema(ar, 0);
    SerializeGenericLists(ar, m_arrVariants, m_arrObjects);
    Io(ar, m_strName);
    for (int* n : {&m_nSolutionID, &m_nCaseID, &m_nPeriodID})
        Io(ar, *n);
    Io(ar, m_strTag);
    Io(ar, m_strDescription);
    Io(ar, m_dDays);
    Io(ar, m_dtStartDateTime);
    Io(ar, m_dtStopDateTime);
    CheckSchema(ar, nVersion, 0, "CVRKPrPeriodObject");
}

// ---- text lines ----

namespace
{
// Builds the start of a line, 45 characters after the prefix. Row 3 of 12 named "ABC" gives "
// 3/    12: ABC" and 27 blanks. The format pads a short name but does not cut a long one, so the
// columns rely on First for the limit.
CString RowHead(const CString& strPrefix, int nRow, int nRows, const CString& strName)
{
    CString head;
    head.Format("%s%6i/%6i: %-30s", strPrefix.GetString(), nRow, nRows, First(strName, 30).GetString());
    return head;
}

// The third and fourth ids come as arguments because their member names differ between the row
// classes; the other members are read from the row by name.
template <class ROW>
void KeyRowLine(FILE* pFile, const CString& strPrefix, int nRow, int nRows, const ROW& row, int nKey3, int nKey4)
{
    // The temporary strings behind the GetString pointers live until the end of this statement, so
    // the call must stay a single expression.
    Put(pFile, "%s %10i %10i %10i %10i %-10s %-20s\n", RowHead(strPrefix, nRow, nRows, row.m_strName).GetString(),
        row.m_nSolutionID, row.m_nCaseID, nKey3, nKey4, First(row.m_strTag, 10).GetString(),
        First(row.m_strDescription, 20).GetString());
}
} // namespace

void CVRKPrStreamObject::WriteText(FILE* pFile, CString strPrefix, int nRow, int nRows, bool)
{
    KeyRowLine(pFile, strPrefix, nRow, nRows, *this, m_nNodeID, m_nStreamID);
}

void CVRKPrUnitObject::WriteText(FILE* pFile, CString strPrefix, int nRow, int nRows, bool)
{
    KeyRowLine(pFile, strPrefix, nRow, nRows, *this, m_nModelID, m_nUnitID);
}

void CVRKPrUnitOperationMaterialObject::WriteText(FILE* pFile, CString strPrefix, int nRow, int nRows, bool)
{
    Put(pFile, "%s %10i %10i %10i %10i %10i %10i %10.3f %10i %10.3f\n",
        RowHead(strPrefix, nRow, nRows, m_strName).GetString(), m_nSolutionID, m_nCaseID, m_nPeriodID, m_nModelID,
        m_nUnitID, m_nStreamID, m_dActivity, m_nFeedFlag, m_dMarginalValue);
}

// Builds the line piece by piece because the ten values come from an array. With numbers that fit
// their columns it is 45 + 5 * 11 + 10 * 11 = 210 characters after the prefix.
void CVRKPrInventoryObject::WriteText(FILE* pFile, CString strPrefix, int nRow, int nRows, bool)
{
    CString line = RowHead(strPrefix, nRow, nRows, m_strName);
    CString piece;
    for (int n : {m_nSolutionID, m_nCaseID, m_nPeriodID, m_nNodeID, m_nStreamID})
    {
        piece.Format(" %10i", n);
        line += piece;
    }
    for (double d : m_dValues)
    {
        piece.Format(" %10.3f", d);
        line += piece;
    }
    // The finished line is written as plain text, so a percent sign in a name is not read as a
    // format.
    fputs((line + "\n").GetString(), pFile);
}

void CVRKPrModelObject::WriteText(FILE* pFile, CString strPrefix, int nRow, int nRows, bool)
{
    Put(pFile, "%s %10i %10i %-10s %-40s %10i %-10s %-30s\n", RowHead(strPrefix, nRow, nRows, m_strName).GetString(),
        m_nSolutionID, m_nModelID, First(m_strModelName, 10).GetString(), First(m_strHomeDirectory, 40).GetString(),
        m_nModelTypeID, First(m_strTag, 10).GetString(), First(m_strDescription, 30).GetString());
}

// The dates are printed as day, month and year without the time of day, though the whole date
// values are archived.
void CVRKPrPeriodObject::WriteText(FILE* pFile, CString strPrefix, int nRow, int nRows, bool)
{
    Put(pFile, "%s %10i %10i %10i %-10s %-40s %10.3f %-15s %-15s\n",
        RowHead(strPrefix, nRow, nRows, m_strName).GetString(), m_nSolutionID, m_nCaseID, m_nPeriodID,
        First(m_strTag, 10).GetString(), First(m_strDescription, 40).GetString(), m_dDays,
        m_dtStartDateTime.Format("%d.%m.%Y").GetString(), m_dtStopDateTime.Format("%d.%m.%Y").GetString());
}
