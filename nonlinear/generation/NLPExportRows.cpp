// Row building: each coefficient on a pooled stream whose quality is a
// variable of the nonlinear model becomes a term coefficient x column x
// quality variable, the coefficient divided by the variable's start value so
// that the term equals the old coefficient at the start point.
#include "nonlinear/generation/NLPExport.h"

#include "model/QuorModelFile.h"
#include "model/nonlinear/PropertyCalculation.h"
#include "model/nonlinear/QLAV_Vars.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <memory>
#include <unordered_map>
#include <vector>

namespace
{

bool StartsWith(const std::string& name, const char* prefix)
{
    // Searching backwards from position 0 lets rfind test that one position, so the name is not
    // scanned further. A name shorter than the prefix yields false, which lets callers pass names
    // of unknown length.
    return name.rfind(prefix, 0) == 0;
}

bool StartsWithAny(const std::string& name, std::initializer_list<const char*> prefixes)
{
    for (const char* p : prefixes)
        if (StartsWith(name, p))
            return true;
    return false;
}

// The first free factor slot (the second one is overwritten when both are taken).
void InsertFirstFree(CNLPColVal& entry, const CString& name)
{
    if (entry.m_strVar1.IsEmpty())
        entry.m_strVar1 = name;
    else
        entry.m_strVar2 = name;
}

// The factor into the first empty place (second-only: only the second);
// FALSE, logged, when that place is taken.
bool InsertGuarded(CNLPColVal& entry, const CString& name, bool secondOnly, const std::string& row,
                   const CNLPExport::Log& log)
{
    if (!secondOnly && entry.m_strVar1.IsEmpty())
        entry.m_strVar1 = name;
    else if (entry.m_strVar2.IsEmpty())
        entry.m_strVar2 = name;
    else
    {
        log(" -> Warning. Cannot insert %s to %s/%s\n", name.GetString(), row.c_str(), entry.m_strColumn.GetString());
        return false;
    }
    return true;
}

} // namespace

// Working state for one row. BuildRows makes a new one per row, so nothing carries over to the
// next row, but a change made while handling one entry is seen by the entries after it in the same
// row.
struct CNLPExport::RowState
{
    // Set by BuildRows from the row name or a property formula. ApplyInventoryRule may replace it
    // in the middle of a row, and later entries then work with the replacement.
    std::string quality;
    // Set together with weightText and weightFactor by one FindWeightSpecQuality call. The three
    // belong to the same quality and must be refreshed together if the quality is looked up anew.
    bool weight = false;
    std::string weightText;
    double weightFactor = 0;
    // Eighth character of the row name, or empty for a shorter name. It is the last part of the
    // variable names built for the row, so SUL, pool HFO and period 1 give QSULHFO1.
    std::string period;
    // Cleared by CheckCutSpecificGravities before the entries are handled, then passed to
    // AddSpgConversionFactor along with the conversions count.
    bool complete = true;
    // Set once a BWBL, BVBL or qVBL column turns up in a row not starting with R. From then on
    // QVBL and QWBL columns of that row are treated as pool terms and no longer as carriers of the
    // specification, so the order of entries matters.
    bool blendSeen = false;
    // With idefSeen, limits ApplyInventoryRule to the first IEXC and the first IDEF column of a
    // row.
    bool iexcSeen = false;
    bool idefSeen = false;
    int conversions = 0;
};

// A stream term of this row needs the stream's SPG or SPv: the row's
// quality blends on the other basis.
bool CNLPExport::NeedsConversion(const RowState& state) const
{
    // On the volume basis the weight-blended qualities need converting, on the weight basis the
    // others do. SPG is left out of the second case, and without m_bAutoVolumeWeight no row is
    // converted.
    return m_bAutoVolumeWeight &&
           ((m_volumeBasis && state.weight) || (!m_volumeBasis && !state.weight && state.quality != "SPG"));
}

// Rescales a coefficient after a variable has been put into one of the entry's slots, so that
// coefficient times start value gives the old number. With 30 and a start of 0.8 the coefficient
// becomes 37.5, and 37.5 x 0.8 is 30 again. A start of zero or 1e30 is logged and leaves the
// coefficient as it was, while the variable stays in its slot.
void CNLPExport::DivideByInitial(CNLPColVal& entry, const CNLPCol& variable, const CString& row, bool snapped,
                                 const Log& log) const
{
    const double x = variable.m_dInitial;
    if (x == 0)
    {
        if (entry.m_dValue != 0)
            log(" -> Initial value for %s is zero, but %s/%s is non-zero (%f)\n", variable.m_strName.GetString(),
                row.GetString(), entry.m_strColumn.GetString(), entry.m_dValue);
        else
            log(" -> Initial value for %s is zero, and %s/%s is also zero.\n", variable.m_strName.GetString(),
                row.GetString(), entry.m_strColumn.GetString());
        return;
    }
    // 1e30 marks a start value that is not set. Dividing by it would shrink the coefficient to
    // practically nothing, so the case is caught before the division.
    if (x == 1e30)
    {
        log(" -> Initial value for %s is EMPTY for %s/%s (%f)\n", variable.m_strName.GetString(), row.GetString(),
            entry.m_strColumn.GetString(), entry.m_dValue);
        return;
    }
    entry.m_dValue /= x;
    if (snapped)
        entry.m_dValue = SnapToVtw(entry.m_dValue, m_dVtw);
}

