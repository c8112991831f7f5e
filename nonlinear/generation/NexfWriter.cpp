// The NEXF file of one local model: what the steps left in the matrix and in
// the converter, in the sections and line layouts of formats/NexfFile.h.
#include "nonlinear/generation/NLPExport.h"
#include "appcore/ExternalModels.h"
#include "appcore/Services.h"

#include "formats/FixedFields.h"
#include "formats/NexfFile.h"
#include "model/QuorModelFile.h"
#include "model/nonlinear/QLAV_Vars.h"
#include "util/MessageBoxes.h"
#include "util/ProfileLog.h"

#include <cmath>
#include <vector>
#include <set>
#include <unordered_set>

namespace
{

bool ListHas(const CStringList& list, const CString& name)
{
    for (POSITION pos = list.GetHeadPosition(); pos;)
        if (list.GetNext(pos) == name)
            return true;
    return false;
}

// Copies the list into a hash set, so that testing every column does not walk the list each time;
// duplicates collapse.
std::unordered_set<std::string> NameSet(const CStringList& list)
{
    std::unordered_set<std::string> set;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        set.insert(list.GetNext(pos).str());
    return set;
}

std::string Label(const CNonLin& n)
{
    char text[40];
    // Type name ABCDE with index 7 gives "ABCD:7" followed by three blanks, which the erase below
    // removes. Four characters, a colon and any 32-bit index fit the buffer.
    std::snprintf(text, sizeof text, "%.4s:%-4d", n.GetNonLinearityTypeName(), n.m_nIndex);
    std::string label = text;
    label.erase(label.find_last_not_of(' ') + 1);
    return label;
}

} // namespace

// Marks each record whose name is an argument of another record that is not itself marked when its
// turn comes. The lookup is a binary search, so the list must be sorted by name. The result tells
// whether this call found such a record, even one that was marked before.
BOOL CNLPExport::MarkWrappedNonLins(CRecordArray<CNonLin>& list)
{
    std::set<std::string> handled;
    BOOL marked = FALSE;
    for (int i = 0; i < list.GetSize(); ++i)
    {
        const CNonLin& n = *list[i];
        if (n.m_bWrapped)
            continue;
        for (POSITION pos = n.m_Args.GetHeadPosition(); pos;)
        {
            const CString& a = n.m_Args.GetNext(pos);
            if (handled.count(a.str()) != 0)
                continue;
            if (CNonLin* wrapped = list.BinarySearch(CNonLin(a)))
            {
                // Only names that were found are remembered; an argument that is no nonlinearity
                // is simply searched again.
                handled.insert(a.str());
                wrapped->m_bWrapped = true;
                marked = TRUE;
            }
        }
    }
    return marked;
}

