// Short row and column names and table entries back to extended tags with a
// found flag (the look-ups scan the dictionaries, so they work before the
// short-tag copies are sorted), and the simulation exchange tags to short names.
#include "formats/ModelType.h"
#include "solvers/tags/ExtendedTagProcessor.h"
#include "platform/afx/NameLists.h"

#include <initializer_list>

namespace
{
// Selects the dictionary Look searches. StreamOrSales serves the slots where a sales tag may stand
// in place of a stream, and TwoChar the two-character qualifier codes.
enum class Kind
{
    Stream,
    StreamOrSales,
    Plant,
    Market,
    Mode,
    Period,
    TwoChar
};

// Collects the parts of one decoding; a failed look-up makes the rule fail.
class Decoder
{
public:
    // Holds name and found by reference, so both must outlive the decoder. Look-ups write straight
    // into the caller's found flag, while m_failed belongs to this decoder alone.
    Decoder(const CExtendedTagProcessor& p, const CString& name, int modelType, BOOL& found)
        : m_p(p), m_name(name), m_type(modelType), m_found(found)
    {
    }

    // Looks one code up and records a miss in m_failed, which is not reset afterwards: one miss
    // spoils the whole rule even if later parts succeed.
    CString Look(Kind kind, const CString& code)
    {
        // A code cut past the end of the name is empty; it counts as no failure and leaves the
        // found flag as it was.
        if (code.IsEmpty())
            return code;
        CString text;
        switch (kind)
        {
        case Kind::Stream: text = m_p.FindStreamAlias(code, m_found); break;
        case Kind::StreamOrSales: text = m_p.FindStreamOrSalesAlias(code, m_found); break;
        case Kind::Plant: text = m_p.FindPlantAlias(code, m_found); break;
        case Kind::Market: text = m_p.FindMarketAlias(code, m_found); break;
        case Kind::Mode: text = m_p.FindModeAlias(code, m_found); break;
        case Kind::Period: text = m_p.FindPeriodAlias(code, m_found); break;
        case Kind::TwoChar: text = m_p.FindTwoCharOtherAlias(code, m_found); break;
        }
        if (!m_found)
            m_failed = true;
        return text;
    }
    // Joins parts with colons: "PURC" and then "X" give "PURC:X". An empty part still adds its
    // colon once there is text before it.
    void Part(const CString& text)
    {
        if (!m_result.IsEmpty())
            m_result += ":";
        m_result += text;
    }
    // The single-letter helpers take the index where their code starts in the name. Stream codes
    // take three characters there, the others one.
    void S(int i) { Part(Look(Kind::Stream, m_name.Mid(i, 3))); }
    void SU(int i) { Part(Look(Kind::StreamOrSales, m_name.Mid(i, 3))); }
    void K(int i) { Part(Look(Kind::Plant, m_name.Mid(i, 1))); }
    void M(int i) { Part(Look(Kind::Market, m_name.Mid(i, 1))); }
    void D(int i) { Part(Look(Kind::Mode, m_name.Mid(i, 1))); }
    void P(int i) { Part(Look(Kind::Period, m_name.Mid(i, 1))); }
    void Raw(const CString& text) { Part(text); }
    // Decodes what follows the fixed part of a name, whose reading depends on the model type. An
    // empty tail adds nothing, not even a colon.
    void T(int i)
    {
        const CString tail = m_name.Mid(i);
        if (tail.IsEmpty())
            return;
        Part(m_p.DecodeNameTail(m_type, tail, m_found));
        // DecodeNameTail leaves the flag alone for a tail it returns unchanged, so this test then
        // sees the outcome of the look-up before it. After a successful stream look-up such a tail
        // is kept as it is.
        if (!m_found)
            m_failed = true;
    }
    bool Failed() const { return m_failed; }
    // The decoded text, or the name unchanged when a look-up failed.
    CString Result() const { return m_failed ? m_name : m_result; }
    // Gives write access to the raw text, for rules that append without Part's colon or keep a
    // partial result. It ignores m_failed, so callers test Failed() themselves where that matters.
    CString& Text() { return m_result; }

private:
    const CExtendedTagProcessor& m_p;
    const CString& m_name;
    int m_type;
    BOOL& m_found;
    bool m_failed = false;
    CString m_result;
};

// Splits off the last character: "CRUDE1" becomes "CRUDE:1". The empty test keeps Left from
// getting a length of -1.
CString WithColonBeforeLast(const CString& text)
{
    if (text.IsEmpty())
        return text;
    return text.Left(text.GetLength() - 1) + ":" + text.Right(1);
}
} // namespace