// Attaches the quality variable, and where needed a gravity factor, to one stream entry. The pool
// is taken by value because FindPoolQuality may rewrite the name it is given; the names built
// after that call use the rewritten pool. BuildRowEntries calls this last, once
// ApplyAdditiveAndInteraction has added any interaction increment to the coefficient, so that the
// increment is divided by the start value too.
void CNLPExport::ApplyQualityTerm(CNLPFile& file, CNLPRow& row, CNLPColVal& entry, RowState& state, std::string pool,
                                  const Log& log)
{
    const std::string s = row.m_strName.str();
    const std::string r = entry.m_strColumn.str();
    // A pool recurses a quality blended on the other basis as its product
    // with the gravity (kept by volume) or the specific volume (kept by
    // weight), the quality's code in lower case: the consumer's term is that
    // variable, with no SPG factor of its own.
    std::string product = state.quality;
    // Lowers the ASCII letters A to Z and leaves digits and other characters alone. A code without
    // capitals comes out unchanged, and the test below then rules out the product variable.
    for (char& c : product)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    std::string own = pool, weighted = pool;
    // The product variable is used when the pool lacks the quality itself but has the lower-case
    // one under its own name. For SUL in pool HFO and period 1 that is QsulHFO1. The lookups work
    // on copies, so pool is still unchanged if the test fails.
    if (r[0] != 'S' && product != state.quality && !FindPoolQuality(own, state.quality) &&
        FindPoolQuality(weighted, product) && weighted == pool)
    {
        const std::string name = "Q" + product + pool + state.period;
        if (const CNLPCol* p = FindNlpCol(file, name); p == nullptr)
            log(" -> Missing new variable %s\n", name.c_str());
        else
        {
            InsertFirstFree(entry, p->m_strName);
            DivideByInitial(entry, *p, row.m_strName, false, log);
        }
        return;
    }
    if (FindPoolQuality(pool, state.quality))
    {
        const std::string name = "Q" + state.quality + pool + state.period;
        CNLPCol* p = FindNlpCol(file, name);
        if (p == nullptr)
            log(" -> Missing new variable %s\n", name.c_str());
        else
        {
            InsertFirstFree(entry, p->m_strName);
            double x = p->m_dInitial;
            const double v = entry.m_dValue;
            if (x == 0)
                log(" -> Initial value for %s is zero, and %s/%s is also zero.\n", name.c_str(), s.c_str(), r.c_str());
            else
            {
                // Without a start value, one is derived from the coefficient. Take a weight
                // quality with v = -8, m_dVtw = 0.5 and an SPG start of 0.8: x is 8 / 0.5 / 0.8 =
                // 20. The coefficient becomes -8 / 20 = -0.4, and the QSPG factor added further
                // down divides it by 0.8 to -0.5. The term is then -0.5 x 20 x 0.8 = -8, the old
                // coefficient.
                if (x == 1e30)
                {
                    std::string spgPool = pool;
                    if (state.quality == "SPG" && !StartsWith(s, "EWBL"))
                        x = -v / m_dVtw;
                    else if (state.weight && r[0] != 'S' && !StartsWith(r, "QWBL") && FindPoolQuality(spgPool, "SPG"))
                    {
                        const std::string j = "QSPG" + pool + state.period;
                        const CNLPCol* spg = FindNlpCol(file, j);
                        if (spg == nullptr)
                            log(" -> ERROR: Missing SPG variable %s for (%s/%s)\n", j.c_str(), s.c_str(), r.c_str());
                        else if (spg->m_dInitial == 1e30)
                            log(" -> ERROR: Missing value for SPG variable %s for (%s/%s)\n", j.c_str(), s.c_str(),
                                r.c_str());
                        else
                            x = -v / m_dVtw / spg->m_dInitial;
                    }
                    else
                        x = -v;
                    // The derived start is stored in the model's column, so later rows with this
                    // variable divide by the same number. The first row to meet an unset variable
                    // thereby fixes its start value for the rows after it.
                    p->m_dInitial = x;
                }
                if (x != 0)
                    entry.m_dValue = SnapToVtw(v / x, m_dVtw);
                else
                {
                    // A derived start is zero when the coefficient was zero, and the quotient
                    // would be 0 / 0. With -1 the quality variable keeps a place in the row and
                    // can take effect once it moves away from zero.
                    entry.m_dValue = -1;
                    log(" -> Initial value for %s and %s/%s are zero. Matrix coeff set to -1. \n", name.c_str(),
                        s.c_str(), r.c_str());
                }
            }
        }
    }
    // Qualities blended by weight carry the stream's specific gravity too.
    std::string spgPool = pool;
    // The gravity normally lands in the second slot, as the quality variable took the first above.
    // The test runs on a copy so that the variable name below is built from pool and not from a
    // name rewritten by this lookup.
    if (state.weight && r[0] != 'S' && !StartsWith(r, "QWBL") &&
        (FindPoolQuality(spgPool, "SPG") || (!state.weightText.empty() && state.weightFactor != 0)))
    {
        // On the volume basis a quality with its own weightText uses the variable of that text in
        // place of SPG. In the other cases the factor is QSPG with pool and period, such as
        // QSPGHFO1.
        const std::string f = !state.weightText.empty() && m_volumeBasis ? "Q" + state.weightText + pool + state.period
                                                                         : "QSPG" + pool + state.period;
        const CNLPCol* factor = FindNlpCol(file, f);
        if (factor == nullptr)
            log(" -> Missing new variable %s\n", f.c_str());
        else
        {
            InsertFirstFree(entry, factor->m_strName);
            DivideByInitial(entry, *factor, row.m_strName, true, log);
        }
    }
    // Columns starting with S were kept out of the gravity factor above. In rows starting with R,
    // E, L or G they get their conversion here, if the row's quality blends on the other basis.
    if (r[0] == 'S' && std::string("RELG").find(s[0]) != std::string::npos && NeedsConversion(state))
        AddSpgConversionFactor(file, entry, s, pool, state.quality, state.period, log, state.conversions,
                               state.complete, 0);
}

