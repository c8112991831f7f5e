// The integer part of the standard model: the PRIORITY cells of the purchase
// and sales tables and the MIP table turn matrix columns into integer,
// binary and semi-continuous columns, gather them into special ordered sets
// and give them branching priorities (MIPORD.DAT).
//
// MIP table: rows are matrix column names; LI and UI make the column integer
// with those bounds; BV (non-zero) makes it binary, its bounds within 0..1;
// LBD makes it semi-continuous (0, or between LBD and UBD, else the column's
// own finite upper bound); ORDER is the branching priority and UPDN its
// direction (above 0 up, below 0 down); rows with the same SOSSET number form
// one special ordered set of type SOSTYPE (1 or 2), the members in the
// table's row order with weights 1, 2, 3, ...
//
// BLNMIP: rows are blends of BLENDS; MAX bounds the blend's make (BVBL, or
// FBLN for a formula blend) and MIN makes it semi-continuous: the blend is
// not made, or made between MIN and MAX. A component column (specification
// blends only) gives the component's least volume when it goes into the
// blend: its column B + component + blend is semi-continuous between that
// volume and the blend's MAX.
#include "lib/engine/ModelGenerator.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace qengine
{
namespace
{

constexpr const char* kMipTable = "MIP";
constexpr const char* kBlendMipTable = "BLNMIP";

bool IsWhole(double v)
{
    return std::floor(v) == v;
}

} // namespace

void ModelGenerator::NotePriority(const std::string& column, double priority, char direction)
{
    for (MipPriority& p : m_model->priorities)
        if (p.column == column)
        {
            p.priority = priority;
            p.direction = direction;
            return;
        }
    m_model->priorities.push_back({column, priority, direction});
}

void ModelGenerator::ApplyPriorityCell(const InputTable& t, int row, int column, int matrixColumn)
{
    if (!t.Has(row, column))
        return;
    // A present PRIORITY cell (0 included) makes the run a MIP: the column
    // is bought or sold in whole units.
    LpColumn& c = m_model->matrix.Column(matrixColumn);
    c.kind = 'I';
    if (t.Value(row, column) > 0)
        NotePriority(c.name, t.Value(row, column), ' ');
}

void ModelGenerator::GenerateMipTable()
{
    const InputTable* t = Read(kMipTable, false);
    if (t == nullptr)
        return;
    LpMatrix& m = m_model->matrix;
    const int cLi = t->FindColumn("LI"), cUi = t->FindColumn("UI"), cBv = t->FindColumn("BV"),
              cLbd = t->FindColumn("LBD"), cUbd = t->FindColumn("UBD"), cOrder = t->FindColumn("ORDER"),
              cUpdn = t->FindColumn("UPDN"), cSet = t->FindColumn("SOSSET"), cType = t->FindColumn("SOSTYPE");
    struct SetFound
    {
        int type = 0;
        std::vector<std::pair<int, double>> members;
    };
    std::map<int, SetFound> sets;
    for (int r = 0; r < t->RowCount(); ++r)
    {
        const std::string& name = t->Row(r);
        const int col = m.FindColumn(name);
        if (col < 0)
        {
            std::string first;
            for (int c = 0; c < t->ColumnCount() && first.empty(); ++c)
                if (t->Has(r, c))
                    first = t->Column(c);
            Error("the MIP row names no matrix column", kMipTable, name, first);
            continue;
        }
        LpColumn& lc = m.Column(col);
        const bool integer = t->Has(r, cLi) || t->Has(r, cUi);
        const bool binary = t->Has(r, cBv) && t->Value(r, cBv) != 0;
        const bool semi = t->Has(r, cLbd);
        if (integer + binary + semi > 1)
        {
            Error("a MIP column is one of integer (LI, UI), binary (BV) or semi-continuous (LBD)", kMipTable, name,
                  binary ? "BV" : "LBD");
            continue;
        }
        if (integer)
        {
            lc.kind = 'I';
            if (t->Has(r, cLi))
                lc.lower = t->Value(r, cLi);
            if (t->Has(r, cUi))
                lc.upper = t->Value(r, cUi) >= kInfinity ? kInfinity : t->Value(r, cUi);
            if (lc.lower > lc.upper)
                Error("the integer column's lower bound lies above its upper bound", kMipTable, name, "LI");
        }
        if (binary)
        {
            if (lc.lower < 0 || lc.lower > 1 || (lc.upper < kInfinity && (lc.upper < 0 || lc.upper > 1)))
                Error("a binary column has a bound outside 0..1", kMipTable, name, "BV");
            lc.kind = 'B';
            lc.upper = std::min(lc.upper, 1.0);
        }
        if (semi)
        {
            const double lbd = t->Value(r, cLbd);
            if (t->Has(r, cUbd))
                lc.upper = t->Value(r, cUbd) >= kInfinity ? kInfinity : t->Value(r, cUbd);
            if (lbd <= 0)
                Error("the semi-continuous lower bound must be above 0", kMipTable, name, "LBD");
            else if (lc.upper >= kInfinity)
                Error("a semi-continuous column needs a finite upper bound", kMipTable, name, "UBD");
            else if (lbd > lc.upper)
                Error("the semi-continuous lower bound lies above the upper bound", kMipTable, name, "LBD");
            lc.kind = 'S';
            lc.lower = lbd;
        }
        else if (t->Has(r, cUbd))
            Error("UBD bounds a semi-continuous column: LBD is missing", kMipTable, name, "UBD");
        if (t->Has(r, cOrder) || t->Has(r, cUpdn))
        {
            const double order = t->Has(r, cOrder) ? t->Value(r, cOrder) : 0;
            const double updn = t->Has(r, cUpdn) ? t->Value(r, cUpdn) : 0;
            if (lc.kind == 'C')
                Warning("a branching priority of a column that is not integer is ignored", kMipTable, name, "ORDER");
            else
                NotePriority(lc.name, order, updn > 0 ? 'U' : (updn < 0 ? 'D' : ' '));
        }
        const bool inSet = t->Has(r, cSet), typed = t->Has(r, cType);
        if (inSet && !typed)
            Error("a special ordered set needs its type (SOSTYPE 1 or 2)", kMipTable, name, "SOSTYPE");
        else if (typed && !inSet)
            Error("SOSTYPE without a set number (SOSSET)", kMipTable, name, "SOSSET");
        else if (inSet)
        {
            const double number = t->Value(r, cSet), type = t->Value(r, cType);
            if (number < 1 || !IsWhole(number))
                Error("the set number must be a whole number from 1", kMipTable, name, "SOSSET");
            else if (type != 1 && type != 2)
                Error("the set type must be 1 or 2", kMipTable, name, "SOSTYPE");
            else
            {
                SetFound& s = sets[static_cast<int>(number)];
                if (s.type != 0 && s.type != static_cast<int>(type))
                    Error("the members of one set have different types", kMipTable, name, "SOSTYPE");
                s.type = static_cast<int>(type);
                s.members.emplace_back(col, static_cast<double>(s.members.size() + 1));
            }
        }
    }
    for (auto& [number, s] : sets)
    {
        LpSos set;
        set.name = "SOS" + std::to_string(number);
        set.type = s.type;
        set.members = std::move(s.members);
        m.Sets().push_back(std::move(set));
    }
}

void ModelGenerator::GenerateBlendMip()
{
    const InputTable* t = Read(kBlendMipTable, false);
    if (t == nullptr)
        return;
    LpMatrix& m = m_model->matrix;
    const int cMin = t->FindColumn("MIN"), cMax = t->FindColumn("MAX");
    for (int r = 0; r < t->RowCount(); ++r)
    {
        const std::string& name = t->Row(r);
        const Blend* blend = nullptr;
        for (const Blend& b : m_model->blends)
            if (b.name == name)
                blend = &b;
        bool components = false;
        for (int c = 0; c < t->ColumnCount(); ++c)
            components = components || (c != cMin && c != cMax && t->Has(r, c));
        if (blend == nullptr)
        {
            Error("the row names no blend of BLENDS", kBlendMipTable, name);
            continue;
        }
        const bool hasMax = t->Has(r, cMax);
        const double max = hasMax ? t->Value(r, cMax) : kInfinity;
        if (!hasMax || max <= 0 || max >= kInfinity)
        {
            Error("a blend made or not needs a finite MAX above 0", kBlendMipTable, name, "MAX");
            continue;
        }
        const int make = m.FindColumn((blend->formula ? "FBLN" : "BVBL") + name);
        if (make < 0)
            continue; // the blend's own errors are reported
        LpColumn& mc = m.Column(make);
        mc.upper = std::min(mc.upper, max);
        if (t->Has(r, cMin))
        {
            const double min = t->Value(r, cMin);
            if (min > max)
                Error("the blend's MIN lies above its MAX", kBlendMipTable, name, "MIN");
            else if (min > 0)
            {
                mc.kind = 'S';
                mc.lower = min;
            }
        }
        if (components && blend->formula)
        {
            Error("a formula blend's components follow its make: they take no least volume", kBlendMipTable, name);
            continue;
        }
        for (int c = 0; c < t->ColumnCount(); ++c)
        {
            if (c == cMin || c == cMax || !t->Has(r, c))
                continue;
            const std::string& component = t->Column(c);
            const double least = t->Value(r, c);
            const int col = m.FindColumn("B" + component + name);
            if (col < 0 ||
                std::find(blend->components.begin(), blend->components.end(), component) == blend->components.end())
                Error("the component is not in the blend's BLNMIX", kBlendMipTable, name, component);
            else if (least <= 0 || least > max)
                Error("a component's least volume lies above 0 and at most the blend's MAX", kBlendMipTable, name,
                      component);
            else
            {
                LpColumn& lc = m.Column(col);
                lc.kind = 'S';
                lc.lower = least;
                lc.upper = std::min(lc.upper, max);
            }
        }
    }
}

} // namespace qengine
