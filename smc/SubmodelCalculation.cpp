/*
 * Solves a submodel block for its unknown column activities, then derives the row balances, the
 * recursed coefficients and the pool properties from them. Evaluate drives the whole path: it
 * writes the inputs into the block, checks that the system is square, solves it, propagates
 * properties, applies the PCALC resolvers, and repeats the last three steps once before collecting
 * results. The steps pass data to each other through the block held in m_data, whose values and
 * states they change in place. CheckSquare has to run before SolveActivities, because the size of
 * the system is the unknown count it stores.
 */
#include "smc/SubmodelCalculation.h"

#include "smc/SmcStrings.h"

#include "host/EngineLibraries.h"
#include "solvers/tags/ExtendedTagProcessor.h"
#include "util/MessageBoxes.h"

#include <string_view>
#include <unordered_map>
#include <vector>

namespace
{

const char* const kRhs = "RHS";
const char* const kActivityRow = "ActivityRow";

// The comparison is case-sensitive, and a text shorter than the prefix does not match, since Left
// then gives the whole shorter text.
bool StartsWith(const CString& text, const char* prefix)
{
    return text.Left(static_cast<int>(std::strlen(prefix))) == prefix;
}

// The row's coefficients in the block's column order, "RHS" left out.
template <class Visit>
void ForEachCoefficient(const CSmcFile& data, const CSubmodCalcRow& row, Visit visit)
{
    // The walk follows the columns, not the row's entries, so an entry whose name belongs to no
    // column is not visited. The visitor returns false to end the walk early, which the callers
    // use when a placeholder makes a sum meaningless.
    for (const auto& column : data.m_columns)
    {
        if (column->m_strName == kRhs)
            continue;
        if (CSubmodCalcCol* entry = row.FindEntry(column->m_strName))
            if (!visit(*column, *entry))
                return;
    }
}

// Exact comparison works here because both markers are whole numbers that a double holds exactly
// and that are assigned, not computed.
bool IsPlaceholderValue(double value)
{
    return value == kSmcFilledPlaceholder || value == kSmcPlaceholder;
}

// The pool property list stays sorted by row, then column.
CRowColValue* FindValue(std::vector<std::unique_ptr<CRowColValue>>& list, const CString& row, const CString& column)
{
    // The binary search relies on the list being in CompareRowColValue order, which AddValue
    // keeps; an item appended at the end in any other way could make existing values impossible to
    // find.
    const CRowColValue key(row, column);
    auto it = std::lower_bound(list.begin(), list.end(), key,
                               [](const std::unique_ptr<CRowColValue>& a, const CRowColValue& k)
                               { return CompareRowColValue(*a, k) < 0; });
    return it != list.end() && CompareRowColValue(**it, key) == 0 ? it->get() : nullptr;
}

// Inserts behind items that compare equal and does not look for duplicates itself. The returned
// pointer stays good after later inserts, because the list then moves the owning pointers and not
// the values they own.
CRowColValue* AddValue(std::vector<std::unique_ptr<CRowColValue>>& list, const CString& row, const CString& column,
                       double value)
{
    auto item = std::make_unique<CRowColValue>(row, column);
    item->m_dValue = value;
    auto it = std::upper_bound(list.begin(), list.end(), item,
                               [](const std::unique_ptr<CRowColValue>& a, const std::unique_ptr<CRowColValue>& b)
                               { return CompareRowColValue(*a, *b) < 0; });
    return list.insert(it, std::move(item))->get();
}

// The first value given for a pool and quality wins; later ones are dropped without notice.
void AddValueUnlessPresent(std::vector<std::unique_ptr<CRowColValue>>& list, const CString& row, const CString& column,
                           double value)
{
    if (FindValue(list, row, column) == nullptr)
        AddValue(list, row, column, value);
}

} // namespace

