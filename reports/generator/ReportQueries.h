// The queries of the reports: a report query of the results database (RN_,
// VN_, RW_ names) run as it is stored, with the queries it reads given as
// common table expressions, so the database needs none of them as a view;
// a results table (Pr names); or one of the reports' own queries, for rows
// no report query holds (depot sales, inventories). Every query is narrowed to one solution and
// one case.
#pragma once

#include "platform/afx/String.h"

// The SELECT for the rows of one case: parameters 1 solution id, 2 case id.
// `orderColumn` orders a results table's rows. Empty when the name is neither
// a report query nor a results table name.
CString BuildCaseReportQuery(const CString& name, const CString& orderColumn = CString());
// The settings of one case (the RN_Settings query): Keyword, TextValue,
// IntegerValue, DoubleValue; parameters as above.
CString BuildCaseSettingsQuery();
