// The processor's state, the filling of its dictionaries, code making and the
// look-ups in both directions.
#include "solvers/tags/ExtendedTagProcessor.h"

#include <algorithm>
#include <string>

namespace
{
// Names that serve as their own code: GetStreamAlias hands them back without registering them,
// FindStreamAlias reports them as found, and the makers of three-letter codes pass them over.
const char* const kReservedNames[] = {"ATM", "VAC", "VBL", "WBL", "SPG", "API", "VTW", "LOS", "FVT",    "FIX",
                                      "MIN", "MAX", "SGP", "SUL", "BTU", "ZZZ", "...", "BNZ", "E20",    "E30",
                                      "MTO", "EHO", "ETO", "TMO", "RVP", "ARO", "OLF", "T50", "T90",    "OXY",
                                      "VOC", "TOX", "NOX", "EXB", "CNX", "THC", "EXT", "POT", "DISABLE"};

// 26 x 26 x 26, the codes AAA to ZZZ.
constexpr int kThreeLetterCodes = 17576;
// 26 x 26, the codes AA to ZZ.
constexpr int kTwoLetterCodes = 676;
// One place for each character of kDigits in GenerateAliases; the other pool character strings
// there must be just as long.
constexpr int kPoolNumbers = 36;
// Must equal the number of characters in kCutTypeChars, which is indexed by cut type less one.
constexpr int kCutTypes = 16;
// 23 first letters (D to Z) x 26 second letters; the third letter is fixed as Z.
constexpr int kCrudeNameCodes = 598;

// Never returns, so the search loops can call it in the middle and go on as if a code had been
// found. The parameter what completes "no free ... is left for".
[[noreturn]] void ThrowExhausted(const char* what, const CString& name)
{
    throw CTagCodeSpaceExhausted(std::string("Extended tags: no free ") + what + " is left for \"" + name.str() + "\"");
}

// Works on a copy. The position must lie inside the text.
CString WithCharAt(const CString& text, int position, char c)
{
    CString result(text);
    result.SetAt(position, c);
    return result;
}

// An empty code comes back at once and leaves found as the caller set it, so callers need to give
// the flag a value beforehand. An unknown code comes back unchanged with found FALSE.
CString FindIn(const CTagDictionary& dictionary, const CString& code, BOOL& found)
{
    if (code.IsEmpty())
        return code;
    if (const CTagAlias* entry = dictionary.FindFirstWithShortTag(code))
    {
        found = TRUE;
        return entry->ExtendedTag;
    }
    found = FALSE;
    return code;
}

// Reads the sorted copy, so SortDictionaries must have run. An unknown code comes back unchanged,
// and the caller cannot tell it from a name that equals its code.
CString LookupIn(const CTagDictionary& dictionary, const CString& code)
{
    const CTagAlias* entry = dictionary.LookupShort(code);
    return entry ? entry->ExtendedTag : code;
}
} // namespace

// Reset also sizes the table of reserved three-letter codes, which MakeThreeLetterTag indexes
// without checking that it was filled.
CExtendedTagProcessor::CExtendedTagProcessor()
{
    Reset();
}