// One character is a period in a periodic model and a plant in a global one. Two characters are
// period then plant whatever the model type, so "2A" gives the period for 2, a colon and the plant
// for A. Other tails come back unchanged with found untouched.
CString CExtendedTagProcessor::DecodeNameTail(int modelType, const CString& tail, BOOL& found) const
{
    const CString& name = tail;
    Decoder d(*this, name, modelType, found);
    if (tail.GetLength() == 1)
    {
        if (modelType == MODELTYPE_PERIODIC)
            d.P(0);
        else if (IsGlobalModelType(modelType))
            d.K(0);
        else
            return tail;
        return d.Result();
    }
    if (tail.GetLength() == 2)
    {
        // A dot stands in the period place without a look-up, so ".A" depends on the plant alone.
        if (tail[0] == '.')
            d.Raw(".");
        else
            d.P(0);
        d.K(1);
        return d.Result();
    }
    return tail;
}

// Tries the rules from the most specific to the single class letters, so their order matters.
// Found is not cleared on entry: the returns for names that are too short leave the caller's value
// in it, and both callers here set it to FALSE beforehand.
CString CExtendedTagProcessor::DecodeColumnName(const CString& name, int modelType, BOOL& found) const
{
    const int L = name.GetLength();
    Decoder d(*this, name, modelType, found);
    const CString prefix = name.Left(4);
    const CString prefix7 = name.Left(7);
    const char first = L > 0 ? name[0] : '\0';
    // Tested before the prefixes, so a three-character name is read as a stream whatever its
    // letters are.
    if (L == 3)
    {
        d.S(0);
        return d.Result();
    }
    // Must stay ahead of the letter rules: BVBL would otherwise be read as B with two streams, and
    // SELL would enter the SEL rule. The comparison minds case, hence both the q and Q spellings.
    if (OneOf(prefix, {"ABUY", "ASEL", "BVBL", "BWBL", "CDEC", "CINC", "dCAP", "FBLN", "IDEF", "IEXC", "IPRC", "ICST",
                       "PURC", "qVBL", "QVBL", "qWBL", "QWBL", "SELL", "uCAP"}))
    {
        d.Raw(prefix);
        d.S(4);
        if (L != 7)
            d.T(7);
        return d.Result();
    }
    // Here the order is market, then plant. ASUP names of other lengths match no later rule and
    // end as not found.
    if (prefix == "ASUP" && L == 9)
    {
        d.Raw(prefix);
        d.S(4);
        d.M(7);
        d.K(8);
        return d.Result();
    }
    // The fixed names go before the class letters that would otherwise take them.
    if (prefix7 == "Epencol" || prefix7 == "Epentrg" || prefix7 == "OBJFN00")
    {
        if (L == 7)
        {
            found = TRUE;
            return name;
        }
        d.Raw(prefix7);
        d.T(7);
        return d.Result();
    }
    if (name.Left(6) == "XPSPAN")
    {
        if (L != 7)
            return name;
        d.Raw("XPSPAN");
        d.K(6);
        return d.Result();
    }
    // Without this test the X rule would read the name as X with streams PEN and ALT and the tail
    // Y.
    if (name.Left(8) == "XPENALTY")
    {
        found = FALSE;
        return name;
    }
    bool sellRule = false;
    if (name.Left(3) == "SEL")
    {
        // With eight characters, "SELABCMP" splits into SEL, stream ABC, market M and plant P.
        if (L == 8 || L == 9)
        {
            d.Raw("SEL");
            d.S(3);
            d.M(6);
            if (L == 8)
                d.K(7);
            else
                d.P(8);
            return d.Result();
        }
        // A second decoder tests the stream and market slots, so its text and failure mark stay
        // out of d. The S rule further down then builds the answer afresh from index 1.
        Decoder check(*this, name, modelType, found);
        check.S(3);
        check.M(6);
        if (check.Failed())
            return name;
        sellRule = true;
    }
    // An empty name gives '\0', which a character search can match at the string's terminator; the
    // second test keeps it out. "BABCDEFG" splits into B, streams ABC and DEF, and tail G.
    if (CString("BDGUVXNR").Find(first) >= 0 && first != '\0')
    {
        if (L < 7)
            return name;
        d.Raw(CString(first));
        d.S(1);
        d.S(4);
        if (L > 7)
            d.T(7);
        return d.Result();
    }
    if (first == 'Z')
    {
        if (L < 7)
            return name;
        d.Raw("Z");
        d.S(1);
        d.S(4);
        // The last character is copied without a look-up, so the model type has no bearing on it,
        // unlike the tail of the other letter rules.
        d.Raw(name.Right(1));
        return d.Result();
    }
    if (first == 'S' || sellRule)
    {
        if (L < 7)
            return name;
        d.Raw("S");
        d.SU(1);
        d.S(4);
        if (L > 7)
            d.T(7);
        return d.Result();
    }
    if (first == 'T')
    {
        if (L < 7)
            return name;
        // Tested before any look-up, because a T name has at most eight characters: T, stream, two
        // plants, mode and an optional period.
        if (L >= 9)
        {
            found = FALSE;
            return name;
        }
        d.Raw("T");
        d.S(1);
        d.K(4);
        d.K(5);
        d.D(6);
        if (L == 8)
            d.P(7);
        return d.Result();
    }
    found = FALSE;
    return name;
}