// Handles the IEXC and IDEF columns that BuildRowEntries hands over. Depending on the row it does
// nothing further, adds a specification-blend factor, or attaches the quality variable and moves
// the row's right-hand side onto that variable as a new entry. The first column of each kind in a
// row is handled, later ones are passed over.
void CNLPExport::ApplyInventoryRule(CNLPFile& file, CNLPRow& row, CNLPColVal& entry, RowState& state, const Log& log)
{
    const std::string s = row.m_strName.str();
    const std::string r = entry.m_strColumn.str();
    bool& seen = StartsWith(r, "IEXC") ? state.iexcSeen : state.idefSeen;
    if (seen)
        return;
    seen = true;
    std::string pool = NamePart(r, 5, 3);
    if (StartsWith(s, "EOPN"))
    {
        state.quality = "factor";
        return;
    }
    if (StartsWith(s, "RVBL") || StartsWith(s, "RWBL"))
    {
        // Balance rows take a term only for specification blends.
        if (m_bHasBlends)
            ApplySpecBlendBalanceTerm(file, row, entry, state, log);
        return;
    }
    // In these rows characters two to four read INV, which names no quality to look up, so SPG is
    // put in its place before the pool is tested.
    if (StartsWithAny(s, {"NINV", "XINV", "EINV"}))
        state.quality = "SPG";
    if (!FindPoolQuality(pool, state.quality))
    {
        log(" -> Warning: skipped %s/%s (%f) since %s of %s is not recursed\n", s.c_str(), r.c_str(), entry.m_dValue,
            state.quality.c_str(), NamePart(r, 5, 3).c_str());
        return;
    }
    // The column's name from its fifth character on holds pool and period, so IEXCHFO1 with SUL
    // gives QSULHFO1. The min keeps substr from throwing on a name shorter than four characters.
    const std::string name = "Q" + state.quality + r.substr(std::min<std::size_t>(4, r.size()));
    CNLPCol* p = FindNlpCol(file, name);
    if (p == nullptr)
    {
        log(" -> Missing new variable %s\n", name.c_str());
        return;
    }
    // These rows keep their entry linear. The coefficient is merely checked to be 1 or -1, and
    // another value is logged but not altered.
    if (StartsWith(s, "XINV") || StartsWith(s, "NINV"))
    {
        if (entry.m_dValue != 1 && entry.m_dValue != -1)
            log(" -> Expecting 1.0 or -1.0 for %s/%s but got (%f)\n", s.c_str(), r.c_str(), entry.m_dValue);
        return;
    }
    if (s[0] != 'R' && s[0] != 'N' && s[0] != 'X')
    {
        log(" -> Expecting an R or XINV row for %s but got %s\n", r.c_str(), s.c_str());
        return;
    }
    InsertFirstFree(entry, p->m_strName);
    if (NeedsConversion(state))
        AddSpgConversionFactor(file, entry, s, pool, state.quality, NamePart(r, 8, 1), log, state.conversions,
                               state.complete, 0);
    DivideByInitial(entry, *p, row.m_strName, false, log);
    int blend = SpecBlendNone;
    if (m_bHasBlends)
    {
        const SpecBlend* found = FindSpecBlend(pool);
        // The second slot is asked for explicitly because the quality variable, inserted above,
        // belongs in the first.
        blend = ApplySpecBlendTerm(file, row, entry, r, state, found != nullptr && found->volume, true, log);
        // When the slots hold a variable and its partner with the suffix i, such as QSPGHFO1 and
        // QSPGHFO1i, the pair cancels and the entry becomes linear again. The coefficient keeps
        // the value it has after the divisions made for the two.
        if (blend == SpecBlendUsed && !entry.m_strVar1.IsEmpty() && entry.m_strVar1 + "i" == entry.m_strVar2)
            entry.m_strVar1 = entry.m_strVar2 = CString();
    }
    // The right-hand side moves onto the quality variable.
    const int at = file.m_Rhs.LowerBound(CMpsRowVal(row.m_strName));
    if (at < file.m_Rhs.GetSize() && file.m_Rhs[at]->m_strName == row.m_strName)
    {
        const double x = p->m_dInitial;
        if (x != 0 && x != 1e30)
        {
            // Moving b to the left side turns it into -(b / x) times the quality variable. With b
            // = 50 and x = 2.5 the coefficient is -20, and at the start point -20 x 2.5 = -50
            // balances the same row with a right-hand side of zero. The new entry is linear, its
            // column being the quality variable itself.
            auto* moved = new CNLPColVal(p->m_strName, -(file.m_Rhs[at]->m_dValue / x));
            // BuildRowEntries reaches this appended entry later in its loop. In an R row it passes
            // over a Q column of the row's own quality, so the entry stays as built here.
            row.m_Values.Add(moved);
            // The inventory of a specification blend on its own basis.
            if (blend != SpecBlendNone)
                ApplySpecBlendTerm(file, row, *moved, r, state, FindSpecBlend(pool)->volumeInventory, false, log);
        }
        else
            log(" -> Initial value for %s is EMPTY for %s/%s (%f)\n", name.c_str(), s.c_str(), "RHS",
                file.m_Rhs[at]->m_dValue);
        // The value is removed after its last use above and under the same condition as the move.
        // Removing it without the move would lose the constant, and keeping it after the move
        // would count it twice.
        if (x != 0 && x != 1e30)
            file.m_Rhs.DeleteAt(at);
    }
}

const CNLPCol* CNLPExport::FindWrittenCol(const CNLPFile& file, const std::string& name) const
{
    // A column counts as deferred when the search in m_DeferredCols returns this very object;
    // another object of equal name is not enough. Callers treat the null result like a missing
    // variable.
    const CNLPCol* column = FindNlpCol(file, name);
    if (column != nullptr && m_DeferredCols.BinarySearch(*column) == column)
        return nullptr; // leaves the model before it is written
    return column;
}

// Adds the gravity factor a specification blend needs when the row's quality and the blend are on
// different bases. The result tells the caller how far it got: SpecBlendNone for an ordinary pool,
// SpecBlendFound for a blend whose entry is unchanged, SpecBlendUsed when a factor was inserted.
int CNLPExport::ApplySpecBlendTerm(CNLPFile& file, const CNLPRow& row, CNLPColVal& entry, const std::string& r,
                                   const RowState& state, bool volume, bool secondOnly, const Log& log)
{
    const std::string pool = NamePart(r, 5, 3);
    if (FindSpecBlend(pool) == nullptr)
        return SpecBlendNone;
    std::string j = "QSPG" + r.substr(std::min<std::size_t>(4, r.size()));
    if (FindNlpCol(file, j) == nullptr)
    {
        log(" -> Warning: SPG is not recursed for Spec Blend %s\n", pool.c_str());
        return SpecBlendFound;
    }
    const CNLPCol* used = nullptr;
    // Of the four combinations two need a factor: a weight quality on a volume quantity takes
    // QSPG, and a volume quality on a weight quantity takes the QSPG variable with the suffix i.
    // When both are on the same basis, used stays null and the entry is left alone.
    if (state.weight)
    {
        if (volume)
            used = FindNlpCol(file, j);
    }
    else if (!volume)
    {
        j += "i";
        if ((used = FindWrittenCol(file, j)) == nullptr)
            log(" -> Warning. Missing variable %s\n", j.c_str());
    }
    // Insertion comes before the division. If the slot is taken, the coefficient is not divided,
    // since it would then be scaled for a variable that is not in the term.
    if (used == nullptr || !InsertGuarded(entry, used->m_strName, secondOnly, row.m_strName.str(), log))
        return SpecBlendFound;
    DivideByInitial(entry, *used, row.m_strName, false, log);
    return SpecBlendUsed;
}

