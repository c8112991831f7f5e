// The schedule's part of the solved matrix: the materials of the balance
// rows, the columns that move them with their coefficients per period, the
// matrix coefficients by column and row, the columns of the tank transfer
// lines and the blend recipes. Read from the matrix file the engine left in
// the model folder, or from the nonlinear problem the run holds.
#include "resources/StringIds.h"
#include "schedule/document/SchedDoc.h"
#include "schedule/document/SchedTableFrame.h"

#include "appcore/NonlinearRuns.h"
#include "appcore/StatusDisplay.h"
#include "formats/RunFiles.h"
#include "model/settings/ModelSettingValues.h"
#include "util/MessageBoxes.h"

#include "platform/os/HeldWorkFiles.h"
#include "platform/os/Path.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// One nonzero of the matrix: column name, row name, coefficient.
struct Entry
{
    // Names are read by position: characters 0 to 6 form the stem and character 7 is the period
    // letter. The rules below cut out prefixes and three-letter codes with Left and Mid, so the
    // layout must hold for both names.
    CString column;
    CString row;
    double value;
};

// A string shorter than the prefix simply does not match, so callers need no length test.
bool Prefix(const CString& s, const char* p)
{
    return s.Left(static_cast<int>(std::strlen(p))) == p;
}

bool IsBalance(const CString& s)
{
    return Prefix(s, "WBAL") || Prefix(s, "VBAL");
}

// A number as the C locale reads it; 0 for a field that is no number.
double ReadNumber(const std::string& text)
{
    std::istringstream in(text);
    // Without this the stream would follow the program's global locale, and a decimal comma there
    // would cut 0.25 down to 0.
    in.imbue(std::locale::classic());
    double d = 0.0;
    if (!(in >> d))
        return 0.0;
    return d;
}

// The working lists of one read.
struct MatrixLists
{
    std::vector<Entry> blends, components, weightEquations, fixedBlends;
    std::vector<CString> fixedBlendCodes;

    // Sorts an entry into the list that Finish will need; an entry that fits no rule is dropped.
    // The order of the tests matters, since BVBL and BWBL columns also begin with B and would
    // otherwise be taken for components.
    void Collect(const Entry& e)
    {
        const CString colPrefix = e.column.Left(4), rowPrefix = e.row.Left(4);
        if (colPrefix == "BVBL" && IsBalance(e.row))
            blends.push_back(e);
        else if (colPrefix == "BWBL")
        {
            // The column is renamed so that Finish can treat both kinds of blend alike: "BWBLABC1"
            // is kept as "BVBLABC1", with its row and value unchanged.
            if (rowPrefix == "WBAL")
                blends.push_back({"BVBL" + e.column.Mid(4), e.row, e.value});
        }
        else if (colPrefix == "FBLN")
            fixedBlends.push_back(e);
        else if (Prefix(e.column, "B"))
        {
            if (rowPrefix == "EWBL")
                weightEquations.push_back(e);
            else if (IsBalance(e.row))
                components.push_back(e);
        }
    }
    // Keeps the order of first appearance and drops repeats. A blend has a column for each period,
    // and a code held twice would make Finish add its recipes twice.
    void AddFixedBlendCode(const CString& code)
    {
        if (std::find(fixedBlendCodes.begin(), fixedBlendCodes.end(), code) == fixedBlendCodes.end())
            fixedBlendCodes.push_back(code);
    }
};
} // namespace

CString FormatMatrixNumber(double value)
{
    char buffer[64];
    // Printing ten times the value and then moving the point one place left gives a mantissa below
    // 1. For 1.5 the text is " 1.50000E+01", then "01.50000E+01" and, after the swap,
    // "0.150000E+01". A negative value keeps its sign in front: -1.5 becomes "-.150000E+01".
    std::snprintf(buffer, sizeof buffer, "% 12.5E", value * 10.0);
    if (buffer[0] == ' ')
        buffer[0] = '0';
    std::swap(buffer[1], buffer[2]);
    return CString(buffer);
}

namespace
{
// Holds the state of one read. Materials must be added before entries are passed in, because
// Content looks them up, and Finish comes once at the end; a second call would append the recipes
// again.
class CMatrixReading
{
public:
    explicit CMatrixReading(CSchedDoc& doc) : m_doc(doc) {}

