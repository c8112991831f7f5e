// Simulation-interface blocks: the inputs and outputs of the model's
// simulation servers checked against the nonlinear model and resolved to
// its names. A coefficient output either stays a linear coefficient the
// simulator overwrites between solves, or makes its term part of an "SI"
// nonlinearity the solver evaluates through the server. Invalid definitions
// are reported in the servers' message file and removed.
#include "nonlinear/generation/NLPExport.h"

#include "appcore/SimulationServers.h"
#include "model/QuorModelFile.h"
#include "model/nonlinear/QLAV_Vars.h"

#include <algorithm>
#include <memory>
#include <unordered_set>

namespace
{

// Plain substr throws when the start lies past the end, so short tags give an empty piece here
// instead. Part("QABC", 7, 1) is empty.
std::string Part(const std::string& text, std::size_t from, std::size_t count = std::string::npos)
{
    return from < text.size() ? text.substr(from, count) : std::string();
}

// rfind with position 0 can match only at the start, so the rest of the name is not searched.
bool StartsWith(const std::string& name, const char* prefix)
{
    return name.rfind(prefix, 0) == 0;
}

std::string NameOf(const CString& tag)
{
    return CSiOutputValue::TagAfterColon(tag).str();
}

// These values are compared directly with the number in a definition's m_nNumber1, so a new kind
// must not shift the others. The unnumbered entries count on from the last explicit value:
// SI_OBJFN is 20 and SI_MODELTYPE is 26.
enum SiInputKind
{
    SI_UP = 1,
    SI_LO,
    SI_DJ,
    SI_COST,
    SI_RACT,
    SI_PI,
    SI_LORHS,
    SI_UPRHS,
    SI_RNAME,
    SI_ACT_RNAME,
    SI_PNAME,
    SI_INAME,
    SI_NAME,
    SI_ACT_NAME,
    SI_USER = 17,
    SI_PASS = 19,
    SI_OBJFN,
    SI_RESIDUAL,
    SI_CASE,
    SI_NPERIODS,
    SI_STATUS,
    SI_MAXPASS,
    SI_MODELTYPE,
};

enum SiOutputKind
{
    SIOUT_UPBND = 1,
    SIOUT_LOBND = 2,
    SIOUT_COEFFICIENT = 15,
    SIOUT_RETURN = 16,
    SIOUT_MESSAGE = 18,
    SIOUT_OBJFN = 20,
};

// The verdict is kept in m_nNumber2. Both values are nonzero, so it has to be compared with
// kInvalid and not tested as a truth value.
constexpr int kValid = 1;
constexpr int kInvalid = 2;

} // namespace

// The names the checks look in: the new variables and the linear columns.
struct CNLPExport::SiNames
{
    std::unordered_set<std::string> newVariables, columns;
};