// The balance-row counterpart of ApplySpecBlendTerm. A volume blend needs QSPG in the weight
// balance RWBL, and a weight blend needs the variable with the suffix i in the volume balance
// RVBL. When blend and balance share a basis the entry stays linear.
void CNLPExport::ApplySpecBlendBalanceTerm(CNLPFile& file, const CNLPRow& row, CNLPColVal& entry, const RowState& state,
                                           const Log& log)
{
    const std::string s = row.m_strName.str();
    const std::string r = entry.m_strColumn.str();
    const std::string pool = NamePart(r, 5, 3);
    const SpecBlend* blend = FindSpecBlend(pool);
    if (blend == nullptr)
        return;
    // The column's own eighth character takes precedence, and the row's period serves for columns
    // too short to have one.
    const std::string period = r.size() > 7 ? r.substr(7, 1) : state.period;
    std::string j = "QSPG" + pool + period;
    if (FindNlpCol(file, j) == nullptr)
    {
        log(" -> Warning: SPG is not recursed for Spec Blend %s\n", pool.c_str());
        return;
    }
    const CNLPCol* used = nullptr;
    if (blend->volume && StartsWith(s, "RWBL"))
        used = FindNlpCol(file, j);
    else if (!blend->volume && StartsWith(s, "RVBL"))
    {
        j = "QSPG" + r.substr(4) + "i";
        if ((used = FindWrittenCol(file, j)) == nullptr)
            log(" -> Warning. Missing variable %s\n", j.c_str());
    }
    // Either slot may be used here, unlike in the inventory rule, because no quality variable has
    // been inserted into a balance entry beforehand.
    if (used != nullptr && InsertGuarded(entry, used->m_strName, false, s, log))
        DivideByInitial(entry, *used, row.m_strName, false, log);
}

// Recognises a term added by the interaction code from characters two to four of its first factor,
// where the builders put the interaction text. The loop in BuildRowEntries also visits appended
// entries; without this test an interaction term would spawn another one of the same column, and
// the loop would not end.
bool CNLPExport::IsInteractionTerm(const CNLPColVal& entry, const std::string& quality, const std::string& pool) const
{
    if (entry.m_strVar1.IsEmpty())
        return false;
    std::string text;
    float d = 0;
    const std::string factor = NamePart(entry.m_strVar1.str(), 2, 3);
    return (FindInteractionQuality(quality, pool, text, d) && text == factor) ||
           FindInteractionEntry(quality, pool, factor, d);
}

// Gives the factor by which an interaction value counts in the row at the start point, matching
// the coefficient and gravity variable that AddInteractionTerm gives its term. It is 1 for a
// volume quality; for a weight quality with an SPG start of 0.8 and m_dVtw = 0.5 it is 0.4.
double CNLPExport::InteractionWeight(CNLPFile& file, const RowState& state, const std::string& pool)
{
    if (!state.weight)
        return 1.0;
    std::string spgPool = pool;
    if (FindPoolQuality(spgPool, "SPG"))
    {
        const CNLPCol* spg = FindNlpCol(file, "QSPG" + pool + state.period);
        return spg != nullptr ? spg->m_dInitial * m_dVtw : m_dVtw;
    }
    float spg = 1.0f; // BLNXXX's specific gravity, 1 without one
    FindBlnXxxValue(pool, "SPG", state.period, spg);
    return spg * m_dVtw;
}

// Appends a negative term, column times a variable fixed at the interaction value, and hands back
// the weight the caller has to add to the original coefficient. For a volume quality with
// coefficient 10 and value 2 the caller's entry becomes 12 and the new term counts -2, so the sum
// at the start is still 10. On FALSE nothing was appended and weight was not set.
bool CNLPExport::AddInteractionTerm(CNLPFile& file, CNLPRow& row, const CNLPColVal& entry, const RowState& state,
                                    const std::string& quality, const std::string& pool, double& weight)
{
    std::string text;
    float d = 0;
    if (!FindInteractionQuality(quality, pool, text, d) || d == 0)
        return false;
    const std::string r = entry.m_strColumn.str();
    // The first lookup may name a different blend than the one in this column. The interaction is
    // then used if there is an entry for this column's blend, and the text switches to that blend
    // so that the variable name fits.
    if (text != NamePart(r, 5, 3))
    {
        if (!FindInteractionEntry(quality, pool, NamePart(r, 5, 3), d))
            return false;
        text = NamePart(r, 5, 3);
    }
    const CString delta(("Q" + text + pool + quality).c_str());
    auto term = std::make_unique<CNLPColVal>(entry.m_strColumn, -1.0);
    term->m_strVar1 = delta;
    std::string spgPool = pool;
    if (state.weight)
    {
        if (FindPoolQuality(spgPool, "SPG"))
        {
            term->m_strVar2 = CString(("QSPG" + pool + state.period).c_str());
            term->m_dValue = -m_dVtw;
        }
        else
            term->m_dValue = -m_dVtw;
    }
    // The array holds pointers, so growing it does not move the entry objects, and the references
    // the callers hold to the current entry stay valid. release passes ownership of the new term
    // to the row.
    row.m_Values.Add(term.release());
    // An FX bound pins the variable to d, so it acts as a named constant in the model. Bounds are
    // appended in the order rows are visited, and BuildRows sorts them at the end.
    file.m_Bounds.Add(new CMpsBound(delta, d, MPSBOUND_FX, file.m_Bounds.GetSize()));
    weight = d * InteractionWeight(file, state, pool);
    return true;
}

// Additive and interaction terms of a stream entry; TRUE when the entry is done.
bool CNLPExport::ApplyAdditiveAndInteraction(CNLPFile& file, CNLPRow& row, CNLPColVal& entry, RowState& state,
                                             const std::string& pool, const Log& log)
{
    const std::string s = row.m_strName.str();
    const std::string r = entry.m_strColumn.str();
    std::string last;
    // For a quality with a last quality, E and G rows are settled entirely in this block and
    // return TRUE, which keeps ApplyQualityTerm from adding a second factor. Rows of other types
    // carry on to the interaction handling below.
    if (GetPoolLastQualityName(state.quality, last))
    {
        if (s[0] == 'E')
        {
            ApplyAdditiveERow(file, row, entry, state, pool, last, log);
            return true;
        }
        if (s[0] == 'G')
        {
            if (IsAdditiveQuality(state.quality, pool))
            {
                // The name comes from the row's characters five to seven, not from the column's
                // pool, with the suffix i at the end: GSULREG1 leads to QSULREG1i.
                const std::string name = "Q" + state.quality + NamePart(s, 5, 3) + state.period + "i";
                const CNLPCol* p = FindNlpCol(file, name);
                if (p == nullptr)
                    log(" -> Missing new variable %s for additive G row\n", name.c_str());
                else
                {
                    entry.m_strVar1 = p->m_strName;
                    if (p->m_dInitial != 0)
                        entry.m_dValue /= p->m_dInitial;
                    else
                        DivideByInitial(entry, *p, row.m_strName, false, log);
                }
            }
            return true;
        }
    }
    // An interaction term appended before is passed over.
    if (IsInteractionTerm(entry, state.quality, pool))
        return true;
    std::string text;
    float d = 0;
    if (r[0] == 'B' && FindInteractionQuality(state.quality, pool, text, d))
    {
        if (d != 0)
        {
            // Never on a weight-balance row; the term's weight joins the coefficient.
            double weight = 0;
            if (!StartsWith(s, "EWBL") && AddInteractionTerm(file, row, entry, state, state.quality, pool, weight))
                entry.m_dValue += weight;
        }
        else if (file.m_Cols.BinarySearch(CMpsCol(CString(("IVBL" + NamePart(r, 5, 3)).c_str()))) == nullptr &&
                 file.m_Cols.BinarySearch(CMpsCol(CString(("IWBL" + NamePart(r, 5, 3)).c_str()))) == nullptr)
        {
            // (With the blend's copy column IVBL or IWBL the increment is
            // carried there: BuildBlendRecursion.)
            const std::string name = "Q" + text + NamePart(r, 5, 3) + state.period;
            const CNLPCol* t = FindNlpCol(file, name);
            if (t == nullptr)
                log(" -> Missing new variable %s\n", name.c_str());
            else
            {
                // The increment's start value goes into the coefficient and comes back out through
                // the appended -1 term. With coefficient 10 and start 2 that is 12 - 2 = 10. For a
                // zero start there is nothing to add, and the call merely logs it.
                if (t->m_dInitial == 0)
                    DivideByInitial(entry, *t, row.m_strName, false, log);
                else
                    entry.m_dValue += t->m_dInitial;
                auto term = std::make_unique<CNLPColVal>(entry.m_strColumn, -1.0);
                term->m_strVar1 = t->m_strName;
                row.m_Values.Add(term.release());
            }
        }
    }
    // FALSE sends the entry on to ApplyQualityTerm, which divides the coefficient, now including
    // any increment, by the start value of the pool's quality.
    return false;
}