// Works like DecodeColumnName but clears found first, so a plain return of the name reports a
// miss. Rule order matters here as well.
CString CExtendedTagProcessor::DecodeRowName(const CString& name, int modelType, BOOL& found) const
{
    found = FALSE;
    const int L = name.GetLength();
    Decoder d(*this, name, modelType, found);
    const CString prefix = name.Left(4);
    const CString prefix7 = name.Left(7);
    const char first = L > 0 ? name[0] : '\0';
    if (L == 3)
    {
        d.S(0);
        return d.Result();
    }
    // Has to precede the letter rules, which would cut names such as RBAL, LBAL, XINV or EINV
    // after their first letter.
    if (OneOf(prefix, {"ABUY", "ASEL", "BCAP", "CCAP", "DBAL", "ECAP", "Eflo", "Etnv", "Eone", "EOPN",
                       "Eout", "EVBL", "EWBL", "Gemp", "Lhld", "Lemx", "NINV", "RBAL", "RVBL", "RWBL",
                       "VBAL", "WBAL", "LBAL", "XINV", "UBAL", "eVBL", "eWBL", "EINV"}))
    {
        d.Raw(prefix);
        d.S(4);
        if (L >= 8)
            d.T(7);
        return d.Result();
    }
    // These two do not use the shared tail rule: the character at 7 means a plant for ASUP but a
    // market for ESEL, and in nine-character names it comes before the period, whereas
    // DecodeNameTail reads the period first.
    if (prefix == "ASUP" || prefix == "ESEL")
    {
        const bool asup = prefix == "ASUP";
        d.Raw(prefix);
        d.S(4);
        if (L == 8)
        {
            if (modelType == MODELTYPE_PERIODIC)
                d.P(7);
            else if (asup)
                d.K(7);
            else
                d.M(7);
        }
        else if (L == 9)
        {
            if (asup && name[7] == '.')
                d.Raw(".");
            else if (asup)
                d.K(7);
            else
                d.M(7);
            d.P(8);
        }
        return d.Result();
    }
    // The prefix has five letters, so the stream starts at 5. The E rule would split "EPURCABC"
    // into PUR, CAB and C instead.
    if (name.Left(5) == "EPURC")
    {
        d.Raw("EPURC");
        d.S(5);
        if (L == 9)
            d.P(8);
        return d.Result();
    }
    if (name.Left(6) == "MINOBJ")
        return name;
    // The fixed names go before the class letters that would otherwise take them.
    if (prefix7 == "Epenrow" || prefix7 == "Epentrg")
    {
        // The prefix already has seven characters, so this means the bare fixed name. No look-up
        // runs for it, so found has to be set by hand.
        if (L <= 7)
        {
            found = TRUE;
            return name;
        }
        d.Raw(prefix7);
        d.T(7);
        return d.Result();
    }
    if (name == "OBJFN")
        return name;
    // A bare OBJFN00 comes back as itself with found still FALSE, since its empty tail does no
    // look-up; DecodeColumnName reports the same name as found.
    if (prefix7 == "OBJFN00")
    {
        d.Raw(prefix7);
        d.T(7);
        return d.Result();
    }
    // The mode sits at index 7, so eight characters are needed. Shorter names of this kind,
    // three-character ones aside, fall through to the e rule.
    if (name.Left(2) == "et" && L > 7)
    {
        d.Raw("et");
        d.S(2);
        d.K(6);
        d.D(7);
        if (L == 9)
            d.P(8);
        return d.Result();
    }
    if (first == 'I' || first == 'R')
    {
        d.Raw(CString(first));
        d.S(1);
        d.S(4);
        if (L >= 8)
            d.T(7);
        return d.Result();
    }
    if (first == 'E' || first == 'L' || first == 'G')
    {
        d.Raw(CString(first));
        // SGP is kept as text in the first stream's place: "ESGPABC" gives "E:SGP:" and the alias
        // of ABC.
        if (first == 'E' && name.Mid(1, 3) == "SGP")
            d.Raw("SGP");
        else
            d.S(1);
        d.S(4);
        if (L >= 8)
            d.T(7);
        return d.Result();
    }
    if (first == 'X' || first == 'N' || first == 'e')
    {
        d.Raw(CString(first));
        d.S(1);
        // The second stream is optional here, so a four-character name such as "XABC" yields just
        // the letter and one stream.
        if (L > 4)
            d.S(4);
        if (L >= 8)
            d.T(7);
        return d.Result();
    }
    // "PABCX12Z" gives P, the alias of ABC, then X, the qualifier for 12 and Z run together as one
    // field. A missing stream returns the raw name, but a missing qualifier still returns the
    // partly decoded text, with found FALSE.
    if (first == 'P')
    {
        d.Raw("P");
        d.S(1);
        if (d.Failed())
            return name;
        // The qualifier keeps its two characters when it has no entry.
        BOOL qualifierFound = FALSE;
        CString rest = name.Mid(4, 1);
        const CString code = name.Mid(5, 2);
        const CString qualifier = FindTwoCharOtherAlias(code, qualifierFound);
        rest += qualifierFound ? qualifier : code;
        rest += name.Mid(7);
        found = qualifierFound;
        if (!rest.IsEmpty())
            d.Text() += ":" + rest;
        return d.Text();
    }
    return name;
}