// Returns FALSE, with nothing changed, only when there are no inputs. Otherwise it returns TRUE
// even if every definition turns out invalid. Inputs are resolved first, then outputs are
// converted, and reporting, removal and the cleanup of leftover variables follow in that order.
BOOL CNLPExport::BuildSiStructures(CNLPFile& file)
{
    CQLAV_Vars& lists = LocalLists();
    CQlavOwningArray<CSiInputValue>& inputs = lists.SiInputs();
    if (inputs.GetSize() == 0)
        return FALSE;
    CQlavOwningArray<CSiOutputValue>& linear = lists.SiLinearOutputs();
    linear.DeleteAll();
    linear.m_bOwnsElements = FALSE; // it holds outputs of the output list
    lists.SiGeneratedInputs().DeleteAll();
    if (!m_bAutoVolumeWeight)
        m_bHasBlnxxx = ReadBlnXxxTables();
    // Rows are found by name from here on.
    file.m_NlpRows.Sort();
    // Both sets are filled from the open lists, and lookups in them use names that have passed
    // through GetGlobalName.
    SiNames names;
    for (POSITION pos = OpenLists().NlpNewVariableNames().GetHeadPosition(); pos;)
        names.newVariables.insert(OpenLists().NlpNewVariableNames().GetNext(pos).str());
    for (POSITION pos = OpenLists().NexfColumnNames().GetHeadPosition(); pos;)
        names.columns.insert(OpenLists().NexfColumnNames().GetNext(pos).str());
    // This runs before the outputs are converted, so an input cannot resolve to a variable that an
    // output makes further down.
    for (int i = 0; i < inputs.GetSize(); ++i)
        inputs[i]->m_nNumber2 = ResolveSiInput(*inputs[i], names) ? kValid : kInvalid;
    CQlavOwningArray<CSiOutputValue>& outputs = lists.SiOutputs();
    // Columns to delete are only noted during conversion, because a later output may still look up
    // the same variable and need its start value. They are deleted at the end.
    std::vector<CNLPCol*> collected;
    // A separate pointer list lets the report sort the outputs without reordering the output list
    // itself. Its pointers must not be used after RemoveInvalidSiDefinitions, which deletes some
    // of the outputs.
    std::vector<CSiOutputValue*> all;
    for (int i = 0; i < outputs.GetSize(); ++i)
    {
        CSiOutputValue& output = *outputs[i];
        // Looked up afresh for each output, since converting an earlier one can delete rows. The
        // result is null when no row has the name, which the message and return kinds accept.
        CNLPRow* row = file.m_NlpRows.BinarySearch(CNLPRow(CString(NameOf(output.m_strText1).c_str())));
        output.m_nNumber2 = ConvertSiOutput(output, row, file, collected, names) ? kValid : kInvalid;
        all.push_back(&output);
    }
    CQlavOwningArray<CSiInputValue>& generated = lists.SiGeneratedInputs();
    std::stable_sort(generated.GetData(), generated.GetData() + generated.GetSize(),
                     [](const CSiInputValue* a, const CSiInputValue* b)
                     { return a->m_strName.str() < b->m_strName.str(); });
    // Reporting has to come before removal: it also marks duplicates invalid, and it needs the
    // texts of the definitions that are about to be deleted.
    ReportSiValidation(inputs, all);
    RemoveInvalidSiDefinitions(inputs, outputs, linear);
    // The variables made for coefficients that stayed linear leave, and with
    // them their set entries and new-variable names (the file would name
    // variables it does not define).
    for (CNLPCol* column : collected)
    {
        const CString name = column->m_strName;
        // Counting down keeps the remaining indexes right after a deletion; the loops below and in
        // the removal step do the same.
        for (int k = m_CsCols.GetSize() - 1; k >= 0; --k)
            if (m_CsCols[k]->m_strText == name)
                m_CsCols.DeleteAt(k);
        for (int k = m_NewCols.GetSize() - 1; k >= 0; --k)
            if (m_NewCols[k]->m_strName == name)
                m_NewCols.DeleteAt(k);
        CStringList& newNames = OpenLists().NlpNewVariableNames();
        if (POSITION at = newNames.Find(GetGlobalName(name)))
            newNames.RemoveAt(at);
        for (int k = 0; k < file.m_NlpCols.GetSize(); ++k)
            if (file.m_NlpCols[k] == column)
            {
                file.m_NlpCols.DeleteAt(k);
                break;
            }
    }
    return TRUE;
}

