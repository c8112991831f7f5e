/*
 * Writes the settings part and the case part of a model comparison to a stream, leaving out
 * whatever agrees. Settings are paired by name, cases by number, then a case's tables by name and
 * their values by row and column. Numbers go through one relative tolerance test, while texts must
 * match exactly. Headings are held back until the first difference beneath them turns up, tracked
 * by flags that the callers own. The fixed texts come from the string table, so the constructor
 * registers them before anything can be written.
 */
#include "validation/ModelComparisonSections.h"

#include "cases/CaseTable.h"
#include "model/settings/SettingItem.h"
#include "model/settings/SettingItemList.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"
#include "util/MessageBoxes.h"

#include <cmath>
#include <iterator>
#include <mutex>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{

// Entries 456 and 637 are column headings whose dashes match the line formats further down: 30, 25
// and 25 characters for settings, and 8, 8, 20 and 20 for case values, with two spaces between.
// Change a width here and the matching Printf format has to change too.
const StringTableEntry kComparisonStrings[] = {
    {IDS_CASE_MODEL_SETTINGS, "Model Settings"},
    {456, "Setting                         Model1                     Model2\n"
          "------------------------------  -------------------------  -------------------------\n"},
    {637, "Row       Column    Model1          Model2\n"
          "--------  --------  --------------------  --------------------\n"},
    {413, "Model 1:"},
    {414, "Model 2:"},
    {415, "Table not found "},
    {418, "Missing"},
    {634, "Case not found in "},
    {635, "Case titles different."},
    {636, "Case %1 keyword %2 value different.  Model 1: [%3]  Model 2: %4"},
    {922, "On"},
};

// Marks a number that has no value. The text functions test for it with exact equality, but the
// comparison treats it as an ordinary number: 1e30 against 1e30 gives a ratio of 0 and agrees,
// while 1e30 against 5 gives a ratio of about 1 and differs.
constexpr double kNoValue = 1e30;
// Half a second in days: two dates closer than this are the same.
constexpr double kHalfSecond = 5.787037037037037e-6;

// The arguments pass on to a printf-style Format, so each must have the type its specifier
// expects. That is why callers cast a CString to const char* for %s.
template <class... Args>
CString Printf(const char* format, Args... args)
{
    CString text;
    text.Format(format, args...);
    return text;
}

CString Text(UINT id)
{
    return LoadResourceString(id);
}

// The null test has to come first: two null dates are the same, and a null date differs from one
// that is set. After that, a date that is not valid on either side counts as different, so the
// subtraction only sees valid dates.
bool SameDate(const COleDateTime& a, const COleDateTime& b)
{
    if (a.GetStatus() == COleDateTime::null || b.GetStatus() == COleDateTime::null)
        return a.GetStatus() == b.GetStatus();
    if (a.GetStatus() != COleDateTime::valid || b.GetStatus() != COleDateTime::valid)
        return false;
    return std::fabs(static_cast<double>(a.m_dt) - static_cast<double>(b.m_dt)) < kHalfSecond;
}

// Returns the first case with this number in array order, or nullptr. With skipEmpty set, an empty
// case is passed over and the search goes on to a later one with the same number. The array keeps
// ownership of the result.
const CAssembledCase* FirstCase(const CAssembledCaseArray& cases, int number, bool skipEmpty)
{
    for (int i = 0; i < cases.GetSize(); ++i)
    {
        const CAssembledCase* c = cases[i];
        if (c->m_nCase == number && !(skipEmpty && c->IsEmptyCase()))
            return c;
    }
    return nullptr;
}

const CCaseTable* FindTable(const CAssembledCase& c, const CString& name)
{
    for (int i = 0; i < c.m_arrTables.GetSize(); ++i)
        if (c.m_arrTables[i]->m_strName == name)
            return c.m_arrTables[i];
    return nullptr;
}

} // namespace

void InstallModelComparisonStrings()
{
    // Each constructed section object comes through here, so the flag keeps the entries from being
    // added more than once, even when threads arrive together.
    static std::once_flag once;
    std::call_once(once, [] { AddStringTableEntries(kComparisonStrings, std::size(kComparisonStrings)); });
}

bool RelativeValuesDiffer(double a, double b, double tolerance)
{
    const double denominator = std::fabs(a) > std::fabs(b) ? std::fabs(a) : std::fabs(b);
    const double ratio = std::fabs(a - b) / denominator;
    return ratio > tolerance; // two zeros give NaN: no difference
}

