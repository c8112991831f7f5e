// The settings and case sections of a model comparison report, with the
// relative difference test, the number texts and the two heading routines
// that the table passes of the comparison use as well.
#pragma once

#include <functional>

#include "cases/AssembledCase.h"
#include "platform/afx/String.h"

#include <ostream>

class CSettingItemList;

// Two numbers differ when |a - b| over the larger magnitude is above the
// tolerance; two zeros never differ, and 1e30 takes part as a number.
bool RelativeValuesDiffer(double a, double b, double tolerance);
// The same in single precision, as matrix table cells are compared.
bool RelativeFloatValuesDiffer(float a, float b, double tolerance);

class CModelComparisonSections
{
public:
    CModelComparisonSections(std::ostream& report, double tolerance, bool scientific, const CString& model1Name,
                             const CString& model2Name);

    // A line of 70 hyphens, "Table: " and the name, an empty line; once per flag.
    void WriteTableHeading(const CString& table, bool& written);
    // "CASE <n> Table: <name>" and an empty line; once per flag.
    void WriteCaseTableHeading(const CString& table, const CString& caseNumber, bool& written);
    // "%14.6e" or "%14.6f".
    CString NumberText(double value) const;

    // The settings heading and a line per differing setting (never
    // DatabaseOutputConnection); no heading when no setting differs. A
    // setting for which `leaveOut` answers true (one that only records a
    // session's time, as the two model files hold it alike) is not compared.
    void WriteSettingsSection(const CSettingItemList& settings1, const CSettingItemList& settings2,
                              const std::function<bool(const CString& name)>& leaveOut = {});
    // The case section; FALSE (nothing written) when neither model has a case
    // or the cases of both agree.
    bool WriteCaseSection(const CAssembledCaseArray& cases1, const CAssembledCaseArray& cases2);

private:
    void WriteCaseDifferences(const CAssembledCaseArray& cases1, const CAssembledCaseArray& cases2);
    void CompareCaseTables(const CAssembledCase& case1, const CAssembledCase& case2);
    void CaseValueLine(const CString& row, const CString& column, const CString& value1, const CString& value2,
                       const CString& table, const CString& caseNumber, bool& heading);
    CString CaseNumberText(double value) const;

    std::ostream& m_out;
    double m_dTolerance;
    bool m_bScientific;
    CString m_strModel1;
    CString m_strModel2;
};

// Adds the comparison's texts to the string table (once).
void InstallModelComparisonStrings();