// Expands a column heading of the given table: fixed keywords first, then keyword plus period,
// then streams, then rules tied to single tables.
CString CExtendedTagProcessor::ExpandColumnKeyword(const CString& name, const CString& table, int modelType,
                                                   BOOL& found) const
{
    found = FALSE;
    const int L = name.GetLength();
    // Comes before the three-character stream test, so that MAX, MIN, FIX or API are not looked up
    // as streams.
    if (OneOf(name, {"TYPE",   "BV",      "COST",   "FIX",     "FREE",     "HCOST",  "ICOST",   "IPRICE", "LBD",
                     "MAX",    "MIN",     "PCOST",  "PRICE",   "TARG",     "UBD",    "DALL",    "UALL",   "API",
                     "CPRICE", "DISABLE", "GROUP",  "LIQ",     "OCOST",    "ORDER",  "RATEMAX", "RHS",    "SCOST",
                     "SETTLE", "SLACK",   "SOSSET", "SOSTYPE", "SPG",      "STATIC", "SUS",     "SXMIN",  "SXTOL",
                     "UPDN",   "USER",    "VOL",    "WGT",     "ALLSTRMS", "AOCOST", "ACPRICE"}))
    {
        found = TRUE;
        return name;
    }
    // Handles a keyword with a period as its last character: "COST1" gives "COST:" and the period
    // for 1. ROWS and NONLIN are left out because their headings are column names: "BVBLABC1"
    // begins with BV and would be cut wrongly.
    if (L >= 2 && !OneOf(table, {"ROWS", "NONLIN", "INTERACT"}))
    {
        const CString head = name.Left(L - 1);
        for (const char* k : {"TYPE", "BV", "COST", "FIX", "FREE", "HCOST", "ICOST", "IPRICE", "LBD", "MAX", "MIN",
                              "PCOST", "PRICE", "TARG", "UBD"})
        {
            // The head need only begin with the keyword; whatever lies between keyword and period
            // stays in the text.
            if (head.Left(static_cast<int>(std::char_traits<char>::length(k))) != k)
                continue;
            BOOL periodFound = FALSE;
            const CString period = FindPeriodAlias(name.Right(1), periodFound);
            if (periodFound)
            {
                found = TRUE;
                return head + ":" + period;
            }
            // The period look-up does not depend on the keyword, so trying further keywords would
            // repeat the same miss.
            break;
        }
    }
    if (L == 3)
    {
        CString text = FindStreamAlias(name, found);
        // In these tables the last character of the alias becomes a field of its own.
        if (OneOf(table, {"ASSAYLIB", "CRDALLOC", "CRDCUTS", "CRDDISTL", "NEWCUT", "SWING"}))
            text = WithColonBeforeLast(text);
        return text;
    }
    if (table.GetLength() < 3)
        return name;
    // A table name whose characters 1 to 3 are a known stream or sales tag counts as a submodel
    // table, and its headings stay unexpanded. ROWS has four characters, so it is tested too, with
    // OWS as the code. The separate flag keeps this probe out of found.
    if (table[0] == 'S' || table.GetLength() == 4)
    {
        BOOL submodelFound = FALSE;
        FindStreamOrSalesAlias(table.Mid(1, 3), submodelFound);
        if (submodelFound)
        {
            found = FALSE;
            return name;
        }
    }
    Decoder d(*this, name, modelType, found);
    if (table == "BLNTARG" && L == 4)
    {
        d.Raw(name.Left(1));
        d.S(1);
        return d.Result();
    }
    // "TYPEABC" with alias "CRUDE1" gives "TYPE:CRUDE:1". It gets here just when its last
    // character is no period, since the keyword loop above also matches TYPE.
    if (table == "CRDCUTS" && L == 7 && name.Find("TYPE") >= 0)
    {
        d.Raw(name.Left(4));
        d.S(4);
        return d.Failed() ? name : WithColonBeforeLast(d.Text());
    }
    if (table == "ROWS" || table == "NONLIN")
        return DecodeColumnName(name, modelType, found);
    if (table == "PROPRNG" && L == 4 && (name[0] == 'N' || name[0] == 'X'))
    {
        d.Raw(name.Left(1));
        d.S(1);
        return d.Result();
    }
    if ((table == "PBLNPER" || table == "PSPAN") && L == 1)
    {
        d.P(0);
        return d.Result();
    }
    found = FALSE;
    return name;
}