// Does the subtraction and division in single precision and widens only the finished ratio.
// Doubles passed in are rounded to float first, so digits beyond float precision cannot produce a
// difference. Two zeros again give NaN and agree.
bool RelativeFloatValuesDiffer(float a, float b, double tolerance)
{
    const float denominator = std::fabs(a) > std::fabs(b) ? std::fabs(a) : std::fabs(b);
    const float ratio = std::fabs(a - b) / denominator;
    return static_cast<double>(ratio) > tolerance;
}

// The stream is held by reference, so it must outlive this object.
CModelComparisonSections::CModelComparisonSections(std::ostream& report, double tolerance, bool scientific,
                                                   const CString& model1Name, const CString& model2Name)
    : m_out(report), m_dTolerance(tolerance), m_bScientific(scientific), m_strModel1(model1Name),
      m_strModel2(model2Name)
{
    InstallModelComparisonStrings();
}

// The caller keeps one flag per table and passes it each time. The first call writes the heading
// and sets the flag, and later calls do nothing.
void CModelComparisonSections::WriteTableHeading(const CString& table, bool& written)
{
    if (written)
        return;
    m_out << std::string(70, '-') << "\n"
          << "Table"
          << ": " << table.str() << "\n\n";
    written = true;
}

void CModelComparisonSections::WriteCaseTableHeading(const CString& table, const CString& caseNumber, bool& written)
{
    if (written)
        return;
    m_out << "CASE " << caseNumber.str() << " "
          << "Table"
          << ": " << table.str() << "\n\n";
    written = true;
}

CString CModelComparisonSections::NumberText(double value) const
{
    return Printf(m_bScientific ? "%14.6e" : "%14.6f", value);
}

// The width of 20 matches the value columns of the case heading. The no-value marker prints as
// EMPTY instead of as a huge number.
CString CModelComparisonSections::CaseNumberText(double value) const
{
    if (value == kNoValue)
        return "EMPTY";
    return Printf(m_bScientific ? "%20.6e" : "%20.6f", value);
}

