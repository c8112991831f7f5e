// The Edit Bounds tool's files: the solved columns of Solution.Fil, the
// default list of table EDITBNDS, the planner's list in Target_user.old, the
// names that are not solved columns in MissingVar.txt, and the bounds the next
// solve applies in Target_Out.Txt. Every file lies in the model folder given.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <functional>
#include <vector>

class CQuorIoTable;

// One column of the last solution.
struct CSolCol
{
    CString name;
    CString text2; // not used
    double activity = 1e30;
    double upper = 1e30;
    double lower = 1e30;
};

// One name of the default list or of the add list.
struct CEdtBndScrtch
{
    CString name;
    CString text;
};

// One line of the planner's list. 1e30 stands for "none": a lower bound of
// -1e30 or below means no lower bound, an upper bound of 1e30 or above no
// upper bound.
struct CEdtBndTblRow
{
    CString name;
    CString text;
    double activity = 1e30;
    double upper = 1e30;
    double lower = 1e30;
    BYTE changed = 0;
    BYTE marked = 0;
};

// Appends the solved columns of Solution.Fil whose name ends in a period's
// name (isPeriod) and sorts them by name. FALSE after a warning naming the
// file when it cannot be read or its counts are inconsistent.
BOOL ReadSolutionColumns(const CString& modelDirectory, std::vector<CSolCol>& solved,
                         const std::function<bool(const CString&)>& isPeriod);
// The same with the application's periods (CQUOR32App::FindPeriod).
BOOL ReadSolutionColumns(const CString& modelDirectory, std::vector<CSolCol>& solved);

// Empties the default list and fills it from the model table EDITBNDS (rows
// beginning "*" are comments; "*" and "?" patterns take the matching solved
// columns); FALSE when the table cannot be read.
BOOL ReadEditBoundsTable(std::vector<CEdtBndScrtch>& defaults, const std::vector<CSolCol>& solved);
// The same from a table already read.
void FillEditBoundsDefaults(const CQuorIoTable& table, std::vector<CEdtBndScrtch>& defaults,
                            const std::vector<CSolCol>& solved);

// Adds the rows saved in TARGET_USER.OLD; -999 when the file cannot be
// opened, else the number of names that are not solved columns (listed in
// MissingVar.txt, with one warning).
int ReadTargetUserOld(const CString& modelDirectory, const std::vector<CSolCol>& solved,
                      std::vector<CEdtBndTblRow>& rows);

// Gives each listed name that is a solved column a row with the solution's
// values; answers the number of names that are not solved columns.
int AddRowsFromSolution(const CString& modelDirectory, const std::vector<CEdtBndScrtch>& add,
                        const std::vector<CSolCol>& solved, std::vector<CEdtBndTblRow>& rows);

// Refuses crossed bounds (the rows are marked and named in a notice);
// otherwise writes Target_Out.Txt (removed when no row changed) and
// Target_user.old. TRUE when both were written.
BOOL WriteEditBoundsFiles(const CString& modelDirectory, std::vector<CEdtBndTblRow>& rows);

// TRUE when the text holds "*" or "?".
BOOL HasWildcard(const CString& text);