// Rewrites an additive coefficient in an E row as the difference of two quality variables: the
// additive quality minus the last quality of the pool. If the pool does not recurse the additive
// quality, the number stays a constant and interaction terms are added beside it. Columns starting
// with S simply get the one variable as a factor.
void CNLPExport::ApplyAdditiveERow(CNLPFile& file, CNLPRow& row, CNLPColVal& entry, const RowState& state,
                                   const std::string& pool, const std::string& last, const Log& log)
{
    const std::string s = row.m_strName.str();
    const std::string r = entry.m_strColumn.str();
    const CString column = entry.m_strColumn;
    const std::string nName = "Q" + state.quality + pool + state.period;
    const CNLPCol* n = FindNlpCol(file, nName);
    // The zero-interaction term of text O; its variable's start value, or 0.
    auto zeroTerm = [&](const std::string& text, bool subtract)
    {
        const std::string name = "Q" + text + NamePart(r, 5, 3) + state.period;
        const CNLPCol* l = FindNlpCol(file, name);
        if (l == nullptr)
        {
            log(" -> Missing new variable %s for additive E row %s/%s\n", name.c_str(), s.c_str(), r.c_str());
            return 0.0;
        }
        auto term = std::make_unique<CNLPColVal>(column, 1.0);
        term->m_strVar1 = l->m_strName;
        row.m_Values.Add(term.release());
        // With a constant coefficient the start value is taken out of it, because the new term
        // adds it back: 3 becomes 2.5 beside a variable starting at 0.5. The row may hold several
        // entries of this column, so the loop picks the first one without a factor.
        if (subtract)
            for (int k = 0; k < row.m_Values.GetSize(); ++k)
                if (row.m_Values[k]->m_strColumn == column && row.m_Values[k]->m_strVar1.IsEmpty())
                {
                    row.m_Values[k]->m_dValue -= l->m_dInitial;
                    break;
                }
        return l->m_dInitial;
    };
    // Interactions of quality x: a grows by the weighted values, c takes a zero-interaction start value.
    auto interactions = [&](const std::string& x, double& a, double& c, bool subtract)
    {
        std::string text;
        float d = 0;
        if (!FindInteractionQuality(x, pool, text, d))
            return;
        if (d != 0)
        {
            double weight = 0;
            if (AddInteractionTerm(file, row, entry, state, x, pool, weight))
                a += weight;
        }
        else
            c = zeroTerm(text, subtract);
    };
    if (n != nullptr)
    {
        if (r[0] == 'S')
        {
            if (!entry.m_strVar1.IsEmpty())
            {
                log(" -> Expecting Col2 for %s/%s to be empty, but found %s\n", s.c_str(), r.c_str(),
                    entry.m_strVar1.GetString());
                return;
            }
            entry.m_strVar1 = n->m_strName;
            if (n->m_dInitial != 0)
                entry.m_dValue /= n->m_dInitial;
            else if (entry.m_dValue != 0)
                log(" -> Initial value for %s is zero, but %s/%s is non-zero (%f)\n", nName.c_str(), s.c_str(),
                    r.c_str(), entry.m_dValue);
            return;
        }
        // The second variable is looked up before the entry is changed. If it is missing the row
        // keeps its original coefficient and is not left with half of the difference.
        const std::string mName = "Q" + last + pool + state.period;
        const CNLPCol* m = FindNlpCol(file, mName);
        if (m == nullptr)
        {
            log(" -> Missing new variable %s for additive E row %s/%s\n", mName.c_str(), s.c_str(), r.c_str());
            return;
        }
        // A filled first slot marks an entry already rewritten, or one of the terms appended here
        // and now reached by the loop. Splitting it again would append further terms without end.
        if (!entry.m_strVar1.IsEmpty())
            return;
        double a = m->m_dInitial, c = 0;
        // The old coefficient is kept for the comparison at the end, since the next lines replace
        // it with 1 and put the difference into two entries.
        const double u = entry.m_dValue;
        const double initial = n->m_dInitial;
        entry.m_dValue = 1.0;
        entry.m_strVar1 = n->m_strName;
        auto minus = std::make_unique<CNLPColVal>(column, -1.0);
        minus->m_strVar1 = m->m_strName;
        row.m_Values.Add(minus.release());
        interactions(last, a, c, false);
        interactions(state.quality, a, c, false);
        // Compares the start values of the new terms with the old coefficient. With starts of 15
        // and 10, an interaction weight of 2 and no zero-interaction term the result is 15 - 12 =
        // 3, so u should be 3 to within 1e-4. A mismatch is logged and the terms stay. Two unset
        // starts are not reported, as there is nothing to compare.
        if (std::fabs(initial - a + c - u) > 1e-4 && !(initial == 1e30 && a == 1e30))
        {
            log(" -> Additive initial value differs:\n");
            log("       %s(%f)-%s(%f) = %f do not match %s/%s (%f)\n", nName.c_str(), initial, mName.c_str(), a,
                initial - a, s.c_str(), r.c_str(), u);
        }
        return;
    }
    std::string resolved = pool;
    // A pool that does recurse the quality should have had its variable found above. That case is
    // logged and the entry left alone, and not handled as if the coefficient were a constant.
    if (FindPoolQuality(resolved, state.quality))
    {
        log(" -> Missing new variable %s for additive E row %s/%s \n", nName.c_str(), s.c_str(), r.c_str());
        return;
    }
    if (IsInteractionTerm(entry, state.quality, pool))
        return;
    double a = 0, c = 0;
    interactions(last, a, c, true);
    interactions(state.quality, a, c, true);
}

