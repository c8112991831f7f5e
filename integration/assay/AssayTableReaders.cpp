/*
 * Turns a table with one column per crude into crude records appended to a library. Both readers
 * take the columns in turn, let the first row of a cut tag open the cut, then scan the rows again
 * to gather that cut's properties. The reader for model input tables goes through the starred rows
 * first and holds their cut values back until the data rows have made the cuts. Naming a property
 * can read or set the session's assay basis, so the order in which rows are named matters.
 */
#include "integration/assay/AssayTableReaders.h"

#include "appcore/IntegrationAppState.h"
#include "formats/TableFilTable.h"
#include "integration/assay/AssayNameLists.h"
#include "tables/QuorIoTable.h"

namespace assay
{
namespace
{

std::string Str(const CString& s)
{
    return s.str();
}

bool IsNameOrText(const CString& column)
{
    return column.CompareNoCase("ROWNAMES") == 0 || column.CompareNoCase("TEXT") == 0;
}

bool FirstIs(const CString& s, char ch)
{
    return s.GetLength() > 0 && s[0] == ch;
}

bool FirstIsNoCase(const CString& s, char ch)
{
    // Expects an upper-case letter: for 'U' the sum 'U' - 'A' + 'a' gives 'u', and both match.
    return s.GetLength() > 0 && (s[0] == ch || s[0] == static_cast<char>(ch - 'A' + 'a'));
}

// Rows whose cells are comparisons or limits, not properties.
bool IsExcludedPropertyRow(const CString& row)
{
    // The comparison covers the length of the prefix, one or two characters, and is
    // case-sensitive: "EBALLN1" is excluded by "E", "*EBALLN1" by "*E". Such rows can carry the
    // same cut tag as the real properties, so the tag alone would not keep them out.
    for (const char* prefix : {"E", "*E", "G", "*G", "L", "*L"})
        if (row.Left(static_cast<int>(std::char_traits<char>::length(prefix))) == prefix)
            return true;
    return false;
}

// SQL types of a cell: double, decimal; character, date, time, timestamp.
constexpr int kSqlChar = 1, kSqlDecimal = 3, kSqlDouble = 8, kSqlDate = 9, kSqlTime = 10, kSqlTimestamp = 11;

std::string RowText(const CQuorIoTable& table, int row, int textColumn)
{
    // Index 0 counts as no TEXT column, just as the negative result of a failed search does.
    if (textColumn <= 0)
        return std::string();
    CString text;
    if (!table.IsNull(row, textColumn))
        table.GetText(text, row, textColumn);
    return Str(text);
}

AssayCutRecord* FindCut(AssayCrudeRecord& crude, const std::string& name)
{
    for (auto& cut : crude.cuts)
        if (cut->name == name)
            return cut.get();
    return nullptr;
}

} // namespace

CString GetAssayCutTag(const CString& row, bool extendedTags)
{
    if (extendedTags)
    {
        int p = row.Find(':');
        if (p >= 0 && FirstIs(row, 'I'))
            p = row.Find(':', p + 1);
        return p < 0 ? row : row.Mid(p + 1);
    }
    // Fixed-width names end in a three-character cut: "VBALLN1" has seven characters and gives
    // "LN1" from position 4, the starred "*IIVTLN1" has eight and gives it from position 5. Other
    // lengths give an empty tag.
    if (row.GetLength() == 7)
        return row.Mid(4);
    if (row.GetLength() == 8)
        return row.Mid(5);
    return CString();
}

CString GetAssayPropertyTag(const CString& row, bool extendedTags, bool rowPrefixTags)
{
    // This branch returns before the session is touched, so prefix naming neither reads nor
    // changes the assay basis.
    if (rowPrefixTags)
    {
        if (extendedTags)
        {
            const int p1 = row.Find(':');
            if (p1 < 0)
                return CString();
            const int p2 = row.Find(':', p1 + 1);
            if (p2 < 1)
                return row.Left(p1);
            // The colon inside the prefix is dropped: "I:SPG:LN1" has colons at 1 and 5 and gives
            // "I" + "SPG" = "ISPG". With a single colon, as in "VBAL:LN1", the part before it is
            // the tag.
            return row.Left(p1) + row.Mid(p1 + 1, p2 - p1 - 1);
        }
        return row.Left(FirstIs(row, '*') ? 5 : 4);
    }
    IIntegrationSession& session = IntegrationSession();
    if (FirstIs(row, 'V'))
    {
        session.SetAssayBasis(1);
        return "VOL";
    }
    if (FirstIs(row, 'W'))
    {
        session.SetAssayBasis(0);
        return "WGT";
    }
    // The answer depends on the last V or W row named before, in this table or an earlier one. A
    // basis that is neither 0 nor 1 gives "DEF".
    if (FirstIs(row, 'D'))
        return session.AssayBasis() == 0 ? "WGT" : session.AssayBasis() == 1 ? "VOL" : "DEF";
    if (FirstIs(row, 'I'))
    {
        if (extendedTags)
        {
            const int p1 = row.Find(':');
            if (p1 < 0)
                return CString();
            const int p2 = row.Find(':', p1 + 1);
            return p2 < 0 ? row.Mid(p1 + 1) : row.Mid(p1 + 1, p2 - p1 - 1);
        }
        return row.Mid(1, 3);
    }
    return CString();
}

bool IsAssayPropertyRow(const CString& row)
{
    return FirstIs(row, 'V') || FirstIs(row, 'W') || FirstIs(row, 'D') || FirstIs(row, 'I');
}

bool IsStarredCutValueRow(const CString& row)
{
    // Compares the first five characters with the case as written, so the cut that follows them
    // does not matter: "*IIVTLN1" passes.
    const CString head = row.Left(5);
    return head == "*IIVT" || head == "*IFVT" || head == "*IIBP" || head == "*IFBP";
}

void ReadAssayTableCrudes(AssayLibraryRecord& library, const CQuorIoTable& table, bool rowPrefixTags, bool extendedTags)
{
    const int textColumn = table.FindColumn("TEXT");
    bool referenceCrude = false;
    // Row names are fetched once, because the tag search below compares rows with rows again for
    // each crude column.
    std::vector<CString> rowNames(static_cast<std::size_t>(table.GetRowCount()));
    for (int r = 0; r < table.GetRowCount(); ++r)
        table.GetRowName(rowNames[static_cast<std::size_t>(r)], r);
    for (int c = 0; c < table.GetColumnCount(); ++c)
    {
        const CString column = table.GetColumnNameText(c);
        if (IsNameOrText(column))
            continue;
        auto crude = std::make_unique<AssayCrudeRecord>();
        crude->name = Str(column);
        crude->description = crude->name + " Desc";
        // Starred cut values wait here until the data rows have been read; joined earlier, they
        // would open cuts that the data rows then open a second time.
        std::vector<std::unique_ptr<AssayExportValueRecord>> special;
        std::vector<CString> seen;
        // Starred rows: the crude's named values, and values of its cuts.
        for (int s = 0; s < table.GetStarRowCount(); ++s)
        {
            CString name;
            table.FormatTextInStarRows(name, s, 0);
            auto value = std::make_unique<AssayExportValueRecord>();
            value->name = Str(name);
            if (textColumn > 0 && !table.IsNullInStarRows(s, textColumn))
            {
                CString text;
                table.GetTextInStarRows(text, s, textColumn);
                value->description = Str(text);
            }
            if (!table.IsNullInStarRows(s, c))
            {
                // The cell's SQL type decides the field: a number goes to value, a character or
                // date type to text. For other types, and for a null cell, value stays at kNoValue
                // and text stays empty.
                const int type = table.GetCellSqlTypeInStarRows(s, c);
                if (type == kSqlDouble || type == kSqlDecimal)
                    value->value = table.GetDoubleInStarRows(s, c);
                else if (type == kSqlChar || type == kSqlDate || type == kSqlTime || type == kSqlTimestamp)
                {
                    CString text;
                    table.GetTextInStarRows(text, s, c);
                    value->text = Str(text);
                }
            }
            if (value->name == "*REFCRD")
            {
                // The whole table gives at most one reference crude.
                if (referenceCrude || (value->value == kNoValue && value->text.empty()))
                    continue;
                referenceCrude = true;
            }
            if (IsStarredCutValueRow(name))
                special.push_back(std::move(value));
            else
                crude->values.push_back(std::move(value));
        }
        // Data rows.
        for (int r = 0; r < table.GetRowCount(); ++r)
        {
            const CString& row = rowNames[static_cast<std::size_t>(r)];
            const CString tag = GetAssayCutTag(row, extendedTags);
            // U and P rows are values of the crude itself, so they pass even when their tag was
            // met before; other rows are taken once per tag.
            const bool namedValue = FirstIsNoCase(row, 'U') || FirstIsNoCase(row, 'P');
            if (IsNameInList(tag, seen) && !namedValue)
                continue;
            AddNameToList(tag, seen);
            if (IsAssayPropertyRow(row))
            {
                auto cut = std::make_unique<AssayCutRecord>();
                cut->name = Str(tag);
                // The cut takes the text of the row that opens it; the properties gathered below
                // bring their own texts.
                cut->description = RowText(table, r, textColumn);
                for (int r2 = 0; r2 < table.GetRowCount(); ++r2)
                {
                    const CString& row2 = rowNames[static_cast<std::size_t>(r2)];
                    // The null test stands before the property is named, so a V or W row with an
                    // empty cell in this column leaves the session's assay basis alone.
                    if (IsExcludedPropertyRow(row2) || GetAssayCutTag(row2, extendedTags) != tag || table.IsNull(r2, c))
                        continue;
                    auto property = std::make_unique<AssayPropertyRecord>();
                    property->name = Str(GetAssayPropertyTag(row2, extendedTags, rowPrefixTags));
                    property->description = RowText(table, r2, textColumn);
                    // A formula cell gives both parts: its result as value and its formula as
                    // text.
                    property->value = table.GetDouble(r2, c);
                    if (table.IsFormula(r2, c))
                    {
                        CString formula;
                        table.GetFormula(formula, r2, c);
                        property->text = Str(formula);
                    }
                    cut->properties.push_back(std::move(property));
                }
                crude->cuts.push_back(std::move(cut));
            }
            else if (namedValue)
            {
                auto value = std::make_unique<AssayExportValueRecord>();
                value->name = Str(row);
                value->description = RowText(table, r, textColumn);
                if (!table.IsNull(r, c))
                    value->value = table.GetDouble(r, c);
                if (table.IsFormula(r, c))
                {
                    CString formula;
                    table.GetFormula(formula, r, c);
                    value->text = Str(formula);
                }
                crude->values.push_back(std::move(value));
            }
        }
        // The starred cut values join their cuts (or open them).
        for (auto& value : special)
        {
            const CString name(value->name.c_str());
            const CString tag = GetAssayCutTag(name, extendedTags);
            AddNameToList(tag, seen);
            auto property = std::make_unique<AssayPropertyRecord>();
            property->name = Str(GetAssayPropertyTag(name, extendedTags, rowPrefixTags));
            property->description = value->description;
            property->value = value->value;
            property->text = value->text;
            // With prefix tags "*IIVTLN1" becomes property "*IIVT" of cut "LN1". If no data row
            // opened that cut, a new one is made with the starred row's own text.
            AssayCutRecord* cut = FindCut(*crude, Str(tag));
            if (cut == nullptr)
            {
                auto made = std::make_unique<AssayCutRecord>();
                made->name = Str(tag);
                made->description = value->description;
                cut = made.get();
                crude->cuts.push_back(std::move(made));
            }
            cut->properties.push_back(std::move(property));
        }
        library.crudes.push_back(std::move(crude));
    }
}

void ReadCachedAssayTableCrudes(AssayLibraryRecord& library, const CTableFilTable& table, bool rowPrefixTags,
                                bool extendedTags)
{
    for (int c = 0; c < table.GetColumnCount(); ++c)
    {
        const CString& column = table.m_arrColumnNames[c];
        if (IsNameOrText(column))
            continue;
        auto crude = std::make_unique<AssayCrudeRecord>();
        crude->name = Str(column);
        crude->description = crude->name + " Desc";
        std::vector<CString> seen;
        for (int r = 0; r < table.GetRowCount(); ++r)
        {
            const CString& row = table.m_arrRowNames[r];
            const CString tag = GetAssayCutTag(row, extendedTags);
            if (IsNameInList(tag, seen))
                continue;
            // The tag is recorded before the kind of row is tested, so the first row with a tag
            // decides whether a cut is opened for it.
            AddNameToList(tag, seen);
            if (!IsAssayPropertyRow(row))
                continue;
            auto cut = std::make_unique<AssayCutRecord>();
            cut->name = Str(tag);
            cut->description = Str(table.m_arrRowTexts[r]);
            for (int r2 = 0; r2 < table.GetRowCount(); ++r2)
            {
                const CString& row2 = table.m_arrRowNames[r2];
                float value = 0;
                // GetCellValue answers TRUE when the cell is missing.
                if (GetAssayCutTag(row2, extendedTags) != tag || table.GetCellValue(row2, column, value) ||
                    value == CTableFilTable::kMissing)
                    continue;
                auto property = std::make_unique<AssayPropertyRecord>();
                property->name = Str(GetAssayPropertyTag(row2, extendedTags, rowPrefixTags));
                property->description = Str(table.m_arrRowTexts[r2]);
                // The missing mark was compared while the value was still a float; what passes is
                // then widened for the record.
                property->value = static_cast<double>(value);
                cut->properties.push_back(std::move(property));
            }
            crude->cuts.push_back(std::move(cut));
        }
        library.crudes.push_back(std::move(crude));
    }
}

} // namespace assay
