/*
 * Prints the raw and the assembled cases as plain text on the caller's stream. The raw listing
 * sorts its array and then reads the records without changing them. The assembled one works on its
 * records: it has a case's modifications built where needed, settles the FBR and regeneration
 * flags, and prints from the same object, so those steps must stay ahead of the lines that use
 * them. Both take their name widths from the extended-tag setting, treat 1e30 as no number and
 * leave out columns named DUMMY.
 */
#include "cases/CaseListing.h"

#include "cases/CaseAssembly.h"
#include "cases/CaseStrings.h"
#include "model/QuorModelFile.h"
#include "model/TableFile.h"

#include <ctime>

namespace
{
const char* const kSeparator = "--------------------------------------------------------------------------------";

// Pads but never cuts: a text longer than n comes back whole and pushes the rest of its line to
// the right.
CString PadRight(CString s, int n)
{
    while (s.GetLength() < n)
        s += ' ';
    return s;
}

CString PadLeft(CString s, int n)
{
    while (s.GetLength() < n)
        s = " " + s;
    return s;
}

CString Text(UINT id)
{
    return FormatCaseString(id);
}

// Extra characters for names when extended tags are on: row names then take 12 + 10 = 22
// characters instead of 10. Without a model the answer is 0.
int ExtraWidth(const CCaseState& state)
{
    return state.m_pModel && state.m_pModel->m_settings.m_UseExtendedTagsOn.GetValue() ? 12 : 0;
}

// Null is a normal case here: a value without an owning table file is listed under the
// stack-bounds text.
CString OwnerName(const CTableFile* p)
{
    return p ? p->m_strSource : Text(IDS_CASE_STACK_BOUNDS);
}

void WriteTableHeading(const CCaseTable& t, std::ostream& out)
{
    // REPLACEALL is tested first, so a table with both flags set shows that keyword alone.
    if (t.m_bReplaceAll)
        out << "REPLACEALL ";
    else if (t.m_bReplace)
        out << "REPLACE ";
    out << Text(IDS_HEADING_TABLE).GetString() << ' ' << t.m_strName.GetString() << '\n';
}

void WriteCaseHeading(int nCase, const CString& name, const CString& model, const char* numberGap, std::ostream& out)
{
    out << Text(IDS_CASE_LABEL_CASE).GetString() << numberGap << nCase << '\n';
    out << Text(IDS_CASE_LABEL_TITLE).GetString() << ' ' << name.GetString() << '\n';
    out << Text(IDS_CASE_LABEL_MODEL).GetString() << ' ' << model.GetString() << "\n\n";
}
} // namespace