// Checks that an SPG can be found for the pool of every S column in an R, L or G row, leaving out
// RBAL and the rows for SPG itself. A gap is logged and clears state.complete, but does not stop
// the row. BuildRows calls it ahead of BuildRowEntries so that the flag covers the whole row
// before the first conversion.
void CNLPExport::CheckCutSpecificGravities(CNLPFile& file, const CNLPRow& row, RowState& state, const Log& log)
{
    const std::string s = row.m_strName.str();
    if (NamePart(s, 2, 3) == "SPG" || StartsWith(s, "RBAL") || std::string("RLG").find(s[0]) == std::string::npos)
        return;
    for (int k = 0; k < row.m_Values.GetSize(); ++k)
    {
        const std::string r = row.m_Values[k]->m_strColumn.str();
        if (r.empty() || r[0] != 'S')
            continue;
        const std::string p = NamePart(r, 5, 3);
        const CString variable((std::string("Q") + (m_volumeBasis ? "SPG" : "SPv") + p + state.period).c_str());
        std::string resolved = p;
        float f = 0;
        // The sources are tried in turn and the first hit ends the search: a recursed quality, a
        // calculated one, a nonzero entry in the cuts table, a fixed bound on the variable, and
        // last the BLNXXX value. What counts is whether one exists; f is not used afterwards.
        if (FindPoolQuality(resolved, "SPG") || IsPcalcPoolQuality(p, "SPG", m_volumeBasis) ||
            (FindCrdDistlValue(NamePart(s, 5, 3), p, NamePart(r, 2, 3), f, CrdCutsTable()) && f != 0) ||
            file.m_Bounds.BinarySearch(CMpsBound(variable, 0, MPSBOUND_FX, 0)) != nullptr ||
            FindBlnXxxValue(p, "SPG", state.period, f))
            continue;
        state.complete = false;
        log(" -> Error: cannot find Quality(%s) of Pool(%s) for Period(%s) in Table BLNPROP for Row %s\n", "SPG",
            p.c_str(), state.period.c_str(), s.c_str());
    }
}

// Sorts a row's entries by the first letters of their column names. Some stay linear, some take a
// specification or a process limit as their value, and the rest yield a pool name and pass through
// ApplyAdditiveAndInteraction to ApplyQualityTerm. The pool sits in characters two to four of a B
// column and in characters five to seven of BVBL, QVBL and S columns.
void CNLPExport::BuildRowEntries(CNLPFile& file, CNLPRow& row, RowState& state, const Log& log)
{
    const std::string s = row.m_strName.str();
    // Appended entries are visited too: the count is read afresh each time.
    for (int k = 0; k < row.m_Values.GetSize(); ++k)
    {
        // Refers to the object behind the array's pointer, so it survives the terms appended to
        // the row while this entry is being handled.
        CNLPColVal& entry = *row.m_Values[k];
        const std::string r = entry.m_strColumn.str();
        std::string pool;
        if (StartsWith(r, "SELL") || StartsWith(r, "PURC"))
            continue;
        // A tie row of a pool kept by weight drawn by volume holds the
        // barrels drawn (a blend's, a sale's or a submodel's vectors') as
        // they are: only the weight column carries the specific volume.
        if (state.quality == "SPv" && s[0] == 'V' && (r[0] == 'B' || r[0] == 'S'))
            continue;
        if (ApplyProcessLimit(entry, s, r))
            continue;
        // A blend row of a local model takes the global model's specification.
        auto globalSpec = [&]
        {
            float value = 0;
            if (m_pPlantSpecs != nullptr && !m_strLocalModel.IsEmpty() && (s[0] == 'N' || s[0] == 'X') &&
                FindGlobalBlendSpecValue(*m_pPlantSpecs, m_strLocalModel.str(), s, NamePart(r, 5, 3), value))
                entry.m_dValue = value;
        };
        if (StartsWithAny(r, {"BWBL", "BVBL", "qVBL"}))
        {
            // In R rows these columns are streams of the blend itself and go on with its name as
            // the pool. In other rows they hold the blend's limit, so BVBLREG may take the global
            // specification and gets no quality variable.
            if (s[0] != 'R')
            {
                state.blendSeen = true;
                globalSpec();
                continue;
            }
            pool = NamePart(r, 5, 3);
        }
        else if (r[0] == 'B')
            pool = NamePart(r, 2, 3);
        else if (std::string drawn = NamePart(r, 2, 3);
                 r[0] == 'W' && r.size() == 7 && FindPoolQuality(drawn, "SPv") && drawn == NamePart(r, 2, 3))
            pool = drawn; // the weight drawn of a pool kept by weight
        else if (StartsWithAny(r, {"QVBL", "QWBL"}) && (s[0] == 'N' || s[0] == 'X') && !state.blendSeen)
        {
            globalSpec();
            continue;
        }
        else if (!StartsWithAny(r, {"QVBL", "QWBL", "S"}))
        {
            if (StartsWith(r, "IEXC") || StartsWith(r, "IDEF"))
            {
                ApplyInventoryRule(file, row, entry, state, log);
                continue;
            }
            if (StartsWith(s, "EOPN") && StartsWith(r, "CINC"))
            {
                // A complementarity row for the capacity increment: CINC x CDEC = 0.
                const CString name(("Qinc" + r.substr(4)).c_str());
                auto comp = std::make_unique<CNLPRow>(name, 'E');
                auto term = std::make_unique<CNLPColVal>(entry.m_strColumn, 1.0);
                term->m_strVar1 = CString(("CDEC" + r.substr(4)).c_str());
                comp->m_Values.Add(term.release());
                file.m_Rhs.Add(new CMpsRowVal(name, 0.0, file.m_Rhs.GetSize()));
                // ApplyInventoryRule finds right-hand sides by LowerBound, so the list has to be
                // in order again before the next entry or row is handled.
                file.m_Rhs.Sort();
                // The new row goes to the end of the list that BuildRows is walking. BuildRows
                // took its count beforehand and does not visit it.
                file.m_NlpRows.Add(comp.release());
            }
            if (StartsWith(s, "RVBL") || StartsWith(s, "RWBL"))
                continue;
            if (s[0] == 'R' && r[0] == 'Q' && NamePart(r, 2, 3) == NamePart(s, 2, 3))
                continue;
            // The test below affects the log alone. Expected or not, the entry stays linear with
            // its coefficient unchanged; a new kind of column that belongs here needs its own
            // clause to avoid the warning.
            const double v = entry.m_dValue;
            const bool expected =
                StartsWith(s, "Epen") || (r == s && (v == 1 || v == -1)) ||
                (s[0] == 'R' && StartsWith(r, "PURC") && NamePart(r, 5, 3) == NamePart(s, 5, 3)) ||
                (StartsWith(s, "EOPN") && (StartsWith(r, "CINC") || StartsWith(r, "CDEC"))) ||
                (s[0] == 'E' && (r[0] == 'D' || r[0] == 'U' || r[0] == 'Z')) ||
                ((s[0] == 'E' || s[0] == 'N' || s[0] == 'X') && r[0] == 'R' && v == 0) ||
                ((s[0] == 'N' || s[0] == 'X') && (StartsWith(r, "IVBL") || StartsWith(r, "IWBL") || r[0] == 'A')) ||
                (s[0] == 'R' && (r[0] == 'U' || r[0] == 'V')) ||
                (r.size() == s.size() && r.substr(1) == s.substr(1) && std::toupper(r[0]) == std::toupper(s[0])) ||
                ((StartsWith(s, "GLIM") || StartsWith(s, "LLIM")) && StartsWith(r, "ZLIM"));
            if (!expected)
                log(" -> Warning: skipped %s/%s (%f)\n", s.c_str(), r.c_str(), v);
            continue;
        }
        if (pool.empty())
            pool = NamePart(r, 5, 3);
        if (ApplyAdditiveAndInteraction(file, row, entry, state, pool, log))
            continue;
        ApplyQualityTerm(file, row, *row.m_Values[k], state, pool, log);
    }
}