// Collects the names from both lists, looks each one up on both sides and writes a line for each
// pair that differs. The section heading goes out with the first such line, so lists that agree
// write nothing at all.
void CModelComparisonSections::WriteSettingsSection(const CSettingItemList& settings1,
                                                    const CSettingItemList& settings2,
                                                    const std::function<bool(const CString& name)>& leaveOut)
{
    // Each list's settings by name, the first of a name as a search from the
    // head finds it; the names in the order of the first list (each of its
    // settings), then those only the second has.
    std::vector<CString> names;
    std::unordered_map<std::string, const CSettingItem*> byName1, byName2;
    for (POSITION pos = settings1.GetHeadPosition(); pos != nullptr;)
    {
        const CSettingItem* item = settings1.GetNext(pos);
        byName1.emplace(item->GetName().str(), item);
        names.push_back(item->GetName());
    }
    for (POSITION pos = settings2.GetHeadPosition(); pos != nullptr;)
    {
        const CSettingItem* item = settings2.GetNext(pos);
        // emplace reports false for a name already met in the second list, so a repeated name is
        // added once at most. The count test leaves out names the first list has already supplied.
        if (byName2.emplace(item->GetName().str(), item).second && byName1.count(item->GetName().str()) == 0)
            names.push_back(item->GetName());
    }
    const auto find = [](const std::unordered_map<std::string, const CSettingItem*>& byName, const CString& name)
    {
        const auto it = byName.find(name.str());
        return it == byName.end() ? nullptr : it->second;
    };
    bool heading = false;
    for (const CString& name : names)
    {
        const CSettingItem* a = find(byName1, name);
        const CSettingItem* b = find(byName2, name);
        // A missing setting or a different value type settles the matter here. The casts in the
        // switch rely on this: past this point both pointers are set and both items report the
        // same type.
        bool differ = a == nullptr || b == nullptr || a->GetValueType() != b->GetValueType();
        if (!differ)
            switch (a->GetValueType())
            {
            case SETTING_TYPE_STRING:
                differ =
                    static_cast<const CSettingStr*>(a)->GetValue() != static_cast<const CSettingStr*>(b)->GetValue();
                break;
            case SETTING_TYPE_INT:
                // Integers also go through the relative test: at a tolerance of 0.001, 1000 and
                // 1001 agree, since 1 / 1001 is just under it, while 10 and 11 differ.
                differ = RelativeValuesDiffer(static_cast<const CSettingInt*>(a)->GetValue(),
                                              static_cast<const CSettingInt*>(b)->GetValue(), m_dTolerance);
                break;
            case SETTING_TYPE_DOUBLE:
                differ = RelativeValuesDiffer(static_cast<const CSettingDouble*>(a)->GetValue(),
                                              static_cast<const CSettingDouble*>(b)->GetValue(), m_dTolerance);
                break;
            case SETTING_TYPE_DATETIME:
                differ = !SameDate(static_cast<const CSettingDateTime*>(a)->GetValue(),
                                   static_cast<const CSettingDateTime*>(b)->GetValue());
                break;
            default: break;
            }
        // leaveOut is optional, and calling an empty std::function would throw, so it is tested
        // before the call.
        if (!differ || name == "DatabaseOutputConnection" || (leaveOut && leaveOut(name)))
            continue;
        if (!heading)
        {
            m_out << std::string(84, '-') << "\n" << Text(28).str() << "\n\n" << Text(456).str();
            heading = true;
        }
        // Called once for each side with the two items swapped. When a setting exists in one model
        // only, the absent side reads "Missing" and the other side stays blank, so the value that
        // does exist is not printed.
        const auto valueText = [this](const CSettingItem* item, const CSettingItem* other) -> CString
        {
            if (item == nullptr)
                return Text(418);
            if (other == nullptr)
                return CString();
            switch (item->GetValueType())
            {
            case SETTING_TYPE_STRING: return static_cast<const CSettingStr*>(item)->GetValue();
            case SETTING_TYPE_INT: return Printf("%d", static_cast<const CSettingInt*>(item)->GetValue());
            case SETTING_TYPE_DOUBLE:
            {
                const double v = static_cast<const CSettingDouble*>(item)->GetValue();
                if (v == kNoValue)
                    return Printf("%25s", "");
                return Printf(m_bScientific ? "%25.6e" : "%25.6f", v);
            }
            case SETTING_TYPE_DATETIME: return static_cast<const CSettingDateTime*>(item)->GetValue().Format("%c");
            default: return item->GetValueText();
            }
        };
        // The temporary strings from valueText live until the end of this full statement, which
        // keeps the pointers taken from them usable while Printf runs.
        m_out << Printf("%-30s  %25s  %25s\n", static_cast<const char*>(name),
                        static_cast<const char*>(valueText(a, b)), static_cast<const char*>(valueText(b, a)))
                     .str();
    }
}

// Writes one differing value, preceded by the table and column headings if this is the table's
// first. An empty value string leaves its column blank, which is how a value found on one side
// only appears. The widths are minimums: longer text pushes the line out and is not cut.
void CModelComparisonSections::CaseValueLine(const CString& row, const CString& column, const CString& value1,
                                             const CString& value2, const CString& table, const CString& caseNumber,
                                             bool& heading)
{
    if (!heading)
    {
        WriteCaseTableHeading(table, caseNumber, heading);
        m_out << Text(637).str();
    }
    m_out << Printf("%-8s  %-8s  %20s  %20s\n", static_cast<const char*>(row), static_cast<const char*>(column),
                    static_cast<const char*>(value1), static_cast<const char*>(value2))
                 .str();
}