// Gives an empty function when the library cannot be loaded or has no such entry. Callers need no
// check of their own, because SolveActivities tests for the empty function and reports that there
// is no solution.
SmcDenseSolve EngineDenseSolve()
{
    CEngineLibraries& libraries = GetEngineLibraries();
    if (!libraries.LoadEdition(EngineEdition::Standard))
        return {};
    const QuorDenseSolveEntry entry = libraries.Entries(EngineEdition::Standard).denseSolve;
    if (entry == nullptr)
        return {};
    return [entry](int* n, int* nrhs, double* a, double* b, int* pivots) { return entry(n, nrhs, a, b, pivots); };
}

void SmcEvaluationResults::Clear()
{
    rowInfo.clear();
    values.clear();
    poolProperties.clear();
}

// A calculated activity still counts as unknown although it holds a number. This lets Evaluate
// solve a second time for the same columns; if only the missing value counted, the first solution
// would be frozen as known input.
bool CSubmodelCalculation::IsUnknown(const CSubmodCalcCol& column)
{
    return column.m_dValue == kSmcNoValue || column.m_nState == SMC_STATE_CALCULATED;
}

// Without extended tags the name has fixed positions: one leading letter, three characters of
// quality, three of stream. "EABCXYZ" gives "ABC" here and "XYZ" from StreamTag. With extended
// tags the second and third colon-separated fields are taken instead.
CString CSubmodelCalculation::QualityTag(const CString& name) const
{
    if (m_bExtendedTags)
    {
        CString f1, f2, f3, f4, f5, f6;
        SplitColonFields(name, f1, f2, f3, f4, f5, f6);
        return f2;
    }
    return name.Mid(1, 3);
}

CString CSubmodelCalculation::StreamTag(const CString& name) const
{
    if (m_bExtendedTags)
    {
        CString f1, f2, f3, f4, f5, f6;
        SplitColonFields(name, f1, f2, f3, f4, f5, f6);
        return f3;
    }
    return name.Mid(4, 3);
}

// A coefficient is identified by the quality of its row and the stream of its column; the row's
// own stream tag plays no part.
void CSubmodelCalculation::GetCoefficientTags(const CString& row, const CString& column, CString& quality,
                                              CString& stream) const
{
    quality = QualityTag(row);
    stream = StreamTag(column);
}

// Stores the value and moves the state along with it. A table value of 2.5 changed to 3 becomes
// CHANGED with 2.5 kept as its table value, and setting it back to 2.5 makes it TABLE again. An
// equal value changes nothing, and a state not listed in the switch stays as it is.
void CSubmodelCalculation::ApplyValueChange(CSubmodCalcCol& entry, double value)
{
    const double old = entry.m_dValue;
    if (old == value)
        return;
    entry.m_dValue = value;
    switch (entry.m_nState)
    {
    case SMC_STATE_UNSET: entry.m_nState = SMC_STATE_ENTERED; break;
    case SMC_STATE_TABLE:
        // A 999 marker is filled by the calculation, so its replacement counts as calculated. The
        // table value is left alone in this branch, as later passes recognise such coefficients by
        // the 999 in it.
        if (old == kSmcFilledPlaceholder)
            entry.m_nState = SMC_STATE_CALCULATED;
        else
        {
            entry.m_nState = SMC_STATE_CHANGED;
            entry.m_dTableValue = old;
        }
        break;
    case SMC_STATE_CHANGED:
        if (value == entry.m_dTableValue)
            entry.m_nState = SMC_STATE_TABLE;
        break;
    // Writing -999 over an entered value takes the entry back to still-to-be-given, which makes
    // CheckSquare count it as a placeholder again.
    case SMC_STATE_ENTERED:
        if (value == kSmcPlaceholder)
            entry.m_nState = SMC_STATE_UNSET;
        break;
    case SMC_STATE_IMPORTED: entry.m_nState = value == kSmcPlaceholder ? SMC_STATE_UNSET : SMC_STATE_ENTERED; break;
    default: break;
    }
}

CSubmodelCalculation::CSubmodelCalculation(CSmcFile& data, bool extendedTags, SmcDenseSolve solve)
    : m_data(data), m_bExtendedTags(extendedTags), m_solve(std::move(solve))
{
    // The warnings shown by SolveActivities are looked up by id, so their texts must be registered
    // before any calculation runs.
    InstallSmcStrings();
}