// Walks the rows once. Weight balances are finished on the spot, rows of no concern are passed
// over, and for the others the quality, its basis and the period are put into a RowState before
// BuildRowEntries does the work. Quality variables and right-hand sides must already be in the
// file, since the terms are built from lookups by name.
void CNLPExport::BuildRows(CNLPFile& file)
{
    Log log(m_strLogFile);
    if (m_weightSpecQualities.empty())
        LoadWeightSpecQualities();
    std::unordered_set<std::string> microcutRows;
    for (POSITION pos = m_MicrocutRows.GetHeadPosition(); pos;)
        microcutRows.insert(m_MicrocutRows.GetNext(pos).str());
    CQlavOwningArray<CSiInputValue>& scales = LocalLists().RowScaleValues();
    // Taken before the loop because BuildRowEntries may append complementarity rows, which are
    // complete as built and must not be processed again.
    const int count = file.m_NlpRows.GetSize();
    for (int i = 0; i < count; ++i)
    {
        CNLPRow& row = *file.m_NlpRows[i];
        const std::string s = row.m_strName.str();
        if (s.empty())
            continue;
        RowState state;
        state.period = s.size() >= 8 ? s.substr(7, 1) : std::string();
        if (m_bAutoVolumeWeight && !m_volumeBasis && s[0] == 'R' && NamePart(s, 2, 3) == "SPv")
            continue;
        if (StartsWith(s, "WBAL"))
        {
            for (int k = 0; k < row.m_Values.GetSize(); ++k)
            {
                CNLPColVal& entry = *row.m_Values[k];
                const std::string r = entry.m_strColumn.str();
                std::string pool;
                if (r[0] == 'B')
                    pool = NamePart(r, 2, 3);
                else if (StartsWith(r, "FBLN") && file.m_NlpRows.BinarySearch(CNLPRow(
                                                      CString(("VBAL" + NamePart(r, 5, 3) + state.period).c_str()))))
                    pool = NamePart(s, 5, 3);
                std::string resolved = pool;
                if (pool.empty() || !FindPoolQuality(resolved, "SPG"))
                    continue;
                const std::string name = "QSPG" + pool + state.period;
                const CNLPCol* p = FindNlpCol(file, name);
                if (p == nullptr)
                {
                    log(" -> Missing new variable %s\n", name.c_str());
                    continue;
                }
                // In a weight balance each volume stream is multiplied by its pool's gravity. The
                // division then turns the coefficient into one that is independent of the start
                // value, passed through SnapToVtw.
                InsertFirstFree(entry, p->m_strName);
                DivideByInitial(entry, *p, row.m_strName, true, log);
            }
            continue;
        }
        // V + pool + blend ties a blend's volume of a pool kept by weight to
        // the weight it draws by the pool's specific volume.
        std::string tied = NamePart(s, 2, 3);
        const bool tie = s.size() == 7 && s[0] == 'V' && !StartsWith(s, "VBAL") && FindPoolQuality(tied, "SPv");
        // Rows whose first letter is not in this list hold no quality terms, apart from the tie
        // rows found above. The search is case-sensitive, so the lower-case e counts separately
        // from E.
        if (std::string("EGLNRXe").find(s[0]) == std::string::npos && !tie)
            continue;
        // Crude-cut rows of the shortcut distillation model leave the model,
        // their balances stay as they are.
        // (Cut rows are named by eight characters, balances by seven.)
        if (m_bHasMicrocut && (microcutRows.count(s.substr(0, 7)) != 0 || microcutRows.count(s.substr(0, 8)) != 0))
        {
            if (NamePart(s, 5, 3) != "BAL")
            {
                // Type N is a free row in the MPS format: it stays in the list without
                // constraining the solution. m_SiRows gets the address of the row object, which
                // remains in m_NlpRows.
                row.m_cType = 'N';
                m_SiRows.Add(&row);
            }
            continue;
        }
        if (StartsWith(s, "RBAL") || StartsWith(s, "eVBL") || StartsWith(s, "eWBL"))
            continue;
        if (m_bAutoVolumeWeight)
            CheckCutSpecificGravities(file, row, state, log);
        // EWBL rows carry no quality code in characters two to four and are handled as SPG rows.
        // The tie rows are overridden next, before the weight lookup depends on the result.
        state.quality = StartsWith(s, "EWBL") ? "SPG" : NamePart(s, 2, 3);
        if (tie)
            state.quality = "SPv";
        // A blend's limit on the input of a property formula holds the
        // formula's property (a group's limit stays as written).
        if ((s[0] == 'N' || s[0] == 'X') && m_model != nullptr && s.size() > 4)
            if (const CPropertyCalculation* f = FindLimitFormula(m_model->m_formulas, CString(state.quality.c_str()));
                f != nullptr &&
                (file.m_Cols.BinarySearch(CMpsCol(CString(("BVBL" + s.substr(4)).c_str()))) != nullptr ||
                 file.m_Cols.BinarySearch(CMpsCol(CString(("BWBL" + s.substr(4)).c_str()))) != nullptr))
                state.quality = f->m_strPropertyName.str();
        state.weight = FindWeightSpecQuality(state.quality, state.weightText, state.weightFactor) != FALSE;
        // The row's scale for the simulation interface.
        if (const float scale = static_cast<float>(GetXscaleFactor(state.quality));
            scale != 1.0f && row.m_Values.GetSize() > 0)
        {
            auto value = std::make_unique<CSiInputValue>();
            value->m_strName = GetGlobalName(row.m_strName);
            value->m_dValue = scale;
            scales.Add(value.release());
        }
        BuildRowEntries(file, row, state, log);
    }
    file.m_Bounds.Sort();
    CSiInputValue** b = scales.GetData();
    // The stable sort keeps scales of the same name in the order they were added.
    std::stable_sort(b, b + scales.GetSize(),
                     [](const CSiInputValue* x, const CSiInputValue* y)
                     { return x->m_strName.str() < y->m_strName.str(); });
}