    void AddMaterial(const CString& stem)
    {
        // Rows of different periods share the seven-character stem, so only the first one creates
        // the material. A material already in the document is kept with its data.
        if (m_doc.m_mapMaterials.count(stem))
            return;
        const CModelSettingValues& s = schedframe::Settings();
        auto* m = new CVRKMaterialObject(m_doc.m_nPeriodSlots, m_doc.m_dTankTolerance, s.m_SXRelax.GetValue(),
                                         s.m_SXFlowReductionFactor.GetValue());
        m->m_strName = m->m_strDescription = stem;
        m->m_dTolerance = s.m_TankToleranceOn.GetValue();
        m_doc.m_mapMaterials[stem] = m;
    }

    // The content rule: an entry in a material's balance row.
    void Content(const CString& column, const CString& rowStem, double value)
    {
        CVRKMaterialObject* m = m_doc.FindMaterial(rowStem);
        if (!m)
            return;
        const CString prefix = column.Left(4);
        // These columns do not count as contents; their presence in the row is what marks the
        // material as a tank.
        if (prefix == "IEXC" || prefix == "IDEF")
        {
            m->m_bIsTank = true;
            return;
        }
        if (prefix == "RHS1")
            return;
        const CString stem = column.Left(7);
        CObject* found = nullptr;
        CVRKContentObject* content;
        // One content serves all periods of a column stem. The first entry creates it and fills
        // the activities of every period from the solution; later entries only add their own
        // period's coefficient.
        if (m->m_mapContents.Lookup(stem, found))
            content = static_cast<CVRKContentObject*>(found);
        else
        {
            content = new CVRKContentObject(m_doc.m_nPeriodSlots);
            content->m_strName = stem;
            for (int p = 1; p <= m_doc.m_nPeriods && p < content->m_arrActivities.GetSize(); ++p)
                content->m_arrActivities[p] = m_doc.GetPrimalValue(stem, p);
            m->m_mapContents.SetAt(stem, content);
        }
        const int p = m_doc.GetPeriodIndex(column.Mid(7, 1));
        // The array has a fixed number of slots, so a period beyond them is left out and the array
        // does not grow.
        if (p < content->m_arrCoefficients.GetSize())
            content->m_arrCoefficients[p] = value;
    }

    // The coefficient rule: an entry in a balance row.
    void Coefficient(const CString& column, const CString& row, double value)
    {
        const int p = m_doc.GetPeriodIndex(column.Mid(7, 1));
        const CString stem = column.Left(7), rowStem = row.Left(7);
        // Transfers are recognised from the first period alone, which is enough because the stem
        // stands for the column in all periods. The line is found by the column's first four
        // characters.
        if (p == 1 && Prefix(column, "S") && FindTransferLine(m_doc.m_aTransferLines, CTransferLine(column.Left(4))))
        {
            CTankTransferMpsBcd* t = nullptr;
            for (auto& c : m_transfers)
                if (c->m_column == stem)
                    t = c.get();
            // The two tanks of a transfer arrive in separate calls, one per balance row. A
            // positive coefficient names the source tank and any other the destination, so the
            // order of the rows does not matter.
            if (!t)
            {
                m_transfers.push_back(std::make_unique<CTankTransferMpsBcd>(stem));
                t = m_transfers.back().get();
            }
            (value > 0.0 ? t->m_fromTank : t->m_toTank) = rowStem.Mid(4, 3);
        }
        // A reference into the map: a new key starts as a null pointer, and the object made below
        // is stored through it without a second lookup.
        CVRKPrimalObject*& primal = m_doc.m_mapMatrixPrimals[stem + rowStem];
        if (!primal)
        {
            primal = new CVRKPrimalObject(m_doc.m_nPeriodSlots);
            primal->m_strName = stem + rowStem;
        }
        if (p < primal->m_arrActivity.GetSize())
            primal->m_arrActivity[p] = value;
    }