// Recounts unknowns, used rows and open placeholders, stores the counts in the block and tells
// whether it can be solved. Three unknowns need exactly three used rows; with no unknowns the
// number of used rows does not matter. A single -999 fails the check, even in a row that is not
// used.
BOOL CSubmodelCalculation::CheckSquare()
{
    int unknowns = 0, used = 0, placeholders = 0;
    for (const auto& column : m_data.m_columns)
        if (column->m_strName != kRhs && IsUnknown(*column))
            ++unknowns;
    for (const auto& row : m_data.m_rows)
    {
        int coefficients = 0;
        bool placeholder = false;
        for (const auto& entry : row->m_entries)
        {
            if (entry->m_strName == kRhs)
                continue;
            ++coefficients;
            // The current value is tested, not the table value, so a placeholder that has been
            // given a number no longer blocks the calculation.
            if (entry->m_dValue == kSmcPlaceholder)
            {
                ++placeholders;
                placeholder = true;
            }
        }
        row->m_bHasPlaceholder = placeholder;
        if (row->m_bUse)
        {
            // A row with nothing but a right-hand side would add an equation without coefficients,
            // so its use flag is switched off here. The change stays in the block.
            if (coefficients > 0)
                ++used;
            else
                row->m_bUse = false;
        }
    }
    m_data.m_nUnknownCount = unknowns;
    m_data.m_nUsedRowCount = used;
    m_data.m_nPlaceholderCount = placeholders;
    if (placeholders > 0)
        return FALSE;
    return unknowns == 0 || unknowns == used;
}

// Builds one equation per used row, with the unknown activities on the left and everything known
// on the right. For a right-hand side of 10, a known activity of 4 with coefficient 2 and an
// unknown with coefficient 5, the row becomes 5x = 10 - 8, so x is 0.4. Without unknowns it
// succeeds at once and leaves the activities as they are.
BOOL CSubmodelCalculation::SolveActivities()
{
    int n = m_data.m_nUnknownCount;
    if (n <= 0)
        return TRUE;
    std::vector<int> pivots(static_cast<size_t>(n));
    std::vector<double> b(static_cast<size_t>(n), 0.0);
    std::vector<double> a(static_cast<size_t>(n) * static_cast<size_t>(n), 0.0);

    // Each column's part in the system: the right-hand side, an unknown (its
    // index) or a known activity. A row's entries are then walked once, the
    // first entry of a column counting (as a look-up by name finds it).
    constexpr int kKnown = -1, kRhsColumn = -2;
    const size_t columns = m_data.m_columns.size();
    // The keys are views into the column names held by the block, so the names must not change
    // while this map is in use. On a repeated name emplace keeps the first column.
    std::unordered_map<std::string_view, size_t> indexOf;
    indexOf.reserve(columns);
    std::vector<int> role(columns, kKnown);
    int unknowns = 0;
    for (size_t c = 0; c < columns; ++c)
    {
        const CSubmodCalcCol& column = *m_data.m_columns[c];
        indexOf.emplace(std::string_view(column.m_strName, static_cast<size_t>(column.m_strName.GetLength())), c);
        if (column.m_strName == kRhs)
            role[c] = kRhsColumn;
        else if (IsUnknown(column))
            role[c] = unknowns++;
    }
    // Remembers for each column the last row that used it. Storing the row's index instead of a
    // flag saves clearing the array for every row, and -1 matches no row.
    std::vector<int> seenInRow(columns, -1);
    int i = 0;
    for (const auto& row : m_data.m_rows)
    {
        if (!row->m_bUse)
            continue;
        // This guard stands before the writes below, because a row index or an unknown index of n
        // or more would fall outside the arrays, which are sized from the stored count. It
        // triggers when the block has changed since CheckSquare counted it.
        if (i >= n || unknowns > n)
            return ShowWarningId(IDS_SMC_NOT_SQUARE);
        for (const auto& entry : row->m_entries)
        {
            auto found =
                indexOf.find(std::string_view(entry->m_strName, static_cast<size_t>(entry->m_strName.GetLength())));
            if (found == indexOf.end() || seenInRow[found->second] == i)
                continue;
            const size_t c = found->second;
            seenInRow[c] = i;
            if (role[c] == kRhsColumn)
                b[static_cast<size_t>(i)] += entry->m_dValue;
            else if (role[c] >= 0)
                a[static_cast<size_t>(n) * static_cast<size_t>(role[c]) + static_cast<size_t>(i)] = entry->m_dValue;
            else
                b[static_cast<size_t>(i)] -= m_data.m_columns[c]->m_dValue * entry->m_dValue;
        }
        ++i;
    }
    int nrhs = 1;
    // The solver overwrites b with the solution. On an empty function or a nonzero return code the
    // columns keep their earlier values and states.
    if (!m_solve || m_solve(&n, &nrhs, a.data(), b.data(), pivots.data()) != 0)
        return ShowWarningId(IDS_SMC_NO_SOLUTION);
    // The solution goes back to the columns that made the system's unknowns,
    // in the same order.
    int j = 0;
    // The filter must match the one that numbered the unknowns above, otherwise solutions would
    // land in the wrong columns. Marking a column as calculated does not disturb this, since it
    // still counts as unknown.
    for (const auto& column : m_data.m_columns)
    {
        if (column->m_strName == kRhs || !IsUnknown(*column))
            continue;
        column->m_dValue = b[j++];
        column->m_nState = SMC_STATE_CALCULATED;
    }
    return TRUE;
}

