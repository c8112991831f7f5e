// Matrix row and column names back to extended tags, and the splitters of
// names into base, period and plant parts.
#include "formats/ModelType.h"
#include "solvers/tags/ExtendedTagProcessor.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

namespace
{
// Empty text counts as not numeric, so a missing part cannot select the digit form of a Q name.
bool AllDigits(const CString& text)
{
    if (text.IsEmpty())
        return false;
    for (char c : text.str())
        if (c < '0' || c > '9')
            return false;
    return true;
}

// A name's first four letters as one number, to look them up among the
// prefixes that take a material after them.
constexpr std::uint32_t PrefixKey(std::string_view name)
{
    // The name must hold at least four characters. The first letter lands in the highest byte, so
    // "ABUY" gives 0x41425559, and upper and lower case give different keys. The cast to unsigned
    // char keeps a character above 127 from spreading sign bits over the letters before it.
    std::uint32_t key = 0;
    for (int i = 0; i < 4; ++i)
        key = key << 8 | static_cast<unsigned char>(name[i]);
    return key;
}

// Sorts the keys during compilation, because HasPrefixAmong finds them by binary search. The
// prefix lists can therefore be written in any order.
template <std::size_t N>
constexpr std::array<std::uint32_t, N> SortedPrefixKeys(const std::array<std::string_view, N>& prefixes)
{
    std::array<std::uint32_t, N> keys{};
    for (std::size_t i = 0; i < N; ++i)
        keys[i] = PrefixKey(prefixes[i]);
    std::sort(keys.begin(), keys.end());
    return keys;
}

// The columns whose four-letter prefix is followed by a material, then the
// period or plant suffix.
constexpr auto kColumnMaterialPrefixes = SortedPrefixKeys(std::to_array<std::string_view>(
    {"ABUY", "ASEL", "BVBL", "BWBL", "CDEC", "CINC", "dCAP", "FBLN", "IDEF", "IEXC", "IPRC", "ICST", "qVBL", "QVBL",
     "QWBL", "qWBL", "uCAP", "uLIM", "dLIM", "Etnv", "Eflo", "Esta", "Epin", "Epou", "Esxp", "XVBL", "Edoi", "Edui"}));
// The same of rows.
constexpr auto kRowMaterialPrefixes = SortedPrefixKeys(std::to_array<std::string_view>(
    {"ABUY", "ASEL", "BCAP", "CCAP", "DBAL", "ECAP", "EVBL", "EWBL", "Eflo", "Eone", "EOPN", "Eout", "Etnv", "Gemp",
     "Lhld", "Lemx", "NINV", "RBAL", "RVBL", "RWBL", "UBAL", "VBAL", "WBAL", "ZLIM", "XINV", "eVBL", "eWBL", "EINV"}));

// The size test has to come first, as PrefixKey reads four characters without checking.
template <std::size_t N>
bool HasPrefixAmong(std::string_view name, const std::array<std::uint32_t, N>& keys)
{
    return name.size() >= 4 && std::binary_search(keys.begin(), keys.end(), PrefixKey(name));
}

// Appends ":" and a part only when the part's position lies inside the name.
class TagBuilder
{
public:
    explicit TagBuilder(const CString& name) : m_name(name) {}
    bool Has(int position) const { return position < m_name.GetLength(); }
    CString At(int position, int count) const { return m_name.Mid(position, count); }
    CString From(int position) const { return m_name.Mid(position); }
    void Start(const CString& text) { m_tag = text; }
    void Add(const CString& part) { m_tag += ":" + part; }
    void Append(const CString& text) { m_tag += text; }
    const CString& Tag() const { return m_tag; }

private:
    // Held by reference, so the name must outlive the builder.
    const CString& m_name;
    CString m_tag;
};
} // namespace

// With expand off the code comes back as it is. The split functions rely on this to cut a name
// into parts without a lookup.
CString CExtendedTagProcessor::Material(const CString& code, BOOL expand) const
{
    return expand ? LookupSortedAlias(code) : code;
}

CString CExtendedTagProcessor::SubmodelOrMaterial(const CString& code, BOOL expand) const
{
    return expand ? LookupSubmodelOrStreamTag(code) : code;
}

// Besides returning the part, this records it in ResolvedPlant, as the market, mode and period
// versions do in their own members. When a name has two plant letters, the later call wins.
CString CExtendedTagProcessor::PlantPart(const CString& code, BOOL expand)
{
    ResolvedPlant = expand ? LookupPlantTag(code) : code;
    return ResolvedPlant;
}