// Decodes entries of assay tables. The name must not be empty, as its first character is read
// directly; the caller passes names longer than six. Model type 0 will do for the decoder because
// no rule here uses the tail.
CString CExtendedTagProcessor::DecodeAssayEntry(const CString& name, BOOL& found) const
{
    const int L = name.GetLength();
    Decoder d(*this, name, 0, found);
    const CString prefix = name.Left(4);
    if (OneOf(prefix, {"VBAL", "WBAL", "DBAL", "UATM", "UVAC", "CCAP"}))
    {
        d.Raw(prefix);
        d.S(4);
        if (L == 8)
            d.Raw(name.Mid(7));
        return d.Result();
    }
    if (prefix == "Echg")
    {
        found = TRUE;
        return name;
    }
    const char first = name[0];
    if (first == 'I')
    {
        d.Raw("I");
        d.S(1);
        // The second stream is counted from the end of the name, so characters between the two
        // streams in a longer name are dropped.
        d.Part(d.Look(Kind::Stream, name.Right(3)));
        return d.Result();
    }
    if ((first == 'E' || first == 'L' || first == 'G') && (L == 7 || L == 8))
    {
        d.Raw(CString(first));
        d.S(1);
        d.Raw(name.Mid(4));
        return d.Result();
    }
    // Stricter than the P rule for rows: a missing qualifier gives back the raw name. Text from
    // index 7 also gets its own colon, so "PABCX12Z" ends in ":Z".
    if (first == 'P')
    {
        d.Raw("P");
        d.S(1);
        if (d.Failed())
            return name;
        CString rest = name.Mid(4, 1);
        BOOL qualifierFound = FALSE;
        const CString code = name.Mid(5, 2);
        const CString qualifier = FindTwoCharOtherAlias(code, qualifierFound);
        if (!qualifierFound)
        {
            found = FALSE;
            return name;
        }
        rest += qualifier;
        if (L >= 8)
            rest += ":" + name.Mid(7);
        return d.Text() + ":" + rest;
    }
    found = FALSE;
    return name;
}