// Runs four passes whose order matters. Recursion coefficients are filled first because the
// balances and the pooled rows read them; pooled coefficients are then copied, and only after that
// are the pooled averages and ratios formed.
BOOL CSubmodelCalculation::PropagateProperties()
{
    // Recursion placeholders.
    for (const auto& row : m_data.m_rows)
    {
        if (!StartsWith(row->m_strName, "R"))
            continue;
        double sum = 0.0;
        CSubmodCalcCol* placeholder = nullptr;
        const CSubmodCalcCol* placeholderColumn = nullptr;
        ForEachCoefficient(m_data, *row,
                           [&](const CSubmodCalcCol& column, CSubmodCalcCol& entry)
                           {
                               // The table value is tested so that a coefficient filled by an
                               // earlier run is recognised and computed afresh.
                               if (entry.m_dTableValue == kSmcFilledPlaceholder)
                               {
                                   placeholder = &entry;
                                   placeholderColumn = &column;
                               }
                               else if (entry.m_dValue == kSmcPlaceholder)
                               {
                                   // With a coefficient still to be given, the sum would be wrong,
                                   // so the pending placeholder is dropped and the row is left
                                   // untouched.
                                   placeholder = nullptr;
                                   return false;
                               }
                               else
                                   sum += column.m_dValue * entry.m_dValue;
                               return true;
                           });
        // Chooses the coefficient that brings the row's sum to zero. Activities 10 and 30 with
        // coefficients 2 and 4 sum to 140; with an activity of 40 in the placeholder's column the
        // result is -(140 / 40) = -3.5. At zero activity there is nothing to divide by and the old
        // value stays.
        if (placeholder != nullptr && placeholderColumn->m_dValue != 0.0)
        {
            placeholder->m_dValue = -(sum / placeholderColumn->m_dValue);
            placeholder->m_nState = SMC_STATE_CALCULATED;
        }
    }
    // Balances.
    for (const auto& row : m_data.m_rows)
    {
        const CString& name = row->m_strName;
        // Rows starting with "P" get their balance in the last pass, after their placeholders are
        // filled. FREE, MIN and MAX rows keep the balance they have.
        if (StartsWith(name, "P") || name == "FREE" || name == "MIN" || name == "MAX")
            continue;
        double balance = 0.0;
        ForEachCoefficient(m_data, *row,
                           [&](const CSubmodCalcCol& column, CSubmodCalcCol& entry)
                           {
                               // An unfilled 999 would distort the sum, so the balance becomes "no
                               // value" instead.
                               if (entry.m_dValue == kSmcFilledPlaceholder)
                               {
                                   balance = kSmcNoValue;
                                   return false;
                               }
                               balance += column.m_dValue * entry.m_dValue;
                               return true;
                           });
        row->m_dBalance = balance;
    }
    // Pooled placeholders take the value of the same quality's first row.
    for (const auto& row : m_data.m_rows)
    {
        if (!StartsWith(row->m_strName, "P"))
            continue;
        const CString quality = QualityTag(row->m_strName);
        ForEachCoefficient(m_data, *row,
                           [&](const CSubmodCalcCol& column, CSubmodCalcCol& entry)
                           {
                               if (!IsPlaceholderValue(entry.m_dTableValue))
                                   return true;
                               for (const auto& source : m_data.m_rows)
                               {
                                   if (QualityTag(source->m_strName) != quality)
                                       continue;
                                   if (const CSubmodCalcCol* from = source->FindEntry(column.m_strName))
                                   {
                                       // The sign flips when exactly one of the two coefficients
                                       // has -999 in the table, since such coefficients are held
                                       // negated. A source of -2.5 with table value -999 gives 2.5
                                       // to an entry whose table value is 999; when both or
                                       // neither have -999 the value is copied as it is.
                                       const bool negate = (entry.m_dTableValue == kSmcPlaceholder) !=
                                                           (from->m_dTableValue == kSmcPlaceholder);
                                       const double value = negate ? -from->m_dValue : from->m_dValue;
                                       // An equal value is not written, so the entry also keeps
                                       // its state.
                                       if (value != entry.m_dValue)
                                       {
                                           entry.m_dValue = value;
                                           entry.m_nState = SMC_STATE_CALCULATED;
                                       }
                                   }
                                   // The search ends at the first row of the quality even if that
                                   // row has no coefficient in this column.
                                   break;
                               }
                               return true;
                           });
    }
    // Pooled properties: averages and ratios.
    for (const auto& row : m_data.m_rows)
    {
        const CString& name = row->m_strName;
        // The fifth character selects the formula below, so shorter names are passed over.
        if (!StartsWith(name, "P") || name.GetLength() < 5)
            continue;
        const char kind = name[4];
        if (kind == 'D' || kind == 'R')
            continue;
        double balance = 0.0, weight = 0.0;
        ForEachCoefficient(m_data, *row,
                           [&](const CSubmodCalcCol& column, CSubmodCalcCol& entry)
                           {
                               if (IsPlaceholderValue(entry.m_dValue))
                               {
                                   balance = kSmcNoValue;
                                   return false;
                               }
                               weight += column.m_dValue;
                               balance += column.m_dValue * entry.m_dValue;
                               return true;
                           });
        if (balance != kSmcNoValue)
        {
            // Kind 'A' is an average weighted by activity: activities 10 and 30 with values 2 and
            // 4 give 140 / 40 = 3.5. Kinds other than 'A' and 'N' keep the plain sum.
            if (kind == 'A')
                balance = weight != 0.0 ? balance / weight : kSmcNoValue;
            else if (kind == 'N')
            {
                // A ratio row finds its denominator by name, changing the fifth character to 'D':
                // "PABCN" looks for the first row whose name begins with "PABCD". A missing row,
                // an open placeholder in it or a zero sum leaves the ratio without a value.
                CString denominatorName = name.Left(5);
                denominatorName.SetAt(4, 'D');
                const CSubmodCalcRow* denominatorRow = nullptr;
                for (const auto& other : m_data.m_rows)
                    if (other->m_strName.Left(5) == denominatorName)
                    {
                        denominatorRow = other.get();
                        break;
                    }
                double denominator = kSmcNoValue;
                if (denominatorRow != nullptr)
                {
                    denominator = 0.0;
                    ForEachCoefficient(m_data, *denominatorRow,
                                       [&](const CSubmodCalcCol& column, CSubmodCalcCol& entry)
                                       {
                                           if (IsPlaceholderValue(entry.m_dValue))
                                           {
                                               denominator = kSmcNoValue;
                                               return false;
                                           }
                                           denominator += column.m_dValue * entry.m_dValue;
                                           return true;
                                       });
                }
                balance = denominator == 0.0 || denominator == kSmcNoValue ? kSmcNoValue : balance / denominator;
            }
        }
        row->m_dBalance = balance;
    }
    return TRUE;
}