// The Resolved members, AccessDatabaseFilePath and the remembered leading rule are not touched.
void CExtendedTagProcessor::Reset()
{
    ModeTagCreationIndex = 0;
    ThreeCharTagCreationIndex = 0;
    PlantTagCreationIndex = 0;
    MarketTagCreationIndex = 0;
    // 12168 = 18 x 676, so submodel codes start at SAA and 5408 places remain up to ZZZ.
    SubmodelTagCreationIndex = 12168;
    CrudeCutTagCreationIndex = 0;
    // 52 = 2 x 26, so crude-unit codes start at CA.
    CrudeUnitTagCreationIndex = 52;
    NonPeriodTagCreationIndex = 0;
    TwoCharOtherTagCreationIndex = 0;
    for (CTagDictionary* d : {&Modes, &Plants, &Markets, &Periods, &ThreeCharTags, &Submodels, &NonPeriods,
                              &TwoCharOthers, &TwoCharCrdCuts, &TwoCharCrudeUnits})
        d->RemoveAll();
    VpoolTags.RemoveAll();
    ReservedNames.RemoveAll();
    m_reservedSet.clear();
    m_reservedMaxLength = 0;
    // Clears the old marks as well as setting the size, so a repeated Reset starts afresh.
    m_reservedThreeLetterCode.assign(kThreeLetterCodes, false);
    auto capital = [](char c) { return c >= 'A' && c <= 'Z'; };
    for (const char* name : kReservedNames)
    {
        ReservedNames.AddTail(CString(name));
        m_reservedSet.insert(name);
        const int length = static_cast<int>(std::char_traits<char>::length(name));
        m_reservedMaxLength = std::max(m_reservedMaxLength, length);
        // The index is the inverse of ThreeLetters: ATM gives 0 x 676 + 19 x 26 + 12 = 506, and
        // ThreeLetters(506) gives ATM. Names with digits or dots, or of another length, have no
        // place in that space and are held in the set alone.
        if (length == 3 && capital(name[0]) && capital(name[1]) && capital(name[2]))
            m_reservedThreeLetterCode[static_cast<std::size_t>((name[0] - 'A') * 676 + (name[1] - 'A') * 26 +
                                                               (name[2] - 'A'))] = true;
    }
}

// Sorts nothing: it empties the dictionaries, so it belongs before the filling. The sorting itself
// is done by SortDictionaries.
BOOL CExtendedTagProcessor::SortAliasDictionaries()
{
    Reset();
    return TRUE;
}

// The two-character dictionaries are left out; no Lookup operation reads a sorted copy of them.
void CExtendedTagProcessor::SortDictionaries()
{
    for (CTagDictionary* d : {&Modes, &Plants, &Markets, &Periods, &ThreeCharTags, &Submodels, &NonPeriods})
        d->SortShortTagCopy();
}

BOOL CExtendedTagProcessor::IsReservedName(const CString& name) const
{
    // Long names, the usual case, are told without a look-up.
    if (name.GetLength() > m_reservedMaxLength)
        return FALSE;
    return m_reservedSet.count(name.str()) != 0 ? TRUE : FALSE;
}

// k must lie in 0 to 17575. For example, 12168 gives SAA: 12168 / 676 = 18 is S, and the remainder
// 0 gives A twice.
CString CExtendedTagProcessor::ThreeLetters(int k)
{
    const char code[4] = {static_cast<char>('A' + k / 676), static_cast<char>('A' + (k % 676) / 26),
                          static_cast<char>('A' + k % 26), '\0'};
    return CString(code);
}

// k must lie in 0 to 675; 52 gives CA.
CString CExtendedTagProcessor::TwoLetters(int k)
{
    CString code;
    code += static_cast<char>('A' + k / 26);
    code += static_cast<char>('A' + k % 26);
    return code;
}

// ---- Filling ----

void CExtendedTagProcessor::AddPeriodAliases(const CStringArray& periodNames, BOOL keepShortNames)
{
    // Each call replaces the periods of the one before, unlike the other filling methods, which
    // add.
    Periods.RemoveAll();
    for (int i = 0; i < periodNames.GetSize(); ++i)
    {
        const CString& name = periodNames.GetAt(i);
        // Skipped names still use up their position, so the names after them keep the code that
        // matches their place in the list.
        if (name.IsEmpty() || Periods.FindExtended(name))
            continue;
        CString code;
        // A one-character name keeps itself only while that code is free. With the names Jan and
        // 1, Jan takes code 1 by position and the name 1 moves on to code 2.
        if (keepShortNames && name.GetLength() == 1 && !Periods.HasShortTag(name))
            code = name;
        else
        {
            // Position codes 1 ... 9, 0, then A, B ... up to '~'; a code a kept
            // name already holds moves on to the next free one.
            for (int k = i;; ++k)
            {
                // k = 0 gives '1', 8 gives '9', 9 gives '0' and 10 gives 65, which is 'A'. The
                // last usable k is 71, which is '~'. The search starts at the name's own position
                // and does not go back to lower codes.
                const int value = k < 9 ? '1' + k : (k == 9 ? '0' : k + 55);
                if (value > '~')
                    ThrowExhausted("period code", name);
                code = CString(static_cast<char>(value));
                if (!Periods.HasShortTag(code))
                    break;
            }
        }
        Periods.Insert(name, code);
    }
}