// Recognises emission columns first, alone or with a period character added, and otherwise reads a
// letter and a stream followed by parts chosen by the model type.
CString CExtendedTagProcessor::DecodeBlnspecEntry(const CString& name, int modelType, BOOL& found) const
{
    const int L = name.GetLength();
    if (IsEmissionColumn(name))
    {
        found = TRUE;
        return name;
    }
    Decoder d(*this, name, modelType, found);
    if (L >= 2 && IsEmissionColumn(name.Left(L - 1)))
    {
        d.Raw(name.Left(L - 1));
        d.P(L - 1);
        return d.Result();
    }
    d.Raw(name.Left(1));
    d.S(1);
    if (d.Failed())
        return name;
    if (L <= 4)
        return d.Text();
    // The model-type parts stand even when their look-up fails.
    CString text = d.Text() + ":";
    // Calls the finder directly instead of through the decoder, so a miss does not turn the result
    // back into the raw name. Found then reflects the last of these look-ups.
    auto look = [&](CString (CExtendedTagProcessor::*find)(const CString&, BOOL&) const, int i)
    { return (this->*find)(name.Mid(i, 1), found); };
    switch (modelType)
    {
    case MODELTYPE_PERIODIC: text += look(&CExtendedTagProcessor::FindPeriodAlias, L - 1); break;
    case MODELTYPE_GLOBAL: text += look(&CExtendedTagProcessor::FindPlantAlias, L - 1); break;
    // In a global periodic model "NABC12" gives N, the alias of ABC, the plant for 1 and the
    // period for 2.
    case MODELTYPE_GLOBAL_PERIODIC:
        text += look(&CExtendedTagProcessor::FindPlantAlias, 4);
        if (L == 6)
            text += ":" + look(&CExtendedTagProcessor::FindPeriodAlias, L - 1);
        break;
    default: break;
    }
    return text;
}