// Reports tables that only one case has, then compares the shared tables in the first case's
// order.
void CModelComparisonSections::CompareCaseTables(const CAssembledCase& case1, const CAssembledCase& case2)
{
    const CString number1 = case1.GetCaseNumberText(), number2 = case2.GetCaseNumberText();
    std::vector<CString> names;
    for (int i = 0; i < case1.m_arrTables.GetSize(); ++i)
        names.push_back(case1.m_arrTables[i]->m_strName);
    // Adds only the tables the first case lacks, so a shared table is not listed a second time.
    for (int i = 0; i < case2.m_arrTables.GetSize(); ++i)
        if (FindTable(case1, case2.m_arrTables[i]->m_strName) == nullptr)
            names.push_back(case2.m_arrTables[i]->m_strName);
    for (const CString& name : names)
    {
        if (FindTable(case1, name) == nullptr)
            m_out << "CASE " << number1.str() << " " << name.str() << " " << Text(415).str() << Text(413).str()
                  << "\n\n";
        if (FindTable(case2, name) == nullptr)
            m_out << "CASE " << number1.str() << " " << name.str() << " " << Text(415).str() << Text(414).str()
                  << "\n\n";
    }
    for (int t = 0; t < case1.m_arrTables.GetSize(); ++t)
    {
        const CCaseTable& table1 = *case1.m_arrTables[t];
        const CCaseTable* table2 = FindTable(case2, table1.m_strName);
        // Already reported as not found by the loop above.
        if (table2 == nullptr)
            continue;
        // One flag serves all four passes over this table, so whichever pass finds the first
        // difference writes the heading.
        bool heading = false;
        for (int v = 0; v < table1.m_arrValues.GetSize(); ++v)
        {
            const CCaseValue& value1 = *table1.m_arrValues[v];
            const CCaseValue* value2 = table2->FindValue(value1.m_strRow, value1.m_strColumn);
            if (value2 == nullptr)
                CaseValueLine(value1.m_strRow, value1.m_strColumn, CaseNumberText(value1.m_dValue), CString(),
                              table1.m_strName, number1, heading);
            else if (RelativeValuesDiffer(value1.m_dValue, value2->m_dValue, m_dTolerance))
                CaseValueLine(value1.m_strRow, value1.m_strColumn, CaseNumberText(value1.m_dValue),
                              CaseNumberText(value2->m_dValue), table1.m_strName, number1, heading);
        }
        // Shared cells were compared in the pass above. This one adds only those the first table
        // lacks, with the Model 1 column left blank.
        for (int v = 0; v < table2->m_arrValues.GetSize(); ++v)
        {
            const CCaseValue& value2 = *table2->m_arrValues[v];
            if (table1.FindValue(value2.m_strRow, value2.m_strColumn) == nullptr)
                CaseValueLine(value2.m_strRow, value2.m_strColumn, CString(), CaseNumberText(value2.m_dValue),
                              table2->m_strName, number2, heading);
        }
        // Texts have a row but no column, so the word TEXT fills the column position. They are
        // compared exactly, without the tolerance.
        for (int x = 0; x < table1.m_arrTexts.GetSize(); ++x)
        {
            const CCaseText& text1 = *table1.m_arrTexts[x];
            const CCaseText* text2 = table2->FindText(text1.m_strRow);
            if (text2 == nullptr)
                CaseValueLine(text1.m_strRow, "TEXT", text1.m_strText, CString(), table1.m_strName, number1, heading);
            else if (text1.m_strText != text2->m_strText)
                CaseValueLine(text1.m_strRow, "TEXT", text1.m_strText, text2->m_strText, table1.m_strName, number1,
                              heading);
        }
        for (int x = 0; x < table2->m_arrTexts.GetSize(); ++x)
        {
            const CCaseText& text2 = *table2->m_arrTexts[x];
            if (table1.FindText(text2.m_strRow) == nullptr)
                CaseValueLine(text2.m_strRow, "TEXT", CString(), text2.m_strText, table2->m_strName, number2, heading);
        }
        // The closing blank line belongs to tables that wrote something. Writing it regardless
        // would leave output for cases that agree, and WriteCaseSection takes any output as a
        // difference.
        if (heading)
            m_out << "\n";
    }
}

// Returns true only when a section was written to the report. Two empty arrays, or cases without
// differences, give false and leave the stream untouched.
bool CModelComparisonSections::WriteCaseSection(const CAssembledCaseArray& cases1, const CAssembledCaseArray& cases2)
{
    if (cases1.GetSize() == 0 && cases2.GetSize() == 0)
        return false;
    // The differences are gathered first: cases that agree in everything
    // leave no heading without lines under it.
    std::ostringstream differences;
    // A second object with the same settings but its own buffer does the comparing, so the
    // report's stream receives nothing until the outcome is known.
    CModelComparisonSections body(differences, m_dTolerance, m_bScientific, m_strModel1, m_strModel2);
    body.WriteCaseDifferences(cases1, cases2);
    if (differences.str().empty())
        return false;
    m_out << std::string(84, '-') << "\n"
          << "Table"
          << ": "
          << "CASE"
          << "\n\n"
          << differences.str();
    return true;
}