// The first registration of a long name wins. The code itself is not tested, so several long names
// may share one.
void CExtendedTagProcessor::RegisterThreeChar(const CString& extendedTag, const CString& code)
{
    if (!ThreeCharTags.FindExtended(extendedTag))
        ThreeCharTags.Insert(extendedTag, code);
}

void CExtendedTagProcessor::GenerateAliases(const std::vector<CCrudeCutAliasRecord>& cuts, const CString& poolChars,
                                            BOOL keepShortNames)
{
    static const char kDigits[] = "1234567890abcdefghijklmnopqrstuvwxyz";
    static const char kCutTypeChars[] = "!>])}+@#~<[({-%&";
    std::string digits(kDigits, kPoolNumbers);
    // Characters past the 36th are ignored. A shorter string is completed from kDigits at the same
    // places: "XY" becomes "XY34567890ab...".
    std::string pool = poolChars.str().substr(0, kPoolNumbers);
    pool += digits.substr(pool.size());
    // 14 characters here and 22 from the loop below make 36, one for each pool number. The second
    // string is built to the same length.
    std::string first = "+>])}\"!@#/:;=?";
    for (int b = 0xA1; b <= 0xB6; ++b)
        first += static_cast<char>(b);
    std::string second = "-<[({$%^&`|*,.";
    for (int b = 0xBF; b <= 0xD4; ++b)
        second += static_cast<char>(b);

    // Example without kept names: the first cut NAPH gets AA, so NAPH becomes AAH. For pool 2 with
    // the default pool characters it adds NAP2 as AA2, NAP> as AA> and NAP< as AA<. With cut type
    // 3 it also adds NA]2 as C]2.
    for (const CCrudeCutAliasRecord& cut : cuts)
    {
        const CString& name = cut.name;
        if (name.IsEmpty())
            continue;
        // Checked before the cut type is used as an index. Zero and negative types pass and simply
        // produce no cut-type code.
        if (cut.cutType > kCutTypes)
            ThrowExhausted("cut type (1 to 16)", name);
        const CString t = MakeCrudeCutTag(name, keepShortNames);
        const int last = name.GetLength() - 1;
        RegisterThreeChar(name, t + name[last]);
        for (int p : cut.pools)
        {
            if (p < 1 || p > kPoolNumbers)
                ThrowExhausted("pool number (1 to 36)", name);
            const int P = p - 1;
            // Pool 1 keeps the name's own last character. The name is already registered by then,
            // so the registration that follows leaves its first code in place.
            const CString h = p < 2 ? name : WithCharAt(name, last, pool[static_cast<size_t>(P)]);
            RegisterThreeChar(h, t + digits[static_cast<size_t>(P)]);
            RegisterThreeChar(WithCharAt(h, last, first[static_cast<size_t>(P)]), t + first[static_cast<size_t>(P)]);
            RegisterThreeChar(WithCharAt(h, last, second[static_cast<size_t>(P)]), t + second[static_cast<size_t>(P)]);
            // A one-character name has no character before the last to replace.
            if (cut.cutType >= 1 && last >= 1)
            {
                const char x = kCutTypeChars[cut.cutType - 1];
                // Types 1 to 16 give the letters A to P; a kept three-letter name contributes its
                // own first letter instead.
                const char y = keepShortNames && name.GetLength() == 3 ? name[0] : static_cast<char>(64 + cut.cutType);
                CString code;
                code += y;
                code += x;
                code += digits[static_cast<size_t>(P)];
                RegisterThreeChar(WithCharAt(h, last - 1, x), code);
            }
        }
    }
}