// Expands a row entry of the given table, choosing the rule by table name and entry length. Most
// branches fill one shared decoder, and a miss in any part then returns the raw name.
CString CExtendedTagProcessor::ExpandSubmodelTableEntry(const CString& name, const CString& table, int modelType,
                                                        BOOL& found) const
{
    found = FALSE;
    const int L = name.GetLength();
    if (OneOf(name, {"VCONVERT", "DILUTION", "DEFAULT", "ATMTWR", "VACTWR"}))
    {
        found = TRUE;
        return name;
    }
    // Four-character tables starting with S hold row names. SELL has the same shape and is
    // excluded by name.
    if (table.GetLength() == 4 && table[0] == 'S' && table != "SELL")
        return DecodeRowName(name, modelType, found);
    Decoder d(*this, name, modelType, found);
    if (L == 3)
    {
        d.S(0);
        return d.Result();
    }
    if (table.GetLength() < 3 || L == 0)
        return name;
    // "..." or the stream at position 0.
    auto streamOrDots = [&]()
    {
        if (name.Left(3) == "...")
            d.Raw("...");
        else
            d.S(0);
    };
    // Takes the look-up as a member pointer so that the same dot test serves plants and modes. The
    // index must lie inside the name, which the length test of the TRANSFER branch ensures.
    auto dotOr = [&](int i, void (Decoder::*look)(int))
    {
        if (name[i] == '.')
            d.Raw(".");
        else
            (d.*look)(i);
    };
    if (table == "SUBMODS" && L == 4 && name[0] == 'S')
        d.SU(1);
    else if (table == "GROUPS" && L > 2)
    {
        d.S(0);
        if (L == 4)
            d.K(3);
    }
    else if ((table == "INTERACT" || table == "PBONUS") && L == 6)
    {
        d.S(0);
        d.S(3);
    }
    else if (table == "PROCLIM" && L > 2)
    {
        d.Raw("Z");
        d.S(1);
        // Takes everything from index 4 as one stream code, without cutting it to three
        // characters.
        if (L >= 5)
            d.Part(d.Look(Kind::Stream, name.Mid(4)));
    }
    else if (table == "GASPLANT" && L == 7)
    {
        d.S(0);
        d.SU(4);
    }
    else if (table == "MODELS" && L == 1)
        d.K(0);
    else if (table == "BLNSPEC")
        return DecodeBlnspecEntry(name, modelType, found);
    else if (table == "PBLNSPEC" && L == 4)
    {
        d.Raw(name.Left(1));
        d.S(1);
    }
    else if (table == "CAPS" && (L == 4 || L == 5))
    {
        d.Raw(name.Left(1));
        d.S(1);
        if (L == 5)
            d.K(4);
    }
    else if (table == "DEMAND" && L == 4)
    {
        d.S(0);
        d.M(3);
    }
    else if (table == "SUPPLY" && L == 4)
    {
        d.S(0);
        d.K(3);
    }
    else if (table == "MARKETS" && L == 1)
        d.M(0);
    else if (table == "MODES" && L == 1)
        d.D(0);
    else if (table == "DEMALLOC" && L > 4)
    {
        streamOrDots();
        d.M(3);
        // Any number of plants may follow the market: "...M12" gives "...", market M, plant 1 and
        // plant 2.
        for (int i = 4; i < L; ++i)
            d.K(i);
    }
    else if (table == "TRANSFER" && L == 6)
    {
        streamOrDots();
        dotOr(3, &Decoder::K);
        dotOr(4, &Decoder::K);
        dotOr(5, &Decoder::D);
        // An entry made of dots alone, "......", does no look-up and would leave found FALSE
        // although "...:.:.:." is a valid result.
        if (!d.Failed())
            found = TRUE;
    }
    else if (table == "CRDDISTL" && L == 6 && OneOf(name.Left(3), {"EST", "ATM", "VAC"}))
    {
        d.Raw(name.Left(3));
        d.S(3);
    }
    else if (OneOf(table, {"CRDPCALC", "NEWCUT", "PCALC", "PCALCB", "SWING"}) && L == 6)
    {
        d.S(0);
        d.S(3);
    }
    else if (table.Left(5) == "ASSAY" && table != "ASSAYLIB" && L > 6)
        return DecodeAssayEntry(name, found);
    else if (table == "ROWS" || table == "NONLIN")
        return DecodeRowName(name, modelType, found);
    else if (OneOf(table, {"BOUNDS", "MIP", "RATIO"}))
        return DecodeColumnName(name, modelType, found);
    else if (table == "PGUESS" || table == "PDIST")
    {
        if (L != 4)
        {
            found = FALSE;
            return name;
        }
        d.S(0);
        d.P(3);
    }
    else if (table == "PSPAN" && L > 5)
    {
        streamOrDots();
        d.S(3);
        // Appended without a colon, so "ABCDEF1" ends in the alias of DEF directly followed by 1.
        if (!d.Failed() && L == 7)
            d.Text() += name.Mid(6, 1);
    }
    else if (table == "UPOOL" && (L == 4 && name[0] == 'R'))
    {
        d.Raw("R");
        d.S(1);
    }
    else if (table == "VPOOL" && L == 4)
    {
        // Must come before the S test, which would look ELL up as a stream or sales tag.
        if (name == "SELL")
        {
            found = TRUE;
            return name;
        }
        if (name[0] == 'B')
        {
            d.Raw("B");
            d.S(1);
        }
        else if (name[0] == 'S')
        {
            d.Raw("S");
            d.SU(1);
        }
        else
            return name;
    }
    else
        return name;
    return d.Result();
}