// Returns whether the input can be kept. An input naming a variable or column gets its global name
// in m_strText2. One that resolves to a plain value clears m_bFlag1 instead.
BOOL CNLPExport::ResolveSiInput(CSiInputValue& input, const SiNames& names)
{
    const std::string tag = input.m_strName.str();
    const std::string name = NameOf(input.m_strName);
    int& kind = input.m_nNumber1;
    auto global = [this](const std::string& n) { return GetGlobalName(CString(n.c_str())); };
    // Tag "IPL1SUL2" is first tried as the new variable "QPL1SUL2". If there is none, the kind is
    // rewritten in the input itself, since kind is a reference, and the switch below treats the
    // tag as a fixed pool property.
    if (kind == SI_INAME)
    {
        input.m_strText2 = global("Q" + Part(tag, 1));
        if (names.newVariables.count(input.m_strText2.str()) != 0)
            return TRUE;
        kind = SI_PNAME;
    }
    switch (kind)
    {
    case SI_UP:
    case SI_LO:
    case SI_DJ:
    case SI_NAME:
    case SI_ACT_NAME: input.m_strText2 = global(name); return names.columns.count(input.m_strText2.str()) != 0;
    case SI_COST: return FALSE;
    // The name is filled in for these row kinds, but they are still rejected, so they end up
    // reported and removed.
    case SI_RACT:
    case SI_PI:
    case SI_LORHS:
    case SI_UPRHS: input.m_strText2 = global(name); return FALSE;
    // The first letter is swapped for Q, so "RSPGPL11" becomes "QSPGPL11", which may be either a
    // new variable or a linear column.
    case SI_RNAME:
    case SI_ACT_RNAME:
        input.m_strText2 = global("Q" + Part(name, 1));
        return names.newVariables.count(input.m_strText2.str()) != 0 ||
               names.columns.count(input.m_strText2.str()) != 0;
    case SI_PNAME:
    {
        // A fixed pool property of BLNXXX: quality, pool, period.
        input.m_strText2.Empty();
        float value = 0;
        // For tag "IPL1SUL2" this looks up quality "SUL", pool "PL1", period "2". A property
        // without a value makes the input invalid.
        if (!FindBlnXxxValue(Part(tag, 4, 3), Part(tag, 1, 3), Part(tag, 7, 1), value))
            return FALSE;
        input.m_dValue = value;
        input.m_bFlag1 = false;
        return TRUE;
    }
    case SI_USER:
    case SI_CASE:
    case SI_NPERIODS:
    case SI_MAXPASS:
    case SI_MODELTYPE: input.m_bFlag1 = false; return TRUE;
    // These start from 0, while the group above keeps the value the input came with.
    case SI_PASS:
    case SI_OBJFN:
    case SI_RESIDUAL:
    case SI_STATUS:
        input.m_dValue = 0;
        input.m_bFlag1 = false;
        return TRUE;
    default: return FALSE;
    }
}