CString CExtendedTagProcessor::MarketPart(const CString& code, BOOL expand)
{
    ResolvedMarket = expand ? LookupMarketTag(code) : code;
    return ResolvedMarket;
}

CString CExtendedTagProcessor::ModePart(const CString& code, BOOL expand)
{
    ResolvedMode = expand ? LookupModeTag(code) : code;
    return ResolvedMode;
}

CString CExtendedTagProcessor::PeriodPart(const CString& code, BOOL expand)
{
    ResolvedPeriod = expand ? LookupPeriodTag(code) : code;
    return ResolvedPeriod;
}

// Handles names whose base fills the first seven characters, with the suffix at positions 7 and 8.
// For a global periodic model "PURCABC1X" gives ":1:X" and "PURCABC1" gives ":1". Other lengths,
// and model types without a case here, give an empty suffix.
CString CExtendedTagProcessor::ExpandPeriodPlantSuffix(int modelType, const CString& name, BOOL expand)
{
    const int length = name.GetLength();
    if (length != 8 && length != 9)
        return CString();
    switch (modelType)
    {
    case MODELTYPE_PERIODIC: return ":" + PeriodPart(name.Mid(7, 1), expand);
    case MODELTYPE_GLOBAL: return ":" + PlantPart(name.Mid(7, 1), expand);
    case MODELTYPE_GLOBAL_PERIODIC:
    {
        CString suffix = ":" + PeriodPart(name.Mid(7, 1), expand);
        if (length == 9)
            suffix += ":" + PlantPart(name.Mid(8, 1), expand);
        return suffix;
    }
    default: return CString();
    }
}

// The Q form of columns (row == FALSE) and the Q/R form of rows.
CString CExtendedTagProcessor::ExpandQForm(int modelType, const CString& name, BOOL expand, BOOL row)
{
    // Both callers pass at least ten characters, so the three codes at positions 1, 4 and 7 are
    // present.
    const int L = name.GetLength();
    TagBuilder b(name);
    const CString q = name.Mid(1, 3);
    b.Start(CString(name[0]) + ":" + Material(q, expand) + ":");
    bool digitForm = false;
    if (AllDigits(q))
    {
        if (row)
        {
            // A numeric row name must match its length exactly: 11 characters of base, plus one
            // suffix letter for a periodic or global model and two for a global periodic one. A
            // column needs just the 11 characters of base.
            const int wanted =
                modelType == MODELTYPE_STANDARD ? 11 : (modelType == MODELTYPE_GLOBAL_PERIODIC ? 13 : 12);
            digitForm = L == wanted;
        }
        else
            digitForm = L >= 11;
    }
    if (digitForm)
    {
        // Seven characters follow the number unsplit. In a periodic model "Q123ABCDEFGP" gives
        // "Q:123:ABCDEFG:P" without expansion.
        b.Append(name.Mid(4, 7));
        if (L >= 12)
        {
            const CString x = name.Mid(11, 1);
            b.Add(modelType == MODELTYPE_GLOBAL ? PlantPart(x, expand) : PeriodPart(x, expand));
            if (modelType == MODELTYPE_GLOBAL_PERIODIC && L > 12)
                b.Add(PlantPart(name.Mid(12, 1), expand));
        }
        ResolvedLeft = name;
        return b.Tag();
    }
    b.Append(Material(name.Mid(4, 3), expand) + ":");
    ResolvedLeft = b.Tag();
    // Names of 10 to 12 characters carry a third code at position 7 and then the suffix. In a
    // global periodic model "QABCDEFGHI1X" gives "Q:ABC:DEF:GHI:1:X", with "Q:ABC:DEF:GHI" as the
    // left part.
    if (L < 13)
    {
        b.Append(Material(name.Mid(7, 3), expand));
        ResolvedLeft = b.Tag();
        if (L >= 11)
        {
            switch (modelType)
            {
            case MODELTYPE_STANDARD: b.Append(Material(name.Mid(10), expand)); break;
            case MODELTYPE_PERIODIC: b.Add(PeriodPart(name.Mid(10, 1), expand)); break;
            case MODELTYPE_GLOBAL: b.Add(PlantPart(name.Mid(10, 1), expand)); break;
            default:
                // A single suffix letter is taken as the plant here, whereas
                // ExpandPeriodPlantSuffix takes a single letter as the period.
                if (L == 11)
                    b.Add(PlantPart(name.Mid(10, 1), expand));
                else
                {
                    b.Add(PeriodPart(name.Mid(10, 1), expand));
                    b.Add(PlantPart(name.Mid(11, 1), expand));
                }
                break;
            }
        }
        return b.Tag();
    }
    // From 13 characters on, the suffix is read from the end of the name. The text already ends in
    // ":", so the first part is appended without another separator.
    switch (modelType)
    {
    case MODELTYPE_STANDARD: b.Append(Material(name.Mid(7), expand)); break;
    case MODELTYPE_PERIODIC: b.Append(PeriodPart(name.Right(1), expand)); break;
    case MODELTYPE_GLOBAL: b.Append(PlantPart(name.Right(1), expand)); break;
    default:
        b.Append(PeriodPart(name.Mid(L - 2, 1), expand));
        b.Add(PlantPart(name.Right(1), expand));
        break;
    }
    return b.Tag();
}