// ---- Simulation exchange tags ----

CString CExtendedTagProcessor::ExpandSimInputTag(const CString& tag, int modelType, BOOL keep, BOOL)
{
    auto row = [&](const CString& x) { return ShortenTableRowName(x, "ROWS", FALSE, modelType, keep, FALSE); };
    auto column = [&](const CString& x) { return ShortenTableColumnName(x, "ROWS", FALSE, modelType, keep); };
    for (const char* k :
         {"CASE", "MAXPASS", "MODELTYPE", "NPERIODS", "NTOL", "RESIDUAL", "OBJFN", "PASS", "STATUS", "USER"})
        if (tag.CompareNoCase(k) == 0)
            return tag;
    // The search starts at index 1, so a leading colon does not produce an empty kind.
    const int colon = tag.Find(':', 1);
    if (colon < 0)
        return row(tag);
    CString kind = tag.Left(colon);
    // Upper case is for the comparisons alone; the returned tag keeps the spelling it came with.
    kind.MakeUpper();
    const CString rest = tag.Mid(colon + 1);
    if (kind == "USER")
        return tag;
    if (OneOf(kind, {"ACT", "COST", "LO", "UP", "DJ"}))
    {
        const CString s = column(rest);
        // An empty short name leaves the branch, and the whole tag, prefix included, is then tried
        // as a column at the end.
        if (!s.IsEmpty())
            return tag.Left(colon) + ":" + s;
    }
    else if (OneOf(kind, {"RACT", "PI", "LORHS", "UPRHS"}))
    {
        const CString s = row(rest);
        if (!s.IsEmpty())
            return tag.Left(colon) + ":" + s;
    }
    else if (kind == "R" || kind == "P")
    {
        CString f1, f2, f3, f4, f5, f6;
        SplitColonFields(tag, f1, f2, f3, f4, f5, f6);
        // The kind and the two short stream names are joined without colons, the form a short
        // column name has, before being shortened as a column.
        return column(f1 + GetStreamAlias(f2, keep) + GetStreamAlias(f3, keep));
    }
    return column(tag);
}

CString CExtendedTagProcessor::ExpandSimCodeTag(const CString& tag, int modelType, BOOL keep, BOOL)
{
    if (tag == "CODE")
        return tag;
    return ShortenTableColumnName(tag, "ROWS", FALSE, modelType, keep);
}

// Output tags are rows, with or without a bound prefix. Unlike the input side, the fixed words and
// prefixes are matched with regard to case.
CString CExtendedTagProcessor::ExpandSimOutputTag(const CString& tag, int modelType, BOOL keep, BOOL)
{
    auto row = [&](const CString& x) { return ShortenTableRowName(x, "ROWS", FALSE, modelType, keep, FALSE); };
    if (tag == "OBJFN" || tag == "MESSAGE")
        return tag;
    const CString prefix = tag.Left(5);
    // More than six characters means that something follows the colon at index 5, so the row name
    // taken from index 6 is not empty.
    if ((prefix == "LOBND" || prefix == "UPBND") && tag.GetLength() > 6 && tag[5] == ':')
    {
        const CString s = row(tag.Mid(6));
        if (!s.IsEmpty())
            return prefix + ":" + s;
        return row(prefix + ":");
    }
    return row(tag);
}