// Example: if CDU1:H is the first unit column, ATH and VTH stand for themselves and CDU1H gets
// CAH, from the unit code CA and the character H.
void CExtendedTagProcessor::AddPrefixedCodeAliases(const CStringArray& crudeUnitColumns, BOOL keepShortNames)
{
    for (int i = 0; i < crudeUnitColumns.GetSize(); ++i)
    {
        const CString& column = crudeUnitColumns.GetAt(i);
        if (column == "ROWNAMES" || column == "TEXT" || column.Left(4) == "TYPE")
            continue;
        // Covers both a column without a colon (-1) and one with nothing in front of it (0).
        const int colon = column.Find(':');
        if (colon < 1)
            continue;
        const CString unit = column.Left(colon);
        const CString code = column.Mid(colon + 1);
        // The first character of the code is read below, so it must exist.
        if (code.IsEmpty())
            continue;
        RegisterThreeChar("AT" + code, "AT" + code);
        RegisterThreeChar("VT" + code, "VT" + code);
        // Looked up first, so that MakeCrudeUnitTag does not use up a unit code for a name that is
        // already registered. Only the first character of the code goes into the short tag.
        if (!ThreeCharTags.FindExtended(unit + code))
            ThreeCharTags.Insert(unit + code, MakeCrudeUnitTag(unit, code[0], keepShortNames));
    }
}

void CExtendedTagProcessor::AddThreeLetterNames(const CStringArray& names, BOOL keepShortNames)
{
    // Starts at DAZ on each call; codes given out earlier are passed over because the dictionary
    // already holds them.
    int s = 0;
    // k = 0 gives DAZ, 25 gives DZZ, 26 gives EAZ and 597 gives ZZZ.
    auto codeOf = [](int k)
    {
        CString code;
        code += static_cast<char>('D' + k / 26);
        code += static_cast<char>('A' + k % 26);
        code += 'Z';
        return code;
    };
    for (int i = 0; i < names.GetSize(); ++i)
    {
        const CString& name = names.GetAt(i);
        if (name.IsEmpty())
            continue;
        // A kept name is its own code and does not move s.
        if (keepShortNames && name.GetLength() == 3)
        {
            ThreeCharTags.Insert(name, name);
            continue;
        }
        if (ThreeCharTags.FindExtended(name))
            continue;
        // ZZZ is a reserved name, so ZYZ is the last code this search can settle on. The limit is
        // tested first, to keep codeOf within the letters.
        while (s < kCrudeNameCodes && (ThreeCharTags.HasShortTag(codeOf(s)) || IsReservedName(codeOf(s))))
            ++s;
        if (s >= kCrudeNameCodes)
            ThrowExhausted("crude code (DAZ to ZZZ)", name);
        ThreeCharTags.Insert(name, codeOf(s));
        ++s;
    }
}

// Only gathers names; their codes are made when AddVpoolTagAliases walks the list, in the order
// the names were added.
void CExtendedTagProcessor::AddVpoolName(const CString& name)
{
    if (name.IsEmpty() || name.Left(2) == "B:" || name.Left(2) == "S:" || name == "SELL")
        return;
    if (VpoolTags.Find(name) == nullptr)
        VpoolTags.AddTail(name);
}

void CExtendedTagProcessor::AddVpoolTagAliases(BOOL keepShortNames)
{
    POSITION pos = VpoolTags.GetHeadPosition();
    while (pos)
    {
        const CString name = VpoolTags.GetNext(pos);
        const CTagAlias* entry = ThreeCharTags.FindExtended(name);
        // A pool that is already known as a material keeps its code; otherwise one is made and
        // registered under the pool's own name.
        CString code = entry ? entry->ShortTag
                             : MakeThreeLetterTag(name, ThreeCharTagCreationIndex, ThreeCharTags, keepShortNames);
        // Lowers a copy, so the entry in the dictionary keeps its capitals. If POOL1 has the code
        // ABC, LC_POOL1 gets abc.
        code.MakeLower();
        // "LC_" and 17 characters stay within the 20 an extended tag may have. Pools that agree in
        // their first 17 characters share one such entry, that of the first.
        RegisterThreeChar("LC_" + name.Left(17), code);
    }
}