// Carries a recursed quality of one pool into the coefficients of another. Sources are the 999
// coefficients of recursion rows, targets the -999 ones of used "E" rows and of recursion rows
// other than "RBAL". Both kinds are recognised by table value, so filled coefficients are found
// again on the second run.
BOOL CSubmodelCalculation::ApplyPCalcResolvers()
{
    std::vector<std::unique_ptr<CPotentialPCalc>> sources, targets;
    for (const auto& row : m_data.m_rows)
    {
        const CString& name = row->m_strName;
        const bool recursion = StartsWith(name, "R");
        const bool target = (row->m_bUse && StartsWith(name, "E")) || (recursion && !StartsWith(name, "RBAL"));
        if (!recursion && !target)
            continue;
        const CString quality = QualityTag(name);
        ForEachCoefficient(m_data, *row,
                           [&](const CSubmodCalcCol& column, CSubmodCalcCol& entry)
                           {
                               if (recursion && entry.m_dTableValue == kSmcFilledPlaceholder)
                               {
                                   auto item = std::make_unique<CPotentialPCalc>(quality, StreamTag(column.m_strName));
                                   // The item only points at the coefficient inside its row, so no
                                   // entry may be removed from the rows before the loop over the
                                   // resolvers is done.
                                   item->m_pCoefficient = &entry;
                                   sources.push_back(std::move(item));
                               }
                               if (target && entry.m_dTableValue == kSmcPlaceholder)
                               {
                                   auto item = std::make_unique<CPotentialPCalc>(quality, StreamTag(column.m_strName));
                                   item->m_pCoefficient = &entry;
                                   targets.push_back(std::move(item));
                               }
                               return true;
                           });
    }
    // FindSorted searches by halves and needs this order. As the sort is stable and the search
    // returns the first match, the coefficient met first in the block is taken when several share
    // a quality and stream.
    SortOwned(sources, ComparePotentialPCalc);
    SortOwned(targets, ComparePotentialPCalc);
    for (const auto& resolver : m_data.m_resolvers)
    {
        const CPotentialPCalc* from = FindSorted(
            sources, CPotentialPCalc(resolver->m_strColumn, resolver->m_strSecondPool), ComparePotentialPCalc);
        const CPotentialPCalc* to = FindSorted(
            targets, CPotentialPCalc(resolver->m_strColumn, resolver->m_strFirstPool), ComparePotentialPCalc);
        // The result is negated because the target is a -999 coefficient: slope 2, intercept 1 and
        // a source of 3 store -7. A source still at 999 has not been computed and is skipped.
        if (from != nullptr && to != nullptr && from->m_pCoefficient->m_dValue != kSmcFilledPlaceholder)
            to->m_pCoefficient->m_dValue =
                -(resolver->m_dSlope * from->m_pCoefficient->m_dValue + resolver->m_dIntercept);
    }
    return TRUE;
}

