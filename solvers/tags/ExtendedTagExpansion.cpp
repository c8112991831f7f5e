// Matrix row and column names back to extended tags, and the splitters of
// names into base, period and plant parts.
#include "formats/ModelType.h"
#include "solvers/tags/ExtendedTagProcessor.h"
#include "platform/afx/NameLists.h"

#include <initializer_list>

namespace
{
bool AllDigits(const CString& text)
{
    if (text.IsEmpty())
        return false;
    for (char c : text.str())
        if (c < '0' || c > '9')
            return false;
    return true;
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
    const CString& m_name;
    CString m_tag;
};
} // namespace

CString CExtendedTagProcessor::Material(const CString& code, BOOL expand) const
{
    return expand ? LookupSortedAlias(code) : code;
}

CString CExtendedTagProcessor::SubmodelOrMaterial(const CString& code, BOOL expand) const
{
    return expand ? LookupSubmodelOrStreamTag(code) : code;
}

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
    const int L = name.GetLength();
    TagBuilder b(name);
    const CString q = name.Mid(1, 3);
    b.Start(CString(name[0]) + ":" + Material(q, expand) + ":");
    bool digitForm = false;
    if (AllDigits(q))
    {
        if (row)
        {
            const int wanted =
                modelType == MODELTYPE_STANDARD ? 11 : (modelType == MODELTYPE_GLOBAL_PERIODIC ? 13 : 12);
            digitForm = L == wanted;
        }
        else
            digitForm = L >= 11;
    }
    if (digitForm)
    {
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

CString CExtendedTagProcessor::ExpandColumnTag(int modelType, const CString& name, BOOL splitSubmodelCode, BOOL expand)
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
    const CString prefix = name.Left(4);
    const CString prefix7 = name.Left(7);
    const char first = name[0];
    const bool global = IsGlobalModelType(modelType);

    // prefix + ":" + material(p4-6) as the base, then the period/plant suffix.
    auto prefixAndMaterial = [&](const CString& start)
    {
        b.Start(start);
        if (b.Has(4))
            b.Add(Material(b.At(4, 3), expand));
        ResolvedLeft = b.Tag();
        b.Append(ExpandPeriodPlantSuffix(modelType, name, expand));
        return b.Tag();
    };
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

    if (prefix == "PURC" || (prefix == "SELL" && !global))
        return prefixAndMaterial(prefix);
    if (global && name.Left(3) == "SEL")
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
    if (OneOf(prefix, {"ABUY", "ASEL", "BVBL", "BWBL", "CDEC", "CINC", "dCAP", "FBLN", "IDEF", "IEXC",
                       "IPRC", "ICST", "qVBL", "QVBL", "QWBL", "qWBL", "uCAP", "uLIM", "dLIM", "Etnv",
                       "Eflo", "Esta", "Epin", "Epou", "Esxp", "XVBL", "Edoi", "Edui"}))
        return prefixAndMaterial(prefix);
    if (prefix == "ASUP")
    {
        b.Start(prefix);
        if (b.Has(4))
            b.Add(Material(b.At(4, 3), expand));
        ResolvedLeft = b.Tag();
        if (L > 7)
            b.Add(PlantPart(b.At(7, 1), expand));
        if (L > 8)
            b.Add(PeriodPart(b.At(8, 1), expand));
        return b.Tag();
    }
    if (prefix7 == "OBJFN00" || prefix7 == "Epencol" || prefix7 == "Epentrg")
    {
        b.Start(prefix7);
        ResolvedLeft = b.Tag();
        b.Append(ExpandPeriodPlantSuffix(modelType, name, expand));
        return b.Tag();
    }
    if (name == "XPSPAN" || name == "XPENALTY")
        return name;
    if (first == 'Q' && L > 9)
        return ExpandQForm(modelType, name, expand, FALSE);
    if (CString("BDGNQRUVXZudnx").Find(first) >= 0)
    {
        if (L > 9)
            return name;
        return twoMaterials(CString(first), Material(name.Mid(1, 3), expand));
    }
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
        if (prefix == "CCAP" || prefix == "INVT")
            return prefixAndMaterial(prefix);
        return name;
    }
    if (L > 9)
        return name;
    CString code = name.Mid(1, 3);
    if (!expand && splitSubmodelCode && code.GetLength() == 3)
        code = code.Left(2) + ":" + code.Mid(2);
    else
        code = SubmodelOrMaterial(code, expand);
    return twoMaterials("S", code);
}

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
    const CString prefix = name.Left(4);
    const CString prefix5 = name.Left(5);
    const CString prefix7 = name.Left(7);
    const char first = name[0];
    const bool global = IsGlobalModelType(modelType);

    auto prefixAndMaterial = [&](const CString& start, int at)
    {
        b.Start(start);
        if (b.Has(at))
            b.Add(Material(b.At(at, 3), expand));
        ResolvedLeft = b.Tag();
    };

    if (OneOf(prefix, {"ABUY", "ASEL", "BCAP", "CCAP", "DBAL", "ECAP", "EVBL", "EWBL", "Eflo", "Eone",
                       "EOPN", "Eout", "Etnv", "Gemp", "Lhld", "Lemx", "NINV", "RBAL", "RVBL", "RWBL",
                       "UBAL", "VBAL", "WBAL", "ZLIM", "XINV", "eVBL", "eWBL", "EINV"}))
    {
        prefixAndMaterial(prefix, 4);
        b.Append(ExpandPeriodPlantSuffix(modelType, name, expand));
        return b.Tag();
    }
    if (prefix == "ASUP" || prefix == "ESEL")
    {
        prefixAndMaterial(prefix, 4);
        if (L >= 8)
        {
            const CString x = b.At(7, 1);
            if (modelType == MODELTYPE_PERIODIC)
                b.Add(PeriodPart(x, expand));
            else
                b.Add(prefix == "ASUP" ? PlantPart(x, expand) : MarketPart(x, expand));
        }
        if (L > 8)
            b.Add(PeriodPart(b.At(8, 1), expand));
        return b.Tag();
    }
    if (prefix5 == "OBJFN" && L > 5)
    {
        b.Start(prefix7);
        ResolvedLeft = b.Tag();
        b.Append(ExpandPeriodPlantSuffix(modelType, name, expand));
        return b.Tag();
    }
    if (prefix5 == "EPURC" && ((L == 8 && modelType == MODELTYPE_GLOBAL) || L == 9))
    {
        prefixAndMaterial(prefix5, 5);
        if (L == 9)
            b.Add(PeriodPart(b.At(8, 1), expand));
        return b.Tag();
    }
    if (prefix7 == "Epenrow" || prefix7 == "Epentrg")
    {
        b.Start(prefix7);
        ResolvedLeft = b.Tag();
        b.Append(ExpandPeriodPlantSuffix(modelType, name, expand));
        return b.Tag();
    }
    if (OneOf(name, {"MINOBJ", "OBJFN", "XPSPAN", "XPENALTY"}))
        return name;
    if (name.Left(2) == "et" && L >= 8 && global && name.Find('.', 2) >= 2)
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
    if (CString("NXELGRQZ").Find(first) >= 0 || first == 'e')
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
    ExpandRowTag(modelType, name, FALSE);
    stem = ResolvedLeft;
    stem.Remove(':');
    period = ResolvedPeriod;
    plant = ResolvedPlant;
}