// ---- Code making ----

CString CExtendedTagProcessor::MakeThreeLetterTag(const CString& name, int& counter, CTagDictionary& dictionary,
                                                  BOOL keepShortNames, const std::size_t* nameHash)
{
    // Makes and inserts a code without looking for the name, so callers look it up first. An empty
    // name gets no entry.
    if (name.IsEmpty())
        return name;
    CString code;
    std::size_t codeHash = 0;
    if (keepShortNames && name.GetLength() == 3 && !dictionary.HasShortTag(name))
    {
        code = name;
        codeHash = CTagDictionary::HashTag(code.str());
        // A kept name uses up a place as well: if XYZ is kept while the counter is 0, AAA is
        // passed by and the next code made is AAB.
        ++counter;
    }
    else
    {
        // The counter is the caller's member and only moves forward, so codes that were tried and
        // found taken are not tried again for the next name.
        for (;; ++counter)
        {
            // Must come before the reserved test, which uses the counter as an index.
            if (counter >= kThreeLetterCodes)
                ThrowExhausted("three-letter code", name);
            if (m_reservedThreeLetterCode[static_cast<std::size_t>(counter)])
                continue;
            code = ThreeLetters(counter);
            // The hash made for the test is used again by the insertion below.
            codeHash = CTagDictionary::HashTag(code.str());
            if (!dictionary.HasShortTag(code, codeHash))
                break;
        }
        // The break skips the loop's own step, so the counter is moved past the code just taken
        // here.
        ++counter;
    }
    dictionary.Insert(name, code, nameHash ? *nameHash : CTagDictionary::HashTag(name.str()), codeHash);
    return code;
}

CString CExtendedTagProcessor::MakeCrudeCutTag(const CString& name, BOOL keepShortNames)
{
    CString code;
    // NAP keeps NA when it is free. A later NAB would want NA too and gets a code from the counter
    // instead.
    if (keepShortNames && name.GetLength() == 3 && !TwoCharCrdCuts.HasShortTag(name.Left(2)))
    {
        code = name.Left(2);
        ++CrudeCutTagCreationIndex;
    }
    else
    {
        for (;; ++CrudeCutTagCreationIndex)
        {
            if (CrudeCutTagCreationIndex >= kTwoLetterCodes)
                ThrowExhausted("two-letter crude-cut code", name);
            code = TwoLetters(CrudeCutTagCreationIndex);
            if (!IsReservedName(code) && !TwoCharCrdCuts.HasShortTag(code))
                break;
        }
        ++CrudeCutTagCreationIndex;
    }
    // A cut name met twice gets a second code: entries go in without a look-up.
    TwoCharCrdCuts.Insert(name, code);
    return code;
}

CString CExtendedTagProcessor::GetStreamAlias(const CString& name, BOOL keepShortNames)
{
    // Reserved names answer themselves and are never entered in ThreeCharTags.
    if (name.IsEmpty() || (name.GetLength() <= m_reservedMaxLength && IsReservedName(name)))
        return name;
    // The name's hash serves the look-up and, for a new name, its insertion.
    const std::size_t hash = CTagDictionary::HashTag(name.str());
    if (const CTagAlias* entry = ThreeCharTags.FindExtended(name, hash))
        return entry->ShortTag;
    return MakeThreeLetterTag(name, ThreeCharTagCreationIndex, ThreeCharTags, keepShortNames, &hash);
}