BOOL WriteRawCaseListing(CCaseState& state, CRawCaseArray& raw, std::ostream& out)
{
    const int E = ExtraWidth(state);
    char date[128] = {};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(date, sizeof(date), "%c", &local);
    out << date << "\n\n" << Text(IDS_CASE_RAW_INFO).GetString() << "\n\n";
    // This reorders the caller's own array, which stays sorted after the call.
    raw.Sort(raw.m_pfnCompare);
    for (int i = 0; i < raw.GetSize(); ++i)
    {
        const CRawCase& r = *raw[i];
        out << '\n' << kSeparator << '\n' << kSeparator << "\n\n";
        WriteCaseHeading(r.m_nCase, r.m_strName, r.m_strModel, "  ", out);
        // Zero and negative numbers count as not given, here and for the two solution numbers
        // below.
        if (r.m_nModifies > 0)
            out << "MODIFIES: " << r.m_nModifies << '\n';
        if (r.m_nLoadSol > 0)
            out << "LOADSOL: " << r.m_nLoadSol << '\n';
        if (r.m_nSaveSol > 0)
            out << "SAVESOL: " << r.m_nSaveSol << '\n';
        if (r.m_bIgnore)
            out << "IGNORE ON\n";
        if (r.HasPeriod())
            out << "PERIOD: " << r.m_chPeriod << '\n';
        out << '\n';
        if (r.m_arrLocalModifies.GetSize() > 0)
        {
            out << Text(IDS_CASE_LOCAL_MODEL_CASES).GetString() << '\n';
            for (int k = 0; k < r.m_arrLocalModifies.GetSize(); ++k)
            {
                const CLocalModelCaseModify* l = r.m_arrLocalModifies[k];
                CString line;
                // The casts are needed because Format takes variable arguments and %s expects a
                // plain pointer; the temporaries live until the call ends. Local case 7 of model
                // ABC gives "Case:   7  Model: ABC".
                line.Format(" %3d  %s %s", l->m_nLocalCase, (LPCTSTR)Text(IDS_CASE_LABEL_MODEL),
                            (LPCTSTR)l->m_strModel);
                out << Text(IDS_CASE_LABEL_CASE).GetString() << line.GetString() << '\n';
            }
            out << '\n';
        }
        for (int t = 0; t < r.m_arrTables.GetSize(); ++t)
        {
            const CCaseTable& table = *r.m_arrTables[t];
            if (t > 0)
                out << '\n';
            WriteTableHeading(table, out);
            for (int v = 0; v < table.m_arrValues.GetSize(); ++v)
            {
                const CCaseValue& value = *table.m_arrValues[v];
                if (value.m_strColumn == "DUMMY")
                    continue;
                CString number;
                // The exact comparison works because 1e30 is a stored marker, not a computed
                // result. Both forms fill 10 characters: 12.5 prints as four blanks and 12.500.
                if (value.m_dValue == 1e30)
                    number = "   (EMPTY)";
                else
                    number.Format("%10.3f", value.m_dValue);
                out << PadRight(value.m_strRow, E + 10).GetString() << PadRight(value.m_strColumn, E + 8).GetString()
                    << number.GetString() << ' ' << OwnerName(value.m_pOwner).GetString() << '\n';
            }
            if (table.m_arrTexts.GetSize() > 0)
            {
                out << "\nTEXT:\n";
                for (int k = 0; k < table.m_arrTexts.GetSize(); ++k)
                {
                    const CCaseText& text = *table.m_arrTexts[k];
                    out << PadRight(text.m_strRow, E + 10).GetString() << PadRight(text.m_strText, 24).GetString()
                        << ' ' << Text(IDS_CASE_STACK_BOUNDS).GetString() << '\n';
                }
            }
        }
        if (r.m_arrSettings.GetSize() > 0)
        {
            out << Text(IDS_CASE_MODEL_SETTINGS).GetString() << '\n';
            for (int k = 0; k < r.m_arrSettings.GetSize(); ++k)
            {
                const CCaseSetting& s = *r.m_arrSettings[k];
                out << PadRight(s.m_strName, 15).GetString();
                // Text and number are tested separately, so a setting can show both, one of them
                // or just its name.
                if (!s.m_strText.IsEmpty())
                    out << PadRight(s.m_strText, 15).GetString();
                if (s.m_dValue != 1e30)
                    out << DoubleText(s.m_dValue).GetString();
                if (s.m_pOwner)
                    out << "  " << s.m_pOwner->m_strSource.GetString();
                out << '\n';
            }
        }
    }
    return TRUE;
}