// Builds the whole text in memory, section by section, and writes it at the end. It also changes
// state on the way: wrapped flags, the label list, derived-property flags, initial values and the
// list of temporarily bounded columns. Several sections depend on what an earlier step set, so
// their order matters.
BOOL CNLPExport::WriteNexf(CNLPFile& file)
{
    Log log(m_strLogFile);
    const CModelSettingValues& settings = Settings();
    CQLAV_Vars& open = OpenLists();
    std::string out;
    // Lookups and prefix tests below use the local names as stored; the global name is made only
    // for text that goes out, so the two must not be mixed in one set.
    auto name = [&](const CString& n) { return GetGlobalName(n).str(); };

    out += "$ MPS File Name:  " + m_strMpsFile.str() + std::string(kNexfLineEnd);
    out += "$   " + CProfileLog::FormatNow().str() + std::string(kNexfLineEnd);
    char nameLine[300];
    // A short model name is padded on the left to eight characters, and without a model eight
    // blanks stand there. An overlong name is cut to the buffer.
    std::snprintf(nameLine, sizeof nameLine, "NAME      %8s", m_model ? m_model->m_strModelName.GetString() : "");
    out += nameLine + std::string(kNexfLineEnd);
    out += "XTNDFMT" + std::string(kNexfLineEnd);
    out += "XLINEAR" + std::string(kNexfLineEnd);
    // The objective's terms come first: readers take the first free row as
    // the objective, and a free row sorting before OBJFN (GLIMRES, a limit's
    // report row) must not become it.
    std::vector<int> order;
    order.reserve(static_cast<std::size_t>(file.m_NlpRows.GetSize()));
    for (int r = 0; r < file.m_NlpRows.GetSize(); ++r)
        if (file.m_NlpRows[r]->m_strName == "OBJFN")
            order.insert(order.begin(), r);
        else
            order.push_back(r);
    for (const int r : order)
    {
        const CNLPRow& row = *file.m_NlpRows[r];
        for (int k = 0; k < row.m_Values.GetSize(); ++k)
        {
            const CNLPColVal& term = *row.m_Values[k];
            out += NexfTermLine(row.m_cType, name(row.m_strName), FormatNexfValueLong(term.m_dValue),
                                name(term.m_strColumn), name(term.m_strVar1), name(term.m_strVar2));
            const std::string column = term.m_strColumn.str();
            // Only a term with a variable factor registers its column's prefix, and the IDEF and
            // IEXC columns are left out.
            if (!term.m_strVar1.IsEmpty() && column.rfind("IDEF", 0) != 0 && column.rfind("IEXC", 0) != 0)
                AddProductColumnPrefix(term.m_strColumn);
            // The term has already been added to the text; the limit only leads to a warning.
            if (std::fabs(term.m_dValue) > 1e10)
                log(" WARNING: -> The coefficient is too big for %s/%s\n", name(row.m_strName).c_str(),
                    name(term.m_strColumn).c_str());
        }
    }

    if (m_NonLins.GetSize() > 0)
    {
        // Must run before the loop, since the wrapped flag chooses the layout of each record.
        MarkWrappedNonLins(m_NonLins);
        out += "NONLINEAR" + std::string(kNexfLineEnd);
        CStringList& labels = open.NonLinearityLabels();
        for (int i = 0; i < m_NonLins.GetSize(); ++i)
        {
            CNonLin& n = *m_NonLins[i];
            std::string label = Label(n);
            if (!ListHas(labels, CString(label.c_str())))
                labels.AddTail(CString(label.c_str()));
            // A user equation with global names keeps its name and arguments as they are; mapping
            // them again would treat them as local names.
            const bool keep = n.m_bEquation && n.m_bGlobalNames;
            auto argName = [&](const CString& a) { return keep ? a.str() : name(a); };
            std::vector<std::string> args;
            for (POSITION pos = n.m_Args.GetHeadPosition(); pos;)
                args.push_back(argName(n.m_Args.GetNext(pos)));
            if (n.m_bEquation)
            {
                // The cast is unchecked, so m_bEquation may be set only on records that really are
                // CUserEqNonLin.
                const auto& eq = static_cast<const CUserEqNonLin&>(n);
                if (n.m_bGlobalNames && m_pExternalModels != nullptr &&
                    m_pExternalModels->UsesBlockLevelEquations() != FALSE)
                    out += NexfNonLinearityLines('E', argName(n.m_strName), " ", -1, {argName(n.m_strName)});
                out += NexfNonLinearityLines(eq.m_cRelation, argName(n.m_strName), label, 1, args);
            }
            else if (n.m_bWrapped)
            {
                // The wrapped form needs the text of the column with the same name. Without that
                // column no lines are written, although the label is already in the list.
                const CNLPCol* column = file.m_NlpCols.BinarySearch(CNLPCol(n.m_strName));
                if (column == nullptr)
                    continue;
                // Arguments x and y become the record's own name, the column's text, x, y; the
                // order is part of the layout.
                args.insert(args.begin(), {name(n.m_strName), name(column->m_strText)});
                out += NexfNonLinearityLines('E', name(n.m_strName), "WRAPEQ:" + label, 1, args);
            }
            else
            {
                // Two entries in the same E row, one with 1 for the variable and one with -1 for
                // the function, state that the variable less the function's value equals the
                // right-hand side.
                out += NexfNonLinearityLines('E', name(n.m_strName), " ", 1, {name(n.m_strName)});
                out += NexfNonLinearityLines('E', name(n.m_strName), label, -1, args);
            }
        }
    }

    std::unordered_set<std::string> nonlinNames;
    for (int i = 0; i < m_NonLins.GetSize(); ++i)
        nonlinNames.insert(m_NonLins[i]->m_strName.str());
    std::unordered_set<std::string> linearRows;
    for (int i = 0; i < file.m_Rows.GetSize(); ++i)
        linearRows.insert(file.m_Rows[i]->m_strName.str());
    std::unordered_map<std::string, const CNLPRow*> nlpRows;
    // emplace keeps the first row if a name occurs twice.
    for (int i = 0; i < file.m_NlpRows.GetSize(); ++i)
        nlpRows.emplace(file.m_NlpRows[i]->m_strName.str(), file.m_NlpRows[i]);

    out += "RHS" + std::string(kNexfLineEnd);
    for (int i = 0; i < file.m_Rhs.GetSize(); ++i)
    {
        const CMpsRowVal& rhs = *file.m_Rhs[i];
        const std::string row = rhs.m_strName.str();
        bool written = false;
        // An NLP row gets its right-hand side if it has terms or a nonlinearity of the same name.
        // A row found only among the linear rows gets it unless its name starts with R, and a name
        // in neither list is dropped. The NLP list is asked first, so an empty NLP row is not
        // rescued by the linear list.
        if (const auto it = nlpRows.find(row); it != nlpRows.end())
            written = it->second->m_Values.GetSize() > 0 || nonlinNames.count(row) != 0;
        else if (linearRows.count(row) != 0)
            written = row.empty() || row[0] != 'R';
        if (written)
            out += NexfEntryLine(" ", "RHS1", name(rhs.m_strName), FormatNexfValueLong(rhs.m_dValue));
    }
    out += "RANGES" + std::string(kNexfLineEnd);
    for (int i = 0; i < file.m_Ranges.GetSize(); ++i)
    {
        const CMpsRowVal& range = *file.m_Ranges[i];
        const auto it = nlpRows.find(range.m_strName.str());
        // Unlike a right-hand side, a range needs linear terms in the row; a nonlinearity alone is
        // not enough. The sign is dropped, so -5 is written as 5.
        if (it != nlpRows.end() && it->second->m_Values.GetSize() > 0)
            out += NexfEntryLine(" ", "BND1", name(range.m_strName), FormatNexfValueLong(std::fabs(range.m_dValue)));
    }
    out += "BOUNDS" + std::string(kNexfLineEnd);
    const CMpsBound* previous = nullptr;
    for (int i = 0; i < file.m_Bounds.GetSize(); ++i)
    {
        const CMpsBound& b = *file.m_Bounds[i];
        // MI and PL bounds are written too: leaving them out would change the problem.
        const char* type = MpsBoundTypeText(b.m_nType);
        // Only neighbours are compared, so this relies on the list's order bringing equal type and
        // column together. The first value wins, and because previous moves on even for a skipped
        // entry, three equal ones in a row still give one line.
        const bool repeated =
            previous != nullptr && previous->m_nType == b.m_nType && previous->m_strColumn == b.m_strColumn;
        previous = &b;
        if (type == nullptr || repeated)
            continue;
        out += NexfEntryLine(type, "BND1", name(b.m_strColumn), FormatNexfValueLong(b.m_dValue));
    }
    auto columnName = [&](const CNLPCol& c) { return c.m_bGlobalName ? c.m_strName.str() : name(c.m_strName); };
    for (int i = 0; i < file.m_NlpCols.GetSize(); ++i)
    {
        const CNLPCol& c = *file.m_NlpCols[i];
        // 1e30 marks an unset bound on either side, for the lower one too, and writes no line.
        if (c.m_dLower != 1e30)
            out += NexfEntryLine("LO", "BND1", columnName(c), FormatNexfValueLong(c.m_dLower));
        if (c.m_dUpper != 1e30)
            out += NexfEntryLine("UP", "BND1", columnName(c), FormatNexfValueLong(c.m_dUpper));
    }

    const bool complement = settings.m_QLAV_ComplementAlg.GetValue() == 1;
    const bool excludeDerived = settings.m_QLAV_ExcludeDerivedProperties.GetValue() == 1;
    if (complement || excludeDerived || m_SosCols.GetSize() > 0 || m_bHasXbounds)
    {
        // Sorting puts the pairs of one column next to each other, which the change of name below
        // needs to open each set once.
        m_CsCols.Sort();
        out += "SETS" + std::string(kNexfLineEnd);
        for (int i = 0; i < m_SosCols.GetSize(); ++i)
        {
            const CNLPCol& c = *m_SosCols[i];
            out += NexfEntryLine("S" + std::to_string(c.m_nSosType), "COMBO" + std::to_string(c.m_nSosSet),
                                 name(c.m_strName), " ");
        }
        std::unordered_set<std::string> excluded;
        for (int i = 0; i < m_CsExcludedCols.GetSize(); ++i)
            excluded.insert(m_CsExcludedCols[i]->m_strName.str());
        if (complement)
        {
            std::string current;
            for (int i = 0; i < m_CsCols.GetSize(); ++i)
            {
                const CNLPCol& c = *m_CsCols[i];
                // Tested before the set is opened, so a column whose partners are all excluded
                // leaves no set with a single member.
                if (excluded.count(c.m_strText.str()) != 0)
                    continue;
                const std::string set = name(c.m_strName) + "_CS";
                // The pairs X/A and X/B give one set X_CS with the members X, A and B.
                if (current != c.m_strName.str())
                {
                    out += NexfEntryLine("CS", set, name(c.m_strName), " ");
                    current = c.m_strName.str();
                }
                out += NexfEntryLine("CS", set, name(c.m_strText), " ");
            }
        }
        auto derivedLine = [&](const CNLPCol& c)
        { out += NexfEntryLine("DP", columnName(c) + "_DP", columnName(c), " "); };
        // When the bounds lists are in use they replace the plain choice of new columns below,
        // even if that setting is on too.
        if (m_bHasXbounds)
        {
            const auto include = NameSet(m_XboundsInclude), exclude = NameSet(m_XboundsExclude);
            for (int i = 0; i < file.m_NlpCols.GetSize(); ++i)
            {
                CNLPCol& c = *file.m_NlpCols[i];
                if (m_bXboundsExcludeAll || exclude.count(c.m_strName.str()) != 0)
                    c.m_bDerivedProperty = true;
                // Include is applied last and so wins over both the exclude list and exclude-all.
                // A column in neither list keeps its flag unless exclude-all is set.
                if (include.count(c.m_strName.str()) != 0)
                    c.m_bDerivedProperty = false;
                if (c.m_bDerivedProperty && !(excluded.count(c.m_strName.str()) != 0 && !c.m_bGlobalName))
                    derivedLine(c);
            }
            for (int i = 0; i < file.m_AuxCols.GetSize(); ++i)
            {
                CNLPCol& c = *file.m_AuxCols[i];
                if (m_bXboundsExcludeAll)
                    c.m_bDerivedProperty = true;
                // For auxiliary columns the exclude list wins when a name is in both lists;
                // include still lifts a column out of exclude-all.
                if (exclude.count(c.m_strName.str()) != 0)
                    c.m_bDerivedProperty = true;
                else if (include.count(c.m_strName.str()) != 0)
                    c.m_bDerivedProperty = false;
                if (c.m_bDerivedProperty)
                    derivedLine(c);
            }
        }
        else if (excludeDerived)
        {
            m_NewCols.Sort();
            for (int i = 0; i < m_NewCols.GetSize(); ++i)
            {
                const CNLPCol& c = *m_NewCols[i];
                if (!(excluded.count(c.m_strName.str()) != 0 && !c.m_bGlobalName))
                    derivedLine(c);
            }
        }
    }

    const bool goProve = settings.m_VENK_GO_ProveGlobalOptimalityOn.GetValue() != 0 &&
                         settings.m_VENK_MS_On.GetValue() != 0 && settings.m_VENK_MS_RandomVar.GetValue() != 1;
    // The temporary bounds need solver setting 0 and either local improvement or the global proof,
    // which itself needs multistart on and its random variable setting other than 1.
    const bool tempBounds =
        (settings.m_ImproveLocalSolutionOn.GetValue() != 0 || goProve) && settings.m_VENK_Solver.GetValue() == 0;
    const double smallest = settings.m_QLAV_SmallestNzPoolColActivity.GetValue();
    if (tempBounds)
        out += "TEMPBOUNDS" + std::string(kNexfLineEnd);
    for (int i = 0; i < file.m_AuxCols.GetSize(); ++i)
    {
        CNLPCol& c = *file.m_AuxCols[i];
        // Only a column with a lower bound of 0 or none, and whose first seven characters are a
        // known product prefix, goes on. A shorter name is compared whole.
        if ((c.m_dLower != 0 && c.m_dLower != 1e30) || m_productPrefixIndex.count(c.m_strName.str().substr(0, 7)) == 0)
            continue;
        if (tempBounds)
            out += NexfEntryLine("LO", "BND2", name(c.m_strName), FormatNexfValueLong(smallest));
        // The list and the raised start value apply even when no TEMPBOUNDS section is written.
        LocalLists().TemporarilyBoundedColumns().AddTail(CString(name(c.m_strName).c_str()));
        // With a smallest activity of 0.001, a start of 0 or -0.0001 becomes 0.001, while -0.5
        // stays. This must come before the INITIAL section, which writes the changed value.
        if (smallest > std::fabs(c.m_dInitial))
            c.m_dInitial = smallest;
    }

    out += "INITIAL" + std::string(kNexfLineEnd);
    for (int i = 0; i < file.m_NlpCols.GetSize(); ++i)
    {
        const CNLPCol& c = *file.m_NlpCols[i];
        // A given initial value takes precedence over the super-basic flag; the number is written
        // in all three cases.
        const char* type = c.m_bHasInitial ? " " : (c.m_bSuperBasic ? "SB" : "NB");
        out += NexfEntryLine(type, " ", columnName(c), FormatNexfValueLong(c.m_dInitial));
    }
    for (int i = 0; i < file.m_AuxCols.GetSize(); ++i)
    {
        const CNLPCol& c = *file.m_AuxCols[i];
        out += NexfEntryLine(" ", " ", name(c.m_strName), FormatNexfValueLong(c.m_dInitial));
    }

    const int breakers = settings.m_QLAV_IncludeInfeasibilityBreakers.GetValue();
    // At most one option is written: 2 applies with any solver, 1 only with solver setting 1.
    if (breakers == 2)
        out += "XOPTION" + std::string(kNexfLineEnd) + NexfEntryLine(" ", "MININFTR", "NONE", " ");
    else if (breakers == 1 && settings.m_VENK_Solver.GetValue() == 1)
        out += "XOPTION" + std::string(kNexfLineEnd) + NexfEntryLine(" ", "INEQMODE", "NONE", " ");
    out += "ENDATA" + std::string(kNexfLineEnd);

    CString error;
    // On failure the user is warned and FALSE is returned, but the changes made to the lists and
    // columns above remain.
    if (!formats::WriteWholeFile(m_strNexfFile, out, error))
    {
        ShowWarning(CString("Error opening \"") + m_strNexfFile + "\"");
        log(" ERROR: %s\n", error.GetString());
        return FALSE;
    }
    return TRUE;
}
