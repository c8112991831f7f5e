#include "host/ExtendedTagNames.h"

#include "appcore/AppSession.h"
#include "appcore/ExtendedTagLookup.h"
#include "appcore/Services.h"
#include "model/QuorModelFile.h"

#include <initializer_list>

namespace
{

bool OneOf(const CString& s, std::initializer_list<const char*> list)
{
    for (const char* item : list)
        if (s == item)
            return true;
    return false;
}

// The pieces of a name: first n, n from position p, last n (shorter on short names).
CString L(const CString& s, int n)
{
    return s.Left(n);
}
CString M(const CString& s, int p, int n)
{
    return s.GetLength() > p ? s.Mid(p, n) : CString();
}
CString R(const CString& s, int n)
{
    return s.Right(n);
}

CString Join(std::initializer_list<CString> pieces)
{
    CString out;
    bool first = true;
    for (const CString& p : pieces)
    {
        if (!first)
            out += ":";
        out += p;
        first = false;
    }
    return out;
}

int OpenModelType()
{
    const CQuorModelFile* model = AppSession().Model();
    return model ? model->m_settings.m_ModelType.GetValue() : 0;
}

CString ExpandRow(const CString& name)
{
    return Services::Get().tags().ExpandRowTag(OpenModelType(), name);
}

CString ExpandColumn(const CString& name, BOOL crudeUnitFlag)
{
    return Services::Get().tags().ExpandColumnTag(OpenModelType(), name, crudeUnitFlag);
}

CString AssayRowName(const CString& name)
{
    const int n = name.GetLength();
    const char first = n > 0 ? name[0] : '\0';
    if (n == 7)
    {
        if (OneOf(L(name, 4), {"VBAL", "WBAL", "DBAL", "Echg", "UATM", "UVAC", "ZLIM"}))
            return Join({L(name, 4), R(name, 3)});
        if (CString("ELGNIP").Find(first) >= 0)
            return Join({L(name, 1), M(name, 1, 3), R(name, 3)});
        if (L(name, 4) == "CCAP")
            return Join({L(name, 4), M(name, 4, 3)});
    }
    else if (n == 8)
    {
        if (L(name, 4) == "CCAP")
            return Join({L(name, 4), M(name, 4, 3), R(name, 1)});
        if (CString("ELGNP").Find(first) >= 0)
            return Join({L(name, 1), M(name, 1, 3), M(name, 4, 3), R(name, 1)});
    }
    return name;
}

} // namespace

BOOL IsEmissionColumn(const CString& name)
{
    return OneOf(name, {"TYPE", "AREA", "PHASE", "SEASON", "EQUATION", "XVOC", "XTOX", "XNOX", "XEXB", "XEXT", "XCNX",
                        "XTHC", "XPOT"})
               ? TRUE
               : FALSE;
}