// The first matching test decides, so the order of the tests matters: whole prefixes come before
// the one-letter families that share their first letter. "BVBL" would otherwise be cut as a B
// name. Besides the returned tag, the call leaves the base in ResolvedLeft and the other parts in
// the Resolved members, which SplitColumnTag reads.
CString CExtendedTagProcessor::ExpandColumnTag(int modelType, const CString& name, BOOL splitSubmodelCode, BOOL expand)
{
    // Results of the previous call must go first, because each part function sets just its own
    // member. A name that matches no form keeps itself as its left part.
    ResolvedLeft = name;
    ResolvedMode.Empty();
    ResolvedPlant.Empty();
    ResolvedMarket.Empty();
    ResolvedPeriod.Empty();
    const int L = name.GetLength();
    if (L == 0)
        return name;
    TagBuilder b(name);
    const std::string_view text = name.str();
    const char first = name[0];
    const bool global = IsGlobalModelType(modelType);

    // prefix + ":" + material(p4-6) as the base, then the period/plant suffix.
    auto prefixAndMaterial = [&](const CString& start)
    {
        b.Start(start);
        if (b.Has(4))
            b.Add(Material(b.At(4, 3), expand));
        // Taken before the suffix is added, so the left part holds neither period nor plant.
        // "PURCABC1" in a periodic model gives the left part "PURC:ABC" and the tag "PURC:ABC:1".
        ResolvedLeft = b.Tag();
        b.Append(ExpandPeriodPlantSuffix(modelType, name, expand));
        return b.Tag();
    };
    // The caller prepares the first code, because S names look theirs up differently and may split
    // it in two.
    auto twoMaterials = [&](const CString& start, const CString& firstCode)
    {
        b.Start(start);
        if (b.Has(1))
            b.Add(firstCode);
        if (b.Has(4))
            b.Add(Material(b.At(4, 3), expand));
        ResolvedLeft = b.Tag();
        b.Append(ExpandPeriodPlantSuffix(modelType, name, expand));
        return b.Tag();
    };

    if (text.starts_with("PURC") || (text.starts_with("SELL") && !global))
        return prefixAndMaterial(name.Left(4));
    // In global models the prefix is three letters long, which is why "SELL" is held back from the
    // test above: its fourth letter belongs to the material. "SELABCM1" in a global model gives
    // "SEL:ABC:M:1", and the market M stays in the left part.
    if (global && text.starts_with("SEL"))
    {
        b.Start("SEL");
        if (b.Has(3))
            b.Add(Material(b.At(3, 3), expand));
        if (b.Has(6))
            b.Add(MarketPart(b.At(6, 1), expand));
        ResolvedLeft = b.Tag();
        if (L > 7)
            b.Add(modelType == MODELTYPE_GLOBAL ? PlantPart(b.At(7, 1), expand) : PeriodPart(b.At(7, 1), expand));
        if (L > 8)
            b.Add(PlantPart(b.At(8, 1), expand));
        return b.Tag();
    }
    if (HasPrefixAmong(text, kColumnMaterialPrefixes))
        return prefixAndMaterial(name.Left(4));
    // The plant comes before the period here, the reverse of the common suffix, so the parts are
    // added one by one.
    if (text.starts_with("ASUP"))
    {
        b.Start("ASUP");
        if (b.Has(4))
            b.Add(Material(b.At(4, 3), expand));
        ResolvedLeft = b.Tag();
        if (L > 7)
            b.Add(PlantPart(b.At(7, 1), expand));
        if (L > 8)
            b.Add(PeriodPart(b.At(8, 1), expand));
        return b.Tag();
    }
    // These seven-letter prefixes have no material after them. "OBJFN001" in a periodic model
    // gives "OBJFN00:1".
    if (text.starts_with("OBJFN00") || text.starts_with("Epencol") || text.starts_with("Epentrg"))
    {
        b.Start(name.Left(7));
        ResolvedLeft = b.Tag();
        b.Append(ExpandPeriodPlantSuffix(modelType, name, expand));
        return b.Tag();
    }
    if (text == "XPSPAN" || text == "XPENALTY")
        return name;
    // Must stay ahead of the one-letter families, which return a name above nine characters
    // unchanged. Shorter Q names go on to the two-material form.
    if (first == 'Q' && L > 9)
        return ExpandQForm(modelType, name, expand, FALSE);
    if (std::string_view("BDGNQRUVXZudnx").find(first) != std::string_view::npos)
    {
        if (L > 9)
            return name;
        return twoMaterials(CString(first), Material(name.Mid(1, 3), expand));
    }
    // Two plant letters and a mode follow the material: "TABC12M3" gives "T:ABC:1:2:M:3".
    // ResolvedPlant ends up with the second plant, 2.
    if (first == 'T' && global)
    {
        if (L > 8)
            return name;
        b.Start("T");
        if (b.Has(1))
            b.Add(Material(b.At(1, 3), expand));
        if (b.Has(4))
            b.Add(PlantPart(b.At(4, 1), expand));
        if (b.Has(5))
            b.Add(PlantPart(b.At(5, 1), expand));
        if (b.Has(6))
            b.Add(ModePart(b.At(6, 1), expand));
        ResolvedLeft = b.Tag();
        if (L == 8)
            b.Add(PeriodPart(b.At(7, 1), expand));
        return b.Tag();
    }
    if (first != 'S')
    {
        if (text.starts_with("CCAP") || text.starts_with("INVT"))
            return prefixAndMaterial(name.Left(4));
        return name;
    }
    if (L > 9)
        return name;
    // Without expansion a full submodel code can be shown as two parts: "SABCDEF1" in a periodic
    // model then gives "S:AB:C:DEF:1". With expansion the whole code is looked up instead.
    CString code = name.Mid(1, 3);
    if (!expand && splitSubmodelCode && code.GetLength() == 3)
        code = code.Left(2) + ":" + code.Mid(2);
    else
        code = SubmodelOrMaterial(code, expand);
    return twoMaterials("S", code);
}