// The dictionary holds the code without its S. The first submodel, unless its name is kept, is
// stored as SAA and answered as SSAA; ExpandSubmodelName takes the S off again.
CString CExtendedTagProcessor::GetShortSalesName(const CString& name, BOOL keepShortNames)
{
    if (name.IsEmpty())
        return name;
    if (const CTagAlias* entry = Submodels.FindExtended(name))
        return "S" + entry->ShortTag;
    return "S" + MakeThreeLetterTag(name, SubmodelTagCreationIndex, Submodels, keepShortNames);
}

// Finds or adds. An empty name and "." stand for themselves and are not entered.
CString CExtendedTagProcessor::OneCharacterTag(const CString& name, int& counter, char first,
                                               CTagDictionary& dictionary, BOOL keepShortNames, BOOL skipUnderscore,
                                               const char* kind)
{
    if (name.IsEmpty() || name == ".")
        return name;
    if (const CTagAlias* entry = dictionary.FindExtended(name))
        return entry->ShortTag;
    CString code;
    if (keepShortNames && name.GetLength() == 1 && !dictionary.HasShortTag(name))
    {
        code = name;
        // A kept name moves the counter too: after a first plant X that keeps its name, the next
        // code made is B and not A.
        ++counter;
    }
    else
    {
        for (;; ++counter)
        {
            // With first 'A' the counter can run from 0 to 61, that is from 'A' to '~' at 126.
            const int value = first + counter;
            if (value > '~')
                ThrowExhausted(kind, name);
            code = CString(static_cast<char>(value));
            // The underscore is never a plant code; codes a kept name holds are passed over.
            if (!(skipUnderscore && value == '_') && !dictionary.HasShortTag(code))
                break;
        }
        ++counter;
    }
    dictionary.Insert(name, code);
    return code;
}

// Plants, markets and modes each have their own counter and dictionary, so the same character may
// stand for one of each.
CString CExtendedTagProcessor::GetPlantTag(const CString& name, BOOL keepShortNames)
{
    return OneCharacterTag(name, PlantTagCreationIndex, 'A', Plants, keepShortNames, TRUE, "plant code");
}

CString CExtendedTagProcessor::GetMarketTag(const CString& name, BOOL keepShortNames)
{
    return OneCharacterTag(name, MarketTagCreationIndex, 'A', Markets, keepShortNames, FALSE, "market code");
}

CString CExtendedTagProcessor::GetModeTag(const CString& name, BOOL keepShortNames)
{
    return OneCharacterTag(name, ModeTagCreationIndex, 'A', Modes, keepShortNames, FALSE, "mode code");
}

// Differs from OneCharacterTag in that codes start at 'a', which leaves 30 up to '~', a kept name
// does not move the counter, and "." is treated like any other name.
CString CExtendedTagProcessor::GetNonPeriodTag(const CString& name, BOOL keepShortNames)
{
    if (name.IsEmpty())
        return name;
    if (const CTagAlias* entry = NonPeriods.FindExtended(name))
        return entry->ShortTag;
    CString code;
    if (keepShortNames && name.GetLength() == 1 && !NonPeriods.HasShortTag(name))
        code = name;
    else
    {
        for (;; ++NonPeriodTagCreationIndex)
        {
            const int value = 'a' + NonPeriodTagCreationIndex;
            if (value > '~')
                ThrowExhausted("span code", name);
            code = CString(static_cast<char>(value));
            if (!NonPeriods.HasShortTag(code))
                break;
        }
        ++NonPeriodTagCreationIndex;
    }
    NonPeriods.Insert(name, code);
    return code;
}