    // Joins what the entries left behind, so it can run only after the last one: first the columns
    // of the transfer lines, then the recipes of free blends, then those of fixed blends.
    void Finish()
    {
        // Each line's first pair between the two tanks takes the column.
        for (int i = 0; i < m_doc.m_aTransferLines.GetSize(); ++i)
        {
            CTransferLine& line = *m_doc.m_aTransferLines[i];
            for (auto& c : m_transfers)
            {
                if (c->m_column.Left(4) != line.m_strName)
                    continue;
                for (int j = 0; j < line.m_aTransfers.GetSize(); ++j)
                {
                    CTankTransfer& pair = *line.m_aTransfers[j];
                    if (pair.m_strSource == c->m_fromTank && pair.m_strDestination == c->m_toTank)
                    {
                        pair.m_strColumn = c->m_column;
                        // Leaves only the search through the pairs. The next column is still
                        // tried, as a line may have columns for several pairs of tanks.
                        break;
                    }
                }
            }
        }
        for (const Entry& E : m_lists.blends)
        {
            const CString letter = E.column.Mid(7, 1), m = E.column.Mid(4, 3);
            const int p = m_doc.GetPeriodIndex(letter);
            const double a = m_doc.GetPrimalValue(E.column.Left(7), p);
            // A blend with no activity in the period has no recipe, and its activity is the
            // divisor of the volume fraction. The same holds below for the weight activity.
            if (a == 0.0)
                continue;
            const double w = m_doc.GetPrimalValue("BWBL" + m, p);
            if (w == 0.0)
                continue;
            for (const Entry& U : m_lists.components)
            {
                // A component column carries its component in characters 1 to 3, the blend in 4 to
                // 6 and the period in 7. Only columns of the same blend and period belong to this
                // recipe.
                if (U.column.Mid(7, 1) != letter || U.column.Mid(4, 3) != m)
                    continue;
                const CString l = U.column.Mid(1, 3);
                const double c = m_doc.GetPrimalValue(U.column.Left(7), p);
                // With a blend of 200, a component of 50, a weight coefficient of -0.8 and a blend
                // weight of 160, the volume fraction is 50 / 200 = 0.25 and the weight fraction is
                // 50 * 0.8 / 160 = 0.25. The minus sign below turns the negative coefficient
                // round.
                const double volume = c / a;
                double weight = 0.0;
                if (volume != 0.0)
                {
                    double b = 1e30;
                    for (const Entry& W : m_lists.weightEquations)
                        if (W.row.Mid(4, 4) == m + letter && W.column.Mid(1, 3) == l)
                        {
                            b = W.value;
                            break;
                        }
                    weight = -c * b / w;
                }
                AddRecipe(p, volume, weight, m, l);
            }
        }
        // A fixed blend needs no solution values: the coefficient itself is the fraction, used for
        // both volume and weight. Negative entries are left out. Period p goes with name p - 1, as
        // the names are stored from 0.
        for (const CString& m : m_lists.fixedBlendCodes)
            for (int p = 1; p <= m_doc.m_aPeriodNames.GetSize(); ++p)
                for (const Entry& e : m_lists.fixedBlends)
                    if (e.column.Mid(7, 1) == m_doc.m_aPeriodNames[p - 1] && e.column.Mid(4, 3) == m && e.value >= 0.0)
                        AddRecipe(p, e.value, e.value, m, e.row.Mid(4, 3));
    }

    void AddRecipe(int p, double volume, double weight, const CString& blend, const CString& component)
    {
        auto* r = new CRecipeStruct;
        r->m_nPeriod = p;
        r->m_dVolumeFraction = volume;
        r->m_dWeightFraction = weight;
        r->m_strProduct = blend;
        r->m_strComponent = component;
        m_doc.m_listRecipes.AddTail(r);
    }

    CSchedDoc& m_doc;
    MatrixLists m_lists;
    std::vector<std::unique_ptr<CTankTransferMpsBcd>> m_transfers;
};

// The blank-separated fields of a line.
std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string f;
    while (in >> f)
        out.push_back(f);
    return out;
}
} // namespace