// The row counterpart of ExpandColumnTag, with the same reset of the Resolved members and the same
// dependence on the order of the tests. Rows have their own prefix list and suffix rules, so a
// prefix can be cut differently here than for a column.
CString CExtendedTagProcessor::ExpandRowTag(int modelType, const CString& name, BOOL expand)
{
    ResolvedLeft = name;
    ResolvedMode.Empty();
    ResolvedPlant.Empty();
    ResolvedMarket.Empty();
    ResolvedPeriod.Empty();
    const int L = name.GetLength();
    if (L == 0)
        return name;
    TagBuilder b(name);
    const std::string_view text = name.str();
    const char first = name[0];
    const bool global = IsGlobalModelType(modelType);

    // The material's position is a parameter because the five-letter "EPURC" pushes it from 4 to
    // 5. The callers add the suffix themselves.
    auto prefixAndMaterial = [&](const CString& start, int at)
    {
        b.Start(start);
        if (b.Has(at))
            b.Add(Material(b.At(at, 3), expand));
        ResolvedLeft = b.Tag();
    };

    if (HasPrefixAmong(text, kRowMaterialPrefixes))
    {
        prefixAndMaterial(name.Left(4), 4);
        b.Append(ExpandPeriodPlantSuffix(modelType, name, expand));
        return b.Tag();
    }
    const bool supply = text.starts_with("ASUP");
    if (supply || text.starts_with("ESEL"))
    {
        prefixAndMaterial(name.Left(4), 4);
        if (L >= 8)
        {
            // Position 7 is the period in a periodic model; otherwise it is the plant for ASUP and
            // the market for ESEL. "ESELABCM1" in a global periodic model gives "ESEL:ABC:M:1",
            // with the market left out of the left part, unlike in the SEL columns.
            const CString x = b.At(7, 1);
            if (modelType == MODELTYPE_PERIODIC)
                b.Add(PeriodPart(x, expand));
            else
                b.Add(supply ? PlantPart(x, expand) : MarketPart(x, expand));
        }
        if (L > 8)
            b.Add(PeriodPart(b.At(8, 1), expand));
        return b.Tag();
    }
    // A bare "OBJFN" fails the length test and is returned unchanged by the fixed names further
    // down.
    if (text.starts_with("OBJFN") && L > 5)
    {
        b.Start(name.Left(7));
        ResolvedLeft = b.Tag();
        b.Append(ExpandPeriodPlantSuffix(modelType, name, expand));
        return b.Tag();
    }
    // The length tells these rows from E rows whose first code happens to be "PUR". "EPURCAB1" in
    // a periodic model fails the test and becomes "E:PUR:CAB:1" in the one-letter family.
    if (text.starts_with("EPURC") && ((L == 8 && modelType == MODELTYPE_GLOBAL) || L == 9))
    {
        prefixAndMaterial("EPURC", 5);
        if (L == 9)
            b.Add(PeriodPart(b.At(8, 1), expand));
        return b.Tag();
    }
    if (text.starts_with("Epenrow") || text.starts_with("Epentrg"))
    {
        b.Start(name.Left(7));
        ResolvedLeft = b.Tag();
        b.Append(ExpandPeriodPlantSuffix(modelType, name, expand));
        return b.Tag();
    }
    if (text == "MINOBJ" || text == "OBJFN" || text == "XPSPAN" || text == "XPENALTY")
        return name;
    // The dot, sought from position 2 on, marks this form; without one the name falls through to
    // the e rows below. "etAB.12M3" gives "et:AB.:1:2:M:3", with the mode still in the left part.
    if (text.starts_with("et") && L >= 8 && global && name.Find('.', 2) >= 2)
    {
        b.Start("et");
        b.Add(Material(b.At(2, 3), expand));
        b.Add(PlantPart(b.At(5, 1), expand));
        b.Add(PlantPart(b.At(6, 1), expand));
        b.Add(ModePart(b.At(7, 1), expand));
        ResolvedLeft = b.Tag();
        if (L > 8)
            b.Add(PeriodPart(b.At(8, 1), expand));
        return b.Tag();
    }
    if ((first == 'Q' || first == 'R') && L >= 10)
        return ExpandQForm(modelType, name, expand, TRUE);
    if (std::string_view("NXELGRQZe").find(first) != std::string_view::npos)
    {
        if (L > 9)
            return name;
        b.Start(CString(first));
        if (b.Has(1))
            b.Add(Material(b.At(1, 3), expand));
        if (b.Has(4))
            b.Add(Material(b.At(4, 3), expand));
        ResolvedLeft = b.Tag();
        if (first != 'e')
        {
            b.Append(ExpandPeriodPlantSuffix(modelType, name, expand));
            return b.Tag();
        }
        // The e rows have their own suffix rule: position 7 is the period for periodic model types
        // and the plant for the rest, and position 8 is the plant.
        if (b.Has(7))
            b.Add(IsPeriodicModelType(modelType) ? PeriodPart(b.At(7, 1), expand) : PlantPart(b.At(7, 1), expand));
        if (L > 8)
            b.Add(PlantPart(b.At(8, 1), expand));
        return b.Tag();
    }
    if (first == 'P')
    {
        b.Start("P");
        if (b.Has(1))
            b.Add(Material(b.At(1, 3), expand));
        // Everything after the first code stays one part with no lookup, so "PABCXYZ1" gives
        // "P:ABC:XYZ1" and no period or plant is resolved.
        if (b.Has(4))
            b.Add(b.From(4));
        ResolvedLeft = b.Tag();
        return b.Tag();
    }
    return name;
}