CString ConvertRowNameToExtendedTag(const CString& table, int kind, const CString& name,
                                    const CStringArray& crudeUnitCodes, BOOL crudeUnitFlag)
{
    if (kind == 2 && table != "ASSAYLIB")
        return AssayRowName(name);
    const int n = name.GetLength();
    const char first = n > 0 ? name[0] : '\0';
    if (OneOf(table, {"BLNPROP", "BUY", "DEMAND", "DINV", "GBLNMIX", "GROUPS", "LOCTAGS", "PDIST", "PGUESS", "SELL",
                      "SUPPLY"}))
        return n == 4 ? Join({L(name, 3), R(name, 1)}) : name;
    if (OneOf(table, {"BLNSPEC", "PBLNSPEC"}))
    {
        if (L(name, 6) == "SEASON")
            return n == 7 ? Join({L(name, 6), R(name, 1)}) : name;
        if (IsEmissionColumn(name))
            return name;
        if (n == 4)
            return Join({L(name, 1), R(name, 3)});
        if (n == 5)
            return Join({L(name, 1), M(name, 1, 3), R(name, 1)});
        if (n == 6)
            return Join({L(name, 1), M(name, 1, 3), M(name, 4, 1), R(name, 1)});
        return name;
    }
    if (table == "CRDDISTL")
        return n == 6 && name != "ATMTWR" && name != "VACTWR" ? Join({L(name, 3), R(name, 3)}) : name;
    if (table == "UPOOL" && n == 3)
        return name;
    if (OneOf(table, {"UPOOL", "CAPS", "RWGRPUNT", "SXSKDLNK"}))
    {
        if (n >= 4)
            return n == 5 ? Join({L(name, 1), M(name, 1, 3), R(name, 1)}) : Join({L(name, 1), M(name, 1, 3)});
        return CString();
    }
    if (table == "SUBMODS")
    {
        if (n != 4)
            return name;
        const CString code = R(name, 3);
        for (int i = 0; i < crudeUnitCodes.GetSize(); ++i)
            if (crudeUnitCodes[i] == code)
                return Join({L(code, 2), R(code, 1)});
        return code;
    }
    if (table == "DEMALLOC")
    {
        if (n <= 3)
            return name + ":";
        CString out = L(name, 3);
        for (int i = 3; i < n; ++i)
            out += CString(":") + name.Mid(i, 1);
        return out;
    }
    if (table == "GASPLANT")
        return n == 7 ? Join({L(name, 3), R(name, 3)}) : name;
    if (table == "GBLNSPEC")
        return n == 5 && (first == 'X' || first == 'N') ? Join({L(name, 1), M(name, 1, 3), R(name, 1)}) : name;
    if (OneOf(table, {"PBONUS", "PCALC", "PCALCB"}))
        return Join({L(name, 3), R(name, 3)});
    if (table == "PSPAN")
    {
        if (n == 6)
            return Join({L(name, 3), R(name, 3)});
        if (n == 7)
            return Join({L(name, 3), M(name, 3, 3), R(name, 1)});
        return name;
    }
    if (OneOf(table, {"CRDPCALC", "INTERACT", "NEWCUT", "SWING"}))
        return n == 6 ? Join({L(name, 3), R(name, 3)}) : name;
    if (table == "RWGRPSTR")
        return Join({L(name, 3), M(name, 3, 1), R(name, 3)});
    if (table == "TRANSFER")
        return n == 6 ? Join({L(name, 3), M(name, 3, 1), M(name, 4, 1), M(name, 5, 1)}) : name;
    if (table == "VPOOL")
        return n == 4 && name != "SELL" ? Join({L(name, 1), R(name, 3)}) : name;
    if (OneOf(table, {"NONLIN", "ROWS"}))
        return ExpandRow(name);
    if (OneOf(table, {"BOUNDS", "MIP", "RATIO"}))
        return ExpandColumn(name, crudeUnitFlag);
    if (table == "PROCLIM")
    {
        if (L(name, 4) == "ZLIM" && n == 7)
            return Join({L(name, 4), R(name, 3)});
        switch (n)
        {
        case 8: return Join({L(name, 1), M(name, 1, 3), M(name, 4, 3), R(name, 1)});
        case 7: return Join({L(name, 1), M(name, 1, 3), R(name, 3)});
        case 5: return Join({L(name, 1), M(name, 1, 3), R(name, 1)});
        case 4: return Join({L(name, 1), R(name, 3)});
        default: return name;
        }
    }
    if (table.GetLength() == 4 && table[0] == 'S')
    {
        // A submodel table.
        if (first == 'P')
        {
            if (n == 7)
                return Join({L(name, 1), M(name, 1, 3), R(name, 3)});
            if (n == 8)
                return Join({L(name, 1), M(name, 1, 3), M(name, 4, 3), R(name, 1)});
            return name;
        }
        if (OneOf(name, {"FREE", "FIX", "MIN", "MAX"}))
            return name;
        return ExpandRow(name);
    }
    return name;
}

CString ConvertColumnNameToExtendedTag(const CString& table, int /*kind*/, const CString& name,
                                       const CStringArray& /*crudeUnitCodes*/, BOOL crudeUnitFlag)
{
    const int n = name.GetLength();
    const char first = n > 0 ? name[0] : '\0';
    if (table == "BUY")
    {
        if (L(name, 6) == "IPRICE")
            return name;
        if (n == 6)
            return Join({L(name, 3), R(name, 3)});
    }
    if (OneOf(table, {"BLNCAP", "BOUNDS", "BUY", "CAPS", "DEMALLOC", "DEMAND", "DINV", "GSUPPLY", "PINV", "SELL",
                      "SUPPLY", "TRANSFER", "UTILBUY", "UTILSEL"}))
    {
        if (n >= 4 && n <= 6)
        {
            const CString keyword = L(name, n - 1);
            if (OneOf(keyword, {"MIN", "MAX", "FIX", "COST", "TARG", "HCOST", "PCOST", "PRICE"}))
                return Join({keyword, R(name, 1)});
        }
        return name;
    }
    if (table == "BLNTARG")
        return n == 4 && name != "DALL" && name != "UALL" ? Join({L(name, 1), R(name, 3)}) : name;
    if (table == "RWGRPUNT")
        return n == 4 ? Join({L(name, 1), R(name, 3)}) : name;
    if (table == "CRDCUTS")
    {
        if (n == 3)
            return Join({L(name, 2), R(name, 1)});
        if (n == 7)
            return Join({L(name, 4), M(name, 4, 2), R(name, 1)});
        return name;
    }
    if (table == "PROPRNG")
        return n == 4 && (first == 'X' || first == 'N') ? Join({L(name, 1), R(name, 3)}) : name;
    if (OneOf(table, {"ASSAYLIB", "CRDALLOC", "CRDDISTL", "NEWCUT", "SWING"}))
        return n == 3 ? Join({L(name, 2), R(name, 1)}) : name;
    if (table == "RECEIVE")
        return n == 4 && first == '%' ? Join({L(name, 1), R(name, 3)}) : name;
    if (table == "ROWS")
        return OneOf(name, {"MIN", "MAX", "FIX", "FREE", "SLACK", "USER", "RHS"}) ? name
                                                                                  : ExpandColumn(name, crudeUnitFlag);
    if (table == "NONLIN")
        return ExpandColumn(name, crudeUnitFlag);
    if (table == "MIP")
    {
        if (n == 3 || n == 4)
        {
            const CString keyword = L(name, n - 1);
            if (OneOf(keyword, {"LI", "UI", "LBD", "UBD"}))
                return Join({keyword, R(name, 1)});
        }
        return name;
    }
    return name;
}