// Inputs are applied in order, and an unknown row or column ends the call at once with the inputs
// before it already in the block. Without solve, the changes are made and saved if a path is
// given, and the results stay empty.
int CSubmodelCalculation::Evaluate(const std::vector<std::unique_ptr<CRowColValue>>& inputs, const CString& savePath,
                                   bool solve, SmcEvaluationResults& results)
{
    for (const auto& input : inputs)
    {
        if (input->m_strRow == kActivityRow)
        {
            CSubmodCalcCol* column = m_data.FindColumn(input->m_strColumn);
            if (column == nullptr)
                return SMC_EVALUATE_UNKNOWN_COLUMN;
            // "No value" as input clears the activity, which turns the column into an unknown for
            // the solver.
            if (input->m_dValue == kSmcNoValue)
            {
                if (column->m_dValue != kSmcNoValue)
                {
                    column->m_dValue = kSmcNoValue;
                    column->m_nState = SMC_STATE_UNSET;
                }
            }
            else if (column->m_dValue != input->m_dValue)
            {
                column->m_dValue = input->m_dValue;
                column->m_nState = SMC_STATE_ENTERED;
            }
            continue;
        }
        CSubmodCalcRow* row = m_data.FindRow(input->m_strRow);
        if (row == nullptr)
            return SMC_EVALUATE_UNKNOWN_ROW;
        CSubmodCalcCol* entry = row->FindEntry(input->m_strColumn);
        // For a coefficient, an input of 1e30 means removal. A value for an existing entry goes
        // through ApplyValueChange to keep its state right, and a value without an entry creates
        // one, provided the block has that column.
        if (entry != nullptr && input->m_dValue != kSmcNoValue)
            ApplyValueChange(*entry, input->m_dValue);
        else if (entry != nullptr)
            row->RemoveEntry(input->m_strColumn);
        else if (input->m_dValue != kSmcNoValue)
        {
            if (m_data.FindColumn(input->m_strColumn) == nullptr)
                return SMC_EVALUATE_UNKNOWN_COLUMN;
            auto added = std::make_unique<CSubmodCalcCol>(input->m_strColumn);
            added->m_dValue = input->m_dValue;
            added->m_nState = SMC_STATE_ENTERED;
            row->AddEntry(std::move(added));
        }
    }
    // Earlier results are dropped only once the inputs have been accepted, so a return for an
    // unknown name leaves them as they were.
    results.Clear();

    if (solve)
    {
        if (!CheckSquare())
            return SMC_EVALUATE_NOT_SQUARE;
        if (!SolveActivities())
            return SMC_EVALUATE_NO_SOLUTION;
        // Properties depend on the activities, and the resolvers then change coefficients that the
        // equations use, so the system is solved and propagated again. This is one fixed
        // repetition, not an iteration to convergence. The counts from CheckSquare still serve,
        // because solved columns remain unknowns.
        PropagateProperties();
        ApplyPCalcResolvers();
        SolveActivities();
        PropagateProperties();
        ApplyPCalcResolvers();

        for (const auto& column : m_data.m_columns)
        {
            auto value = std::make_unique<CRowColValue>(kActivityRow, column->m_strName);
            value->m_dValue = column->m_dValue;
            results.values.push_back(std::move(value));
        }
        std::vector<CString> codes;
        std::vector<const CPCalcResolver*> work;
        std::vector<const CSubmodCalcRow*> balanceRows;
        for (const auto& row : m_data.m_rows)
        {
            const CString& name = row->m_strName;
            auto info = std::make_unique<CSmcRowInfo>(name, row->m_strText);
            info->m_dValue = row->m_dBalance;
            info->m_bUse = row->m_bUse;
            results.rowInfo.push_back(std::move(info));

            CString code;
            bool hasCode = false;
            // Volume or weight balance rows name a pool whether they are used or not, except for
            // the tag "LOS"; an "RBAL" row does so only when used.
            if (StartsWith(name, "VBAL") || StartsWith(name, "WBAL"))
            {
                code = StreamTag(name);
                hasCode = code != "LOS";
            }
            else if (row->m_bUse && StartsWith(name, "RBAL"))
            {
                code = StreamTag(name);
                hasCode = true;
                balanceRows.push_back(row.get());
            }
            else if (StartsWith(name, "E") || StartsWith(name, "L") || StartsWith(name, "G") || StartsWith(name, "R"))
            {
                const CString quality = QualityTag(name);
                for (const auto& entry : row->m_entries)
                    if (entry->m_dTableValue == kSmcPlaceholder)
                        AddValueUnlessPresent(results.poolProperties, StreamTag(entry->m_strName), quality,
                                              -entry->m_dValue);
            }
            if (hasCode)
            {
                codes.push_back(code);
                // A pool with several balance rows queues its resolvers more than once. The extra
                // copies drop out in the chain passes, where the property is already present.
                for (const auto& resolver : m_data.m_resolvers)
                    if (resolver->m_strFirstPool == code)
                        work.push_back(resolver.get());
                for (const auto& blend : m_data.m_blendValues)
                    if (blend->m_strRow == code)
                        AddValueUnlessPresent(results.poolProperties, blend->m_strRow, blend->m_strColumn,
                                              blend->m_dValue);
            }
            for (const auto& column : m_data.m_columns)
                if (const CSubmodCalcCol* entry = row->FindEntry(column->m_strName))
                {
                    auto value = std::make_unique<CRowColValue>(name, column->m_strName);
                    value->m_dValue = entry->m_dValue;
                    results.values.push_back(std::move(value));
                }
        }
        // The recursed qualities of each used pool balance.
        for (const CSubmodCalcRow* balance : balanceRows)
        {
            const CString stream = StreamTag(balance->m_strName);
            // For a used "RBAL" pool, the coefficient in the pool's own stream replaces whatever a
            // placeholder or blend value supplied above. Only the first such entry of a row
            // counts, and its sign is kept.
            for (const auto& row : m_data.m_rows)
            {
                if (!StartsWith(row->m_strName, "R") || StartsWith(row->m_strName, "RBAL") ||
                    StreamTag(row->m_strName) != stream)
                    continue;
                const CString quality = QualityTag(row->m_strName);
                for (const auto& entry : row->m_entries)
                    if (StreamTag(entry->m_strName) == stream)
                    {
                        CRowColValue* value = FindValue(results.poolProperties, stream, quality);
                        if (value == nullptr)
                            value = AddValue(results.poolProperties, stream, quality, 0.0);
                        value->m_dValue = entry->m_dValue;
                        break;
                    }
            }
        }
        const auto isCode = [&](const CString& pool)
        { return std::find(codes.begin(), codes.end(), pool) != codes.end(); };
        // Resolvers fed from outside the block take nothing from it.
        for (size_t k = work.size(); k-- > 0;)
        {
            const CPCalcResolver* resolver = work[k];
            if (isCode(resolver->m_strSecondPool))
                continue;
            const CRowColValue key(resolver->m_strSecondPool, resolver->m_strColumn);
            const bool inBlend = std::any_of(m_data.m_blendValues.begin(), m_data.m_blendValues.end(),
                                             [&](const auto& blend) { return CompareRowColValue(*blend, key) == 0; });
            if (inBlend)
                work.erase(work.begin() + static_cast<std::ptrdiff_t>(k));
        }
        // Chains: each pass resolves what the pass before made available.
        const size_t passes = work.size();
        for (size_t pass = 0; pass < passes && !work.empty(); ++pass)
        {
            std::vector<bool> marked(work.size(), false);
            for (size_t k = 0; k < work.size(); ++k)
            {
                const CPCalcResolver* resolver = work[k];
                if (FindValue(results.poolProperties, resolver->m_strFirstPool, resolver->m_strColumn) != nullptr)
                    marked[k] = true;
                else if (const CRowColValue* from =
                             FindValue(results.poolProperties, resolver->m_strSecondPool, resolver->m_strColumn))
                {
                    // Pool properties are held with their natural sign, so nothing is negated
                    // here, unlike in ApplyPCalcResolvers: slope 2, intercept 1 and a source of 3
                    // give 7.
                    AddValue(results.poolProperties, resolver->m_strFirstPool, resolver->m_strColumn,
                             resolver->m_dSlope * from->m_dValue + resolver->m_dIntercept);
                    marked[k] = true;
                }
            }
            std::vector<const CPCalcResolver*> left;
            for (size_t k = 0; k < work.size(); ++k)
                if (!marked[k])
                    left.push_back(work[k]);
            work.swap(left);
        }
    }

    // Saving comes last so that the file holds the solved values. When the check or the first
    // solve fails, the function has already returned and no file is written.
    if (!savePath.IsEmpty())
    {
        CString error;
        if (!m_data.Save(savePath, error))
            return SMC_EVALUATE_SAVE_FAILED;
    }
    return SMC_EVALUATE_DONE;
}