void CModelComparisonSections::WriteCaseDifferences(const CAssembledCaseArray& cases1,
                                                    const CAssembledCaseArray& cases2)
{
    // When one model has no cases, this line names it, and the loops below still list the other
    // model's cases one by one as not found.
    if (cases1.GetSize() == 0)
        m_out << Text(415).str() << m_strModel1.str() << "\n\n";
    else if (cases2.GetSize() == 0)
        m_out << Text(415).str() << m_strModel2.str() << "\n\n";

    // Fills the placeholders of text 636: case number, keyword, then the values of model 1 and
    // model 2.
    const auto keywordLine = [this](const CString& number, const char* keyword, const CString& v1, const CString& v2)
    {
        CString line;
        FormatResourceString4(line, 636, number, keyword, v1, v2);
        m_out << line.str() << "\n\n";
    };
    for (int i = 0; i < cases1.GetSize(); ++i)
    {
        const CAssembledCase& case1 = *cases1[i];
        if (case1.IsEmptyCase())
            continue;
        const CString number = case1.GetCaseNumberText();
        // Empty cases are skipped on this side too, so a filled case is paired with the first
        // filled case of its number, or reported as not found.
        const CAssembledCase* case2 = FirstCase(cases2, case1.m_nCase, true);
        if (case2 == nullptr)
        {
            m_out << "CASE " << number.str() << " " << Text(634).str() << Text(414).str() << " "
                  << case1.m_strName.str() << " \n\n";
            continue;
        }
        if (case1.m_strName != case2->m_strName)
        {
            // A number can occur more than once in the second model. If model 1 has case 5 "High"
            // and model 2 has case 5 "Base" followed by case 5 "High", the pair found is "Base",
            // but the title does exist under that number and no title line is written.
            bool sameTitleElsewhere = false;
            for (int k = 0; k < cases2.GetSize(); ++k)
                sameTitleElsewhere = sameTitleElsewhere ||
                                     (cases2[k]->m_nCase == case1.m_nCase && cases2[k]->m_strName == case1.m_strName);
            if (!sameTitleElsewhere)
                m_out << "CASE " << number.str() << " " << Text(635).str() << " " << Text(413).str() << " ["
                      << case1.m_strName.str() << "] " << Text(414).str() << " [" << case2->m_strName.str() << "]\n\n";
        }
        if (case1.m_nModifies != case2->m_nModifies)
        {
            // Numbers below 1 are shown as "Missing": 0 against 3 prints "Missing" and "3".
            const auto modifies = [](int n) { return n < 1 ? Text(418) : Printf("%d", n); };
            keywordLine(number, "MODIFIES", modifies(case1.m_nModifies), modifies(case2->m_nModifies));
        }
        const auto flag = [](BYTE on) { return on ? Text(922) : Text(418); };
        if (case1.m_bExpert != case2->m_bExpert)
            keywordLine(number, "EXPERT", flag(case1.m_bExpert), flag(case2->m_bExpert));
        if (case1.m_bGenerate != case2->m_bGenerate)
            keywordLine(number, "GENERATE", flag(case1.m_bGenerate), flag(case2->m_bGenerate));
        if (case1.m_bFbr != case2->m_bFbr)
            keywordLine(number, "FBR", flag(case1.m_bFbr), flag(case2->m_bFbr));
        if (case1.m_chPeriod != case2->m_chPeriod)
        {
            // A blank or zero character stands for no period and prints as "Missing"; any other
            // becomes a one-character string.
            const auto period = [](char c) { return c == ' ' || c == 0 ? Text(418) : CString(c, 1); };
            keywordLine(number, "PERIOD", period(case1.m_chPeriod), period(case2->m_chPeriod));
        }
        CompareCaseTables(case1, *case2);
    }
    // Pairs were handled in the loop above, so this pass only adds case numbers that the first
    // model does not have.
    for (int i = 0; i < cases2.GetSize(); ++i)
    {
        const CAssembledCase& case2 = *cases2[i];
        if (FirstCase(cases1, case2.m_nCase, false) == nullptr)
            m_out << "CASE " << case2.GetCaseNumberText().str() << " " << Text(634).str() << Text(413).str() << " "
                  << case2.m_strName.str() << " \n\n";
    }
}