// Collects limits by model, period and name. The last character of the row name is the model, so
// row ZCAPA with column MAX1 goes to model A, period 1, key ZCAP1, and with column MAX to the
// empty period and key ZCAP. Row names not starting with Z and columns other than MIN or MAX are
// ignored.
CProcessLimits ReadProcessLimits(const CTableFilTable& proclim)
{
    CProcessLimits limits;
    for (int r = 0; r < proclim.GetRowCount(); ++r)
    {
        const std::string h = proclim.m_arrRowNames[r].str();
        if (h.empty() || h[0] != 'Z')
            continue;
        auto& model = limits[h.substr(h.size() - 1)];
        for (int c = 0; c < proclim.GetColumnCount(); ++c)
        {
            const std::string d = proclim.m_arrColumnNames[c].str();
            const bool min = StartsWith(d, "MIN"), max = StartsWith(d, "MAX");
            if ((!min && !max) || !proclim.HasCellAt(r, c))
                continue;
            const std::string period = d.size() == 4 ? d.substr(3, 1) : std::string();
            // emplace leaves an existing pair as it is, so the MIN and MAX cells of one limit meet
            // in the same pair whichever comes first. A side without a cell keeps 1e30, which
            // ApplyProcessLimit reads as no limit.
            auto& limit =
                model[period].emplace(h.substr(0, h.size() - 1) + period, std::make_pair(1e30, 1e30)).first->second;
            (min ? limit.first : limit.second) = proclim.CellAt(r, c);
        }
    }
    return limits;
}

// Replaces the coefficient of a Z column in a local model's G or L row by the limit read from the
// table. FALSE means the entry is untouched and BuildRowEntries goes on with it; TRUE means it is
// finished.
BOOL CNLPExport::ApplyProcessLimit(CNLPColVal& entry, const std::string& row, const std::string& column) const
{
    if (m_pProcessLimits == nullptr || StartsWith(row, "E") || !StartsWith(column, "Z") || m_strLocalModel.IsEmpty())
        return FALSE;
    const auto model = m_pProcessLimits->find(m_strLocalModel.str());
    if (model == m_pProcessLimits->end())
        return FALSE;
    // The generation writes one period: the limits for every period apply.
    const auto period = model->second.find("");
    if (period == model->second.end())
        return FALSE;
    // A ZLIM column drops its LIM to match the table's naming, so ZLIMCAP is looked up as ZCAP.
    // Other Z columns are looked up under their full name.
    const std::string key = StartsWith(column, "ZLIM") ? "Z" + column.substr(4) : column;
    const auto limit = period->second.find(key);
    if (limit == period->second.end())
        return FALSE;
    double value = 1e30;
    // G rows take the MAX side of the pair and L rows the MIN side; rows of other types are turned
    // down.
    if (StartsWith(row, "G"))
        value = limit->second.second;
    else if (StartsWith(row, "L"))
        value = limit->second.first;
    else
        return FALSE;
    if (value == 1e30)
        return FALSE;
    entry.m_dValue = value;
    return TRUE;
}

CPlantSpecs ReadGlobalBlendSpecs(const CTableFilTable& blnspec)
{
    // The generation writes one period: rows naming a period are not used.
    CPlantSpecs plants;
    for (int r = 0; r < blnspec.GetRowCount(); ++r)
    {
        const std::string f = blnspec.m_arrRowNames[r].str();
        // Five characters are a four-character row prefix and the plant: NSULA in column REG is
        // stored under plant A, blend REG and prefix NSUL, with the empty period as key.
        if (f.size() != 5)
            continue;
        for (int c = 0; c < blnspec.GetColumnCount(); ++c)
        {
            const std::string b = blnspec.m_arrColumnNames[c].str();
            if (b.size() == 3 && blnspec.HasCellAt(r, c))
                plants[f.substr(4, 1)][""][b][f.substr(0, 4)] = blnspec.CellAt(r, c);
        }
    }
    return plants;
}

// Looks up the specification for a blend row by plant, period, blend and the row's first four
// characters. The value is set to 1e30 first, so the caller has to go by the return value before
// using it.
BOOL FindGlobalBlendSpecValue(const CPlantSpecs& plants, const std::string& plant, const std::string& row,
                              const std::string& blend, float& value)
{
    value = 1e30f;
    // Seven characters are a row without a period, eight a row with one. Other lengths do not fit
    // the naming the keys are built on.
    if (row.size() < 7 || row.size() > 8)
        return FALSE;
    const auto p = plants.find(plant);
    if (p == plants.end())
        return FALSE;
    // A period of its own takes precedence, and the entry for the empty period serves as fallback.
    // With tables from ReadGlobalBlendSpecs, which fills the empty period, a row such as NSULREG1
    // is resolved through that fallback.
    auto period = p->second.find(row.size() == 8 ? row.substr(7, 1) : std::string());
    if (period == p->second.end())
        period = p->second.find("");
    if (period == p->second.end())
        return FALSE;
    const auto b = period->second.find(blend);
    if (b == period->second.end())
        return FALSE;
    const auto q = b->second.find(row.substr(0, 4));
    if (q == b->second.end())
        return FALSE;
    value = q->second;
    return TRUE;
}