void CExtendedTagProcessor::SplitColumnTag(int modelType, const CString& name, CString& stem, CString& period,
                                           CString& plant)
{
    CString work(name);
    // The expansion adds ":" as separator and the stem has them all removed, so colons of the name
    // itself are hidden as ";" meanwhile. In a periodic model "SA:BDEF1" is expanded as "SA;BDEF1"
    // and ends with the stem "SA:BDEF" and the period 1.
    const bool replaced = work.Replace(':', ';') > 0;
    ExpandColumnTag(modelType, work, FALSE, FALSE);
    stem = ResolvedLeft;
    stem.Remove(':');
    if (replaced)
        stem.Replace(';', ':');
    period = ResolvedPeriod;
    plant = ResolvedPlant;
}

void CExtendedTagProcessor::SplitRowName(int modelType, const CString& name, CString& stem, CString& period,
                                         CString& plant)
{
    // Runs with lookups off, so the Resolved members hold the raw codes. "EABCDEF1X" in a global
    // periodic model gives the stem "EABCDEF", the period 1 and the plant X. The call replaces
    // what an earlier expansion left in those members.
    ExpandRowTag(modelType, name, FALSE);
    stem = ResolvedLeft;
    stem.Remove(':');
    period = ResolvedPeriod;
    plant = ResolvedPlant;
}