BOOL WriteAssembledCaseListing(CCaseState& state, CRawCaseArray& raw, CRawCaseArray& local,
                               CAssembledCaseArray& assembled, std::ostream& out)
{
    const int E = ExtraWidth(state);
    // Width of a grid cell. It has to equal E + 10, the width of the column headings, and the
    // widths in the two number formats below, or the columns no longer line up.
    const int W = E == 12 ? 22 : 10;
    out << "\n\n\f" << Text(IDS_CASE_ASSEMBLED_INFO).GetString() << "\n\n";
    for (int i = 0; i < assembled.GetSize(); ++i)
    {
        CAssembledCase& a = *assembled[i];
        out << kSeparator << '\n';
        // Done before the heading and keywords, so that they show the case as it stands after this
        // call. A case with m_bFlagB set is taken as it is.
        if (!a.m_bFlagB)
            BuildCaseModifications(state, raw, local, a);
        // Declared inside the loop so that the reasons of one case do not show up under the next.
        CStringArray reasons;
        WriteCaseHeading(a.m_nCase, a.m_strName, a.m_strModel, "  ", out);
        if (a.m_arrInts1.GetSize() > 0)
        {
            out << "MODIFIES: ";
            for (int k = 0; k < a.m_arrInts1.GetSize(); ++k)
                out << (k ? ", " : "") << a.m_arrInts1[k];
            out << '\n';
        }
        if (a.m_nLoadSol > 0)
            out << "LOADSOL: " << a.m_nLoadSol << '\n';
        if (a.m_nSaveSol > 0)
            out << "SAVESOL: " << a.m_nSaveSol << '\n';
        if (a.m_bIgnore)
            out << "IGNORE ON\n";
        if (a.HasPeriod())
            out << "PERIOD: " << a.m_chPeriod << '\n';
        if (a.m_bExpert)
            out << Text(IDS_CASE_USE_EXPERT).GetString() << '\n';
        // The flag is raised here but not cleared: a case that came in with it set keeps it, and
        // the change outlasts the listing.
        if (CaseUsesFbr(state, a.m_nCase))
            a.m_bFbr = 1;
        if (a.m_bFbr)
            out << "Perform Feedstock Basket Reduction\n";
        // Called even when m_bFlagA is already set, because it also collects the reasons printed
        // below.
        if (CaseNeedsMatrixRegeneration(state, a, reasons))
            a.m_bFlagA = 1;
        if (a.m_bFlagA)
        {
            out << Text(IDS_CASE_REGENERATED).GetString() << '\n';
            for (int k = 0; k < reasons.GetSize(); ++k)
                out << ">> " << reasons[k].GetString() << '\n';
            out << '\n';
        }
        out << '\n';
        for (int t = 0; t < a.m_arrTables.GetSize(); ++t)
        {
            const CCaseTable& table = *a.m_arrTables[t];
            if (t > 0)
                out << '\n';
            WriteTableHeading(table, out);
            // The distinct row and column names, in order of first appearance, become the grid's
            // axes. Values at (R1,A), (R2,A) and (R1,B) give rows R1, R2 and columns A, B, with
            // R2/B left blank. DUMMY is collected too and skipped at printing, so a row whose only
            // value is in DUMMY still gets its line.
            CStringArray rows, cols;
            for (int v = 0; v < table.m_arrValues.GetSize(); ++v)
            {
                const CCaseValue& value = *table.m_arrValues[v];
                bool r = false, c = false;
                for (int k = 0; k < rows.GetSize(); ++k)
                    r = r || rows[k] == value.m_strRow;
                for (int k = 0; k < cols.GetSize(); ++k)
                    c = c || cols[k] == value.m_strColumn;
                if (!r)
                    rows.Add(value.m_strRow);
                if (!c)
                    cols.Add(value.m_strColumn);
            }
            const bool bTexts = table.m_arrTexts.GetSize() > 0;
            // The label is padded to 10 characters, or 22 with extended tags, to match the row
            // names below it.
            out << "ROWNAMES  " << (E == 12 ? "            " : "");
            if (bTexts)
                out << PadLeft("TEXT", 24).GetString();
            for (int c = 0; c < cols.GetSize(); ++c)
                if (cols[c] != "DUMMY")
                    out << PadLeft(cols[c], E + 10).GetString();
            out << '\n';
            for (int r = 0; r < rows.GetSize(); ++r)
            {
                out << PadRight(rows[r], E + 10).GetString();
                if (bTexts)
                {
                    const CCaseText* text = table.FindText(rows[r]);
                    out << PadRight(text ? text->m_strText : CString(), 24).GetString();
                }
                for (int c = 0; c < cols.GetSize(); ++c)
                {
                    if (cols[c] == "DUMMY")
                        continue;
                    const CCaseValue* value = table.FindValue(rows[r], cols[c]);
                    CString cell;
                    // Three cases are kept apart: no value at this crossing gives blanks, a value
                    // holding the 1e30 marker gives (EMPTY), and the rest print as numbers.
                    if (!value)
                        cell = CString(' ', W);
                    else if (value->m_dValue == 1e30)
                        cell = PadLeft("(EMPTY)", W);
                    else
                        cell.Format(E == 12 ? "%22.3f" : "%10.3f", value->m_dValue);
                    out << cell.GetString();
                }
                out << '\n';
            }
        }
        if (a.m_arrSettings.GetSize() > 0)
        {
            out << '\n' << Text(IDS_CASE_MODEL_SETTINGS).GetString() << '\n';
            for (int k = 0; k < a.m_arrSettings.GetSize(); ++k)
            {
                const CCaseSetting& s = *a.m_arrSettings[k];
                out << PadRight(s.m_strName, E + 15).GetString();
                if (!s.m_strText.IsEmpty())
                    out << PadRight(s.m_strText, 15).GetString();
                if (s.m_dValue != 1e30)
                    out << DoubleText(s.m_dValue).GetString();
                out << '\n';
            }
        }
    }
    return TRUE;
}