// Returns whether the output stands. An output on an R column joins an existing block. Any other
// must name an entry of the row, which then either stays linear or has its variable defined by a
// block, made here if there is none yet.
BOOL CNLPExport::ConvertSiOutput(CSiOutputValue& output, CNLPRow* row, CNLPFile& file, std::vector<CNLPCol*>& collected,
                                 SiNames& names)
{
    int& kind = output.m_nNumber1;
    const std::string rowName = NameOf(output.m_strText1);
    const std::string columnTag = output.m_strText2.str();
    auto global = [this](const std::string& n) { return GetGlobalName(CString(n.c_str())); };
    switch (kind)
    {
    case SIOUT_RETURN:
    case SIOUT_MESSAGE: return TRUE;
    // This plain row name survives only if the coefficient stays linear or its block already
    // exists; joining or making a block overwrites it.
    case SIOUT_OBJFN: output.m_strText3 = CString(rowName.c_str()); break;
    case SIOUT_COEFFICIENT: break;
    default: return FALSE; // bounds among them
    }
    if (row == nullptr)
        return FALSE;
    const std::string q = Part(rowName, 1, 3);
    const bool specRow = StartsWith(rowName, "N") || StartsWith(rowName, "X");
    if (StartsWith(columnTag, "R"))
    {
        // A recursion column: the output joins the block of its pooled variable.
        const std::string pooled = "Q" + q + Part(columnTag, 4);
        const bool withTail = specRow && Part(rowName, 4, 3) != Part(columnTag, 4, 3);
        // With row "NSPGPL21" and column "RBASPL11" the first try is "QSPGPL1PL21", then the
        // pooled "QSPGPL11". If the row were "NSPGPL11" the pools would agree and only "QSPGPL11"
        // would be tried. The block must already exist at this point, because this branch makes
        // none.
        std::string v = withTail ? "Q" + q + Part(columnTag, 4, 3) + Part(rowName, 4) : pooled;
        CNonLin* block = m_NonLins.Find(CNonLin(CString(v.c_str())));
        if (block == nullptr && withTail)
        {
            v = pooled;
            block = m_NonLins.Find(CNonLin(CString(v.c_str())));
        }
        if (block == nullptr)
            return FALSE;
        const CString argument(("Q" + Part(columnTag, 1)).c_str());
        // Several outputs can share one recursion column, so the argument, "QBASPL11" for
        // "RBASPL11", is added only once.
        if (block->m_Args.Find(argument) == nullptr)
            block->m_Args.AddTail(argument);
        output.m_strText3 = global(v);
        output.m_strText4 = GetGlobalName(argument);
        output.m_strText5 = block->m_str2;
        return TRUE;
    }
    CNLPColVal* entry = nullptr;
    for (int k = 0; k < row->m_Values.GetSize() && entry == nullptr; ++k)
        if (row->m_Values[k]->m_strColumn.str() == columnTag)
            entry = row->m_Values[k];
    // An output can only take over a coefficient the row already has; it does not add one.
    if (entry == nullptr)
        return FALSE;
    const std::string column = entry->m_strColumn.str();
    // Makes sure a coefficient handed to the simulator is not zero: a zero entry takes the
    // output's own value, or -0.0001 if that is zero too.
    auto keepNonZero = [&]
    {
        if (entry->m_dValue == 0)
            entry->m_dValue = output.m_dValue != 0 ? output.m_dValue : -0.0001;
    };
    bool linearMark = false;
    std::string v;
    // In an ordinary row an entry without a variable simply stays linear. N and X rows go on
    // below, where such an entry is given a variable.
    if (entry->m_strVar1.IsEmpty() && !specRow)
    {
        linearMark = true;
        keepNonZero();
    }
    else
    {
        if (entry->m_strVar1.IsEmpty())
        {
            // With q "SPG", both "BPL11" and "BVBLPL11" lead to the variable "QSPGPL11".
            v = "Q" + q + (Part(column, 1, 3) == "VBL" ? Part(column, 4) : Part(column, 1));
            entry->m_strVar1 = CString(v.c_str());
            if (FindNlpCol(file, v) == nullptr)
            {
                auto variable = std::make_unique<CNLPCol>(CString(v.c_str()), entry->m_strColumn);
                // The entry's factor becomes -1.0 below, so the negated start value keeps the term
                // unchanged: a coefficient of 0.85 gives -1.0 times -0.85. It must be read before
                // the entry is overwritten.
                variable->m_dInitial = -entry->m_dValue;
                m_CsCols.Add(new CNLPCol(entry->m_strColumn, variable->m_strName));
                m_NewCols.Add(new CNLPCol(variable->m_strName));
                if (Settings().m_QLAV_ExcludeDerivedProperties.GetValue() == 1)
                    variable->m_bDerivedProperty = true;
                variable->m_dLower = -5000;
                variable->m_dUpper = 5000;
                file.m_NlpCols.Add(variable.release());
                file.m_NlpCols.Sort();
                const CString name = global(v);
                OpenLists().NlpNewVariableNames().AddTail(name);
                names.newVariables.insert(name.str());
            }
            entry->m_dValue = -1.0;
        }
        else
            v = entry->m_strVar1.str();
        // The pool of the entry's column; an output of this row on the pool's
        // recursion column carries the block.
        const std::string pool = StartsWith(column, "B") && !StartsWith(column, "BVBL") && !StartsWith(column, "BWBL")
                                     ? Part(column, 1, 3)
                                     : Part(column, 4, 3);
        // All outputs are scanned, including those not converted yet, so their order does not
        // matter here. For column "BPL11" or "BVBLPL11" the pool is "PL1", and an output of this
        // row on "RBASPL11" matches it.
        bool carried = false;
        CQlavOwningArray<CSiOutputValue>& outputs = LocalLists().SiOutputs();
        for (int i = 0; i < outputs.GetSize() && !carried; ++i)
            carried = NameOf(outputs[i]->m_strText1) == rowName && StartsWith(outputs[i]->m_strText2.str(), "R") &&
                      Part(outputs[i]->m_strText2.str(), 4, 3) == pool;
        // The term also stays nonlinear when no column exists for its variable, since there is
        // then no start value to fold in.
        if (!carried)
            if (CNLPCol* variable = FindNlpCol(file, v))
            {
                // No block: the coefficient at the variable's start value stays linear.
                entry->m_dValue *= variable->m_dInitial;
                // Without a variable name the entry is a plain coefficient again. A factor of -1.0
                // and a start value of -0.85 have just been multiplied back to 0.85.
                entry->m_strVar1.Empty();
                // Several entries can share a variable. Listing it twice would make the cleanup in
                // BuildSiStructures read a column it had already deleted.
                if (std::find(collected.begin(), collected.end(), variable) == collected.end())
                    collected.push_back(variable);
                keepNonZero();
                linearMark = true;
            }
    }
    if (linearMark)
    {
        // The change of kind matters later: RemoveInvalidSiDefinitions takes only coefficient
        // outputs out of the linear list before deleting them.
        if (kind == SIOUT_OBJFN)
            kind = SIOUT_COEFFICIENT;
        else
            output.m_strText3 = global(rowName);
        output.m_strText4 = global(columnTag);
        LocalLists().SiLinearOutputs().Add(&output);
        return TRUE;
    }
    // Recorded before the block check, so that an entry whose block already exists is noted as
    // well.
    m_SiColVals.push_back(entry);
    if (m_NonLins.Find(CNonLin(CString(v.c_str()))) != nullptr)
        return TRUE;
    // Each new block brings one generated input, named after the entry's column. The block keeps
    // the same name in m_str2, from which later outputs on recursion columns copy it.
    auto input = std::make_unique<CSiInputValue>();
    input->m_strName = input->m_strText2 = GetGlobalName(entry->m_strColumn);
    LocalLists().SiGeneratedInputs().Add(input.release());
    auto block = std::make_unique<CNonLin>(CString(v.c_str()));
    block->m_nIndex = output.m_nNumber3;
    output.m_strText3 = output.m_strText4 = global(v);
    output.m_strText5 = GetGlobalName(entry->m_strColumn);
    block->m_str2 = output.m_strText5;
    m_NonLins.Add(block.release());
    // The block defines the variable: its recursion row leaves the model,
    // or its bounds held by a fixed range come back.
    const CString recursion(("R" + Part(v, 1)).c_str());
    // LowerBound gives the first row not less than the name, possibly one past the end, so both
    // the range and the name are checked. For "QSPGPL11" the row sought is "RSPGPL11".
    const int at = file.m_NlpRows.LowerBound(CNLPRow(recursion));
    if (at < file.m_NlpRows.GetSize() && file.m_NlpRows[at]->m_strName == recursion)
    {
        // m_SiRows only borrows its rows, so the pointer has to go before the row itself is
        // deleted.
        for (int k = m_SiRows.GetSize() - 1; k >= 0; --k)
            if (m_SiRows[k] == file.m_NlpRows[at])
                m_SiRows.RemoveAt(k);
        file.m_NlpRows.DeleteAt(at);
    }
    else if (CNLPCol* variable = FindNlpCol(file, v))
    {
        // Bounds a fixed range held come back; a column without held bounds
        // (one this step made) keeps its own.
        if (variable->m_dHeldLower != 1e30)
            variable->m_dLower = variable->m_dHeldLower;
        // Each side is tested separately, as only one of the two bounds may have been held.
        if (variable->m_dHeldUpper != 1e30)
            variable->m_dUpper = variable->m_dHeldUpper;
    }
    else
        return TRUE;
    // Deleting a row left the others in order, so binary search still works. For "QSPGPL11" the
    // rows are "NSPGPL11" and "XSPGPL11", and their entries on "QVBLPL11" and "QWBLPL11" are set
    // to -1.0.
    for (const char* prefix : {"N", "X"})
        if (CNLPRow* spec = file.m_NlpRows.BinarySearch(CNLPRow(CString((prefix + Part(v, 1)).c_str()))))
            for (int k = 0; k < spec->m_Values.GetSize(); ++k)
            {
                const std::string c = spec->m_Values[k]->m_strColumn.str();
                if (c == "QVBL" + Part(v, 4) || c == "QWBL" + Part(v, 4))
                    spec->m_Values[k]->m_dValue = -1.0;
            }
    return TRUE;
}