CString CExtendedTagProcessor::GetTwoCharOtherTag(const CString& name, BOOL keepShortNames)
{
    if (name.IsEmpty())
        return name;
    if (const CTagAlias* entry = TwoCharOthers.FindExtended(name))
        return entry->ShortTag;
    CString code;
    // A three-letter name gives its first two letters, so only the first of several names with the
    // same beginning can keep them.
    if (keepShortNames && name.GetLength() == 3 && !TwoCharOthers.HasShortTag(name.Left(2)))
        code = name.Left(2);
    else
    {
        for (;; ++TwoCharOtherTagCreationIndex)
        {
            if (TwoCharOtherTagCreationIndex >= kTwoLetterCodes)
                ThrowExhausted("two-letter code", name);
            code = TwoLetters(TwoCharOtherTagCreationIndex);
            if (!TwoCharOthers.HasShortTag(code))
                break;
        }
    }
    // Stands after both branches, so a kept name uses up a place in the code space too.
    ++TwoCharOtherTagCreationIndex;
    TwoCharOthers.Insert(name, code);
    return code;
}

// Only the two-letter unit code is stored. The character is added to each answer, so a unit with
// the code CA answers CAH for H and CAL for L.
CString CExtendedTagProcessor::MakeCrudeUnitTag(const CString& name, char character, BOOL keepShortNames)
{
    if (const CTagAlias* entry = TwoCharCrudeUnits.FindExtended(name))
        return entry->ShortTag + character;
    CString code;
    if (keepShortNames && name.GetLength() == 2 && !TwoCharCrudeUnits.HasShortTag(name))
        code = name;
    else
    {
        for (;; ++CrudeUnitTagCreationIndex)
        {
            if (CrudeUnitTagCreationIndex >= kTwoLetterCodes)
                ThrowExhausted("crude-unit code", name);
            code = TwoLetters(CrudeUnitTagCreationIndex);
            if (!TwoCharCrudeUnits.HasShortTag(code))
                break;
        }
    }
    // Moves on for kept and made codes alike, but not when the unit was found above.
    ++CrudeUnitTagCreationIndex;
    TwoCharCrudeUnits.Insert(name, code);
    return code + character;
}

// ---- Look-ups by long name ----

CString CExtendedTagProcessor::LookupAlias(const CString& plantName) const
{
    if (plantName == ".")
        return plantName;
    // An unknown plant answers an empty text, unlike LookupAliasOrSelf, which hands the name back.
    const CTagAlias* entry = Plants.FindExtended(plantName);
    return entry ? entry->ShortTag : CString();
}

CString CExtendedTagProcessor::LookupAliasOrSelf(const CString& periodName) const
{
    const CTagAlias* entry = Periods.FindExtended(periodName);
    return entry ? entry->ShortTag : periodName;
}

// An unknown name comes back without an S in front.
CString CExtendedTagProcessor::FindShortSubmodelName(const CString& name) const
{
    const CTagAlias* entry = Submodels.FindExtended(name);
    return entry ? "S" + entry->ShortTag : name;
}

CString CExtendedTagProcessor::ExpandSubmodelName(const CString& name) const
{
    // Only four characters beginning with S can be a submodel code; SELL has that shape but is a
    // name of its own.
    if (name.GetLength() != 4 || name[0] != 'S' || name == "SELL")
        return name;
    const CString code = name.Right(3);
    // Searches the entries themselves and so works before SortDictionaries. An unknown code comes
    // back without its S: SSAA answers SAA.
    const CTagAlias* entry = Submodels.FindFirstWithShortTag(code);
    return entry ? entry->ExtendedTag : code;
}

BOOL CExtendedTagProcessor::IsPeriodName(const CString& name) const
{
    // "." counts as a period although the dictionary need not hold it.
    return name == "." || Periods.FindExtended(name) ? TRUE : FALSE;
}

BOOL CExtendedTagProcessor::IsCutName(const CString& name) const
{
    // Looks among the crude units that MakeCrudeUnitTag enters, not among the cuts of
    // TwoCharCrdCuts.
    return TwoCharCrudeUnits.FindExtended(name) ? TRUE : FALSE;
}

BOOL CExtendedTagProcessor::IsKnownMaterial(const CString& name) const
{
    // A reserved name counts only if it was also registered, since GetStreamAlias does not enter
    // it.
    return ThreeCharTags.FindExtended(name) ? TRUE : FALSE;
}

// ---- Look-ups by short code with found flags ----