// Tries the problem held by the nonlinear run first and, if there is none, falls through to the
// file. Both ways feed the same CMatrixReading rules.
BOOL CSchedDoc::ReadMpsBcdMatrix()
{
    SetStatusBarTextFormatted(IDS_SX_READING_TABLE, "MpsBcd");
    if (m_settings.bUseQlav)
    {
        NonlinearProblemMatrix problem;
        if (NonlinearRuns().GetCaseProblem(problem))
        {
            CMatrixReading reading(*this);
            // All rows are gone through before any coefficient, so every material exists when the
            // contents are attached.
            for (const CString& row : problem.rows)
                if (IsBalance(row))
                    reading.AddMaterial(row.Left(7));
            for (size_t c = 0; c < problem.columns.size(); ++c)
            {
                const CString& column = problem.columns[c];
                if (!Prefix(column, "B") && !Prefix(column, "FBLN"))
                    continue;
                for (const NonlinearProblemMatrix::Nonzero& z : problem.ColumnNonzeros(static_cast<int>(c)))
                {
                    // The value goes through its text form and back, so the recipe lists get six
                    // significant digits. Content and Coefficient below receive the number at full
                    // precision.
                    const double carried = ReadNumber(FormatMatrixNumber(z.value).GetString());
                    reading.m_lists.Collect({column, problem.rows[static_cast<size_t>(z.index)], carried});
                }
                if (Prefix(column, "FBLN"))
                    reading.m_lists.AddFixedBlendCode(column.Mid(4, 3));
            }
            for (size_t r = 0; r < problem.rows.size(); ++r)
            {
                const CString& row = problem.rows[r];
                // Only rows whose stem is a known material are read further, which saves fetching
                // the nonzeros of the others.
                if (!FindMaterial(row.Left(7)))
                    continue;
                const auto nonzeros = problem.RowNonzeros(static_cast<int>(r));
                for (const NonlinearProblemMatrix::Nonzero& z : nonzeros)
                    reading.Content(problem.columns[static_cast<size_t>(z.index)], row.Left(7), z.value);
                if (IsBalance(row))
                    for (const NonlinearProblemMatrix::Nonzero& z : nonzeros)
                        reading.Coefficient(problem.columns[static_cast<size_t>(z.index)], row, z.value);
            }
            reading.Finish();
            return TRUE;
        }
    }
    const char* name = m_bRecursionPass ? runfiles::kMatrix : "mpsbcd.mps";
    CString actual;
    // Uses the file name as found in the folder. With no match the expected name is still passed
    // on, so that a warning can show the user which file was wanted.
    const CString path = FindFileInFolder(m_settings.modelFolder, name, actual)
                             ? JoinPath(m_settings.modelFolder, actual)
                             : JoinPath(m_settings.modelFolder, name);
    return ReadMpsBcdMatrixFile(path);
}

BOOL CSchedDoc::ReadMpsBcdMatrixFile(const CString& path)
{
    // The run's matrix may be held in memory (platform/os/HeldWorkFiles.h).
    const std::unique_ptr<std::istream> stream = heldfiles::OpenForReading(PathToUtf8(path));
    std::istream& in = *stream;
    // Failure to open is read from the state of the stream, so OpenForReading has to return a
    // stream object in that case too.
    if (!in)
        return ShowWarningFormat1(IDS_CANNOT_OPEN_FILE, path);
    CMatrixReading reading(*this);
    std::string line;
    bool columns = false;
    while (std::getline(in, line))
    {
        // A file with Windows line ends leaves a carriage return on each line, which would
        // otherwise make an empty line look filled.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!columns)
        {
            if (line.compare(0, 7, "COLUMNS") == 0)
            {
                columns = true;
                continue;
            }
            // Data lines begin with a blank and section headings in the first column, so anything
            // else is passed over. In a row line the second field is the name, after the row type.
            if (line.compare(0, 3, "ROW") == 0 || line.empty() || line[0] != ' ')
                continue;
            const std::vector<std::string> f = Fields(line);
            if (f.size() >= 2 && IsBalance(CString(f[1].c_str())))
                reading.AddMaterial(CString(f[1].c_str()).Left(7));
            continue;
        }
        // Stops at the heading of the next section, before its data lines, which also begin with a
        // blank and would be read as columns.
        if (line.compare(0, 3, "RHS") == 0 || line.compare(0, 4, "SETS") == 0)
            break;
        if (line.empty() || line[0] != ' ')
            continue;
        // A column line: the column, then one or two pairs of row and value.
        const std::vector<std::string> f = Fields(line);
        if (f.size() < 2)
            continue;
        const CString column(f[0].c_str());
        // Fields 1 and 2 form the first pair, 3 and 4 the second. A row name with no number after
        // it counts as a coefficient of 0.
        for (size_t k = 1; k < f.size(); k += 2)
        {
            const CString row(f[k].c_str());
            const double value = k + 1 < f.size() ? ReadNumber(f[k + 1]) : 0.0;
            if (Prefix(column, "B") || Prefix(column, "FBLN"))
            {
                reading.m_lists.Collect({column, row, value});
                if (Prefix(column, "FBLN"))
                    reading.m_lists.AddFixedBlendCode(column.Mid(4, 3));
            }
            // An entry may serve several rules at once: a B column in a balance row goes into the
            // recipe lists, the material's contents and the coefficient map.
            if (FindMaterial(row.Left(7)))
                reading.Content(column, row.Left(7), value);
            if (IsBalance(row))
                reading.Coefficient(column, row, value);
        }
    }
    reading.Finish();
    return TRUE;
}
