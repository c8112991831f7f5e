// Formula results after the program wrote cells into a workbook (the model
// wizard's tables, the assay data an outside product returns). The workbook
// editor keeps every formula but not its result: a formula cell holds the result
// cached at the last recalculation, and the table readers (the run's
// included) take that result. A formula that reads a changed cell would so
// give a run a stale value. When LibreOffice is installed the written
// workbook is recalculated through it (headless, a profile of its own that
// recalculates on loading) and replaced through a temporary file and a
// rename; without it the formula cells are named, so the planner can
// recalculate in a spreadsheet program before a run.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/StringArray.h"
#include "platform/afx/Types.h"

#include <filesystem>

// The formula cells of the workbook as "SHEET!A1", at most nMax of them
// (every one with nMax < 0); FALSE when the workbook cannot be read.
BOOL ListFormulaCells(const CString& strPath, CStringArray& cells, int nMax);
// Recalculates the workbook through LibreOffice and replaces it; FALSE with
// the reason (LibreOffice missing or failing), the workbook unchanged.
BOOL RecalculateWorkbook(const CString& strPath, CString& strError);
// After a write: nothing for a workbook without formulas; else the
// recalculation, or, when it cannot be done, a warning naming the formula
// cells (also appended to strNote for the caller's log).
void RefreshFormulaResults(const CString& strPath, CString& strNote);
// Has LibreOffice (the program `office`) load the workbook `input` under a
// profile of its own, made in the folder `scratch`, that recalculates every
// formula on loading, and save it into the folder `outdir` in the format
// the filter names ("xlsx:Calc MS Excel 2007 XML", "xls:MS Excel 97"). The
// saved file's path, or FALSE with the reason.
BOOL ConvertRecalculated(const CString& office, const std::filesystem::path& scratch,
                         const std::filesystem::path& input, const std::filesystem::path& outdir, const char* filter,
                         std::filesystem::path& result, CString& error);