// Besides writing messages, this sorts the given pointer list and marks repeated outputs invalid,
// which the removal step relies on.
void CNLPExport::ReportSiValidation(const CQlavOwningArray<CSiInputValue>& inputs,
                                    std::vector<CSiOutputValue*>& outputs)
{
    ISimulationServers& servers = *m_pServers;
    for (int i = 0; i < inputs.GetSize(); ++i)
        if (inputs[i]->m_nNumber2 == kInvalid)
            servers.WriteSiMessage("Invalid QUOR-SI Input sheet tag [" + inputs[i]->m_strName + "] ignored.\n");
    // Sorting puts outputs with the same row and column next to each other. Being stable, it keeps
    // their listed order, so the later ones count as the duplicates.
    std::stable_sort(outputs.begin(), outputs.end(),
                     [](const CSiOutputValue* a, const CSiOutputValue* b)
                     {
                         const int c = a->m_strText1.str().compare(b->m_strText1.str());
                         return c != 0 ? c < 0 : a->m_strText2.str() < b->m_strText2.str();
                     });
    const CSiOutputValue* previous = nullptr;
    for (CSiOutputValue* output : outputs)
    {
        if (output->m_nNumber2 == kInvalid)
            servers.WriteSiMessage("Invalid QUOR-SI Output sheet row [" + output->m_strText1 + "] column [" +
                                   output->m_strText2 + "] ignored.\n");
        else if (previous != nullptr && previous->m_strText1 == output->m_strText1 &&
                 previous->m_strText2 == output->m_strText2 && previous->m_strText1 != "MESSAGE")
        {
            output->m_nNumber2 = kInvalid;
            servers.WriteSiMessage("Duplicate QUOR-SI Output sheet row [" + output->m_strText1 + "] column [" +
                                   output->m_strText2 + "] ignored.\n");
        }
        // Rejected outputs are remembered too, so a third copy is still caught by comparison with
        // the second.
        previous = output;
    }
}