CString CExtendedTagProcessor::FindStreamAlias(const CString& code, BOOL& found) const
{
    if (code.IsEmpty())
        return code;
    // Must come before the dictionary, which may not hold the reserved names although they are
    // valid codes.
    if (IsReservedName(code))
    {
        found = TRUE;
        return code;
    }
    return FindIn(ThreeCharTags, code, found);
}

CString CExtendedTagProcessor::FindStreamOrSalesAlias(const CString& code, BOOL& found) const
{
    if (code.IsEmpty())
        return code;
    CString text = FindIn(ThreeCharTags, code, found);
    // Submodels are tried only when no stream has the code, so a stream wins if both do.
    // LookupSubmodelOrStreamTag prefers the submodel. Reserved names get no special treatment
    // here.
    if (!found)
        text = FindIn(Submodels, code, found);
    return text;
}

CString CExtendedTagProcessor::FindMarketAlias(const CString& code, BOOL& found) const
{
    return FindIn(Markets, code, found);
}

CString CExtendedTagProcessor::FindModeAlias(const CString& code, BOOL& found) const
{
    return FindIn(Modes, code, found);
}

CString CExtendedTagProcessor::FindPeriodAlias(const CString& code, BOOL& found) const
{
    return FindIn(Periods, code, found);
}

CString CExtendedTagProcessor::FindPlantAlias(const CString& code, BOOL& found) const
{
    return FindIn(Plants, code, found);
}

CString CExtendedTagProcessor::FindTwoCharOtherAlias(const CString& code, BOOL& found) const
{
    // Sets the flag for an empty code too, where FindIn would leave it as it was.
    if (code.IsEmpty())
    {
        found = FALSE;
        return code;
    }
    return FindIn(TwoCharOthers, code, found);
}

// ---- Look-ups in the sorted copies ----

CString CExtendedTagProcessor::LookupSortedAlias(const CString& code) const
{
    return LookupIn(ThreeCharTags, code);
}
CString CExtendedTagProcessor::LookupModeTag(const CString& code) const
{
    return LookupIn(Modes, code);
}
CString CExtendedTagProcessor::LookupPlantTag(const CString& code) const
{
    return LookupIn(Plants, code);
}
CString CExtendedTagProcessor::LookupMarketTag(const CString& code) const
{
    return LookupIn(Markets, code);
}
CString CExtendedTagProcessor::LookupPeriodTag(const CString& code) const
{
    return LookupIn(Periods, code);
}

CString CExtendedTagProcessor::LookupSubmodelOrStreamTag(const CString& code) const
{
    // Streams and submodels take their codes from separate dictionaries, so both may hold the same
    // one; the submodel is preferred here.
    if (const CTagAlias* entry = Submodels.LookupShort(code))
        return entry->ExtendedTag;
    return LookupIn(ThreeCharTags, code);
}

// ---- Shared helpers ----

BOOL SplitColonFields(const CString& text, CString& f1, CString& f2, CString& f3, CString& f4, CString& f5, CString& f6)
{
    // Example: "A:B::D" gives A, B, an empty field and D, and the last two fields are emptied.
    CString* fields[] = {&f1, &f2, &f3, &f4, &f5, &f6};
    const std::string& t = text.str();
    std::size_t start = 0;
    int index = 0;
    // Fields past the sixth are dropped; their colons still count.
    for (; index < 6; ++index)
    {
        const std::size_t colon = t.find(':', start);
        fields[index]->str().assign(t, start, colon == std::string::npos ? std::string::npos : colon - start);
        if (colon == std::string::npos)
            break;
        // After a colon at the very end, start equals the length of the text; the next round then
        // finds no colon and assigns an empty field.
        start = colon + 1;
    }
    // Clears what an earlier call may have left in the unused fields. When all six were filled by
    // colons, index is 6 and nothing is cleared.
    for (int k = index + 1; k < 6; ++k)
        fields[k]->Empty();
    return t.find(':') != std::string::npos ? TRUE : FALSE;
}