void CNLPExport::RemoveInvalidSiDefinitions(CQlavOwningArray<CSiInputValue>& inputs,
                                            CQlavOwningArray<CSiOutputValue>& outputs,
                                            CQlavOwningArray<CSiOutputValue>& linear)
{
    for (int i = inputs.GetSize() - 1; i >= 0; --i)
        if (inputs[i]->m_nNumber2 == kInvalid)
            inputs.DeleteAt(i);
    for (int i = outputs.GetSize() - 1; i >= 0; --i)
    {
        CSiOutputValue* output = outputs[i];
        // Message outputs are dropped here even when valid.
        if (output->m_nNumber2 != kInvalid && output->m_nNumber1 != SIOUT_MESSAGE)
            continue;
        // The linear list shares these pointers without owning them, so it must let go of an
        // output before the output list deletes it.
        if (output->m_nNumber1 == SIOUT_COEFFICIENT)
            for (int k = linear.GetSize() - 1; k >= 0; --k)
                if (linear[k] == output)
                    linear.RemoveAt(k);
        outputs.DeleteAt(i);
    }
    // This only writes a message; BuildSiStructures carries on and still returns TRUE. It also
    // appears when message outputs were all there was.
    if (outputs.GetSize() == 0)
        m_pServers->WriteSiMessage("Invalid QUOR-SI Output sheet.  Nothing to update in the model.\n");
}
