/*
 * Compiles, fills and evaluates conditions over case results, with names such as
 * "Parent:PURC:CRD:Activity:1" as variables. Compile first widens the comparisons by the
 * tolerance, then has the base class parse the rewritten text through Tokenize, and checks every
 * name with ParseName. ResolveVariables is then called once per case to replace the 1e30
 * placeholders by stored values, and IsConditionMet evaluates when none is left. Compiling again
 * discards the filled values, so the order is compile, resolve, evaluate. Further methods compare
 * parametric cases, mark the conditions that depend on them, and keep a sorted list of conditions
 * without duplicates.
 */
#include "cases/ScenarioExecutionLogic.h"

#include "cases/AssembledCase.h"
#include "cases/CaseState.h"
#include "cases/CaseStrings.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

IMPLEMENT_DYNAMIC(CScenarioExecutionLogic, CExpEval)

namespace
{
bool Is(const CString& part, const char* name)
{
    return part.CompareNoCase(name) == 0;
}
bool IsPrefix(const CString& p)
{
    return Is(p, "Base") || Is(p, "Parent");
}
bool IsResult(const CString& p)
{
    return Is(p, "Infeasible") || Is(p, "MaterialOutOfBalance") || Is(p, "Penalties") || Is(p, "Nonconverged");
}
bool IsKind(const CString& p)
{
    return Is(p, "PURC") || Is(p, "SELL") || Is(p, "CCAP");
}
bool IsObjective(const CString& p)
{
    return Is(p, "OBJFN");
}
// Callers take a negative result as "not a column attribute", so the enumerators returned here
// must not be negative.
int ColumnAttribute(const CString& p)
{
    if (Is(p, "Activity"))
        return CScenarioReference::Activity;
    if (Is(p, "DJ"))
        return CScenarioReference::DJ;
    if (Is(p, "SLACK"))
        return CScenarioReference::Slack;
    if (Is(p, "Cost"))
        return CScenarioReference::Cost;
    if (Is(p, "LoBound"))
        return CScenarioReference::LoBound;
    if (Is(p, "HiBound"))
        return CScenarioReference::HiBound;
    return -1;
}
int RowAttribute(const CString& p)
{
    if (Is(p, "Activity"))
        return CScenarioReference::Activity;
    if (Is(p, "PI"))
        return CScenarioReference::PI;
    if (Is(p, "SLACK"))
        return CScenarioReference::Slack;
    if (Is(p, "LoRHS"))
        return CScenarioReference::LoRHS;
    if (Is(p, "HiRHS"))
        return CScenarioReference::HiRHS;
    return -1;
}
bool IsAttribute(const CString& p)
{
    // Activity and SLACK belong to both sets, DJ, Cost and the bounds to columns, PI and the RHS
    // limits to rows.
    return ColumnAttribute(p) >= 0 || RowAttribute(p) >= 0;
}

// The message for a keyword met where a plain part (tag or period) must stand.
int KeywordOutOfPlace(const CString& p)
{
    if (IsPrefix(p))
        return IDS_SCENARIO_PREFIX_PLACE;
    if (IsResult(p))
        return IDS_SCENARIO_RESULT_PLACE;
    if (IsKind(p))
        return IDS_SCENARIO_KIND_PLACE;
    if (IsObjective(p))
        return IDS_SCENARIO_OBJFN_PLACE;
    if (IsAttribute(p))
        return IDS_SCENARIO_ATTRIBUTE;
    return 0;
}

// [start, end) of the text with its unmatched parentheses cut off.
void Balance(const CString& s, int& start, int& end)
{
    // Surplus opening parentheses are cut from the left together with the text before them,
    // surplus closing ones from the right together with the text after them. "((a<1)" has one "("
    // too many and gives [1, 6), which is "(a<1)"; "1)" gives [0, 1), which is "1".
    start = 0;
    end = s.GetLength();
    int open = 0, close = 0;
    for (int i = 0; i < s.GetLength(); ++i)
        open += s[i] == '(', close += s[i] == ')';
    for (int n = open - close; n > 0; --n)
    {
        while (start < end && s[start] != '(')
            ++start;
        if (start < end)
            ++start;
    }
    for (int n = close - open; n > 0; --n)
    {
        int k = end - 1;
        while (k >= start && s[k] != ')')
            --k;
        if (k >= start)
            end = k;
    }
}

bool IsBlank(const CString& s)
{
    for (int i = 0; i < s.GetLength(); ++i)
        if (s[i] != ' ' && s[i] != '\t')
            return false;
    return true;
}

// Position of the operator in the piece where it applies ("<" and ">" not
// followed by "="), with non-empty operands; -1 when it does not apply.
int FindOperator(const CString& piece, const char* op)
{
    const int len = static_cast<int>(std::strlen(op));
    // A hit that does not qualify does not end the search; it resumes one character further on.
    for (int pos = piece.Find(op); pos >= 0; pos = piece.Find(op, pos + 1))
    {
        if (len == 1 && pos + 1 < piece.GetLength() && piece[pos + 1] == '=')
            continue;
        // Here the character is the second half of a two-character operator, so it must not count
        // as a comparison of its own.
        if (len == 1 && pos > 0 &&
            (piece[pos - 1] == '<' || piece[pos - 1] == '>' || piece[pos - 1] == '=' || piece[pos - 1] == '!'))
            continue;
        CString a = piece.Left(pos), b = piece.Mid(pos + len);
        int s, e;
        Balance(a, s, e);
        if (IsBlank(a.Mid(s, e - s)))
            continue;
        Balance(b, s, e);
        if (IsBlank(b.Mid(s, e - s)))
            continue;
        return pos;
    }
    return -1;
}

// A text being built with, for every character, its offset in the text it
// was made from; inserted characters take the offset they stand in for.
struct SourcedText
{
    CString text;
    // Holds exactly one entry per character of text, which is why Copy and Insert extend both
    // together. Compile indexes it with positions in the text.
    std::vector<int> origin;

    // Characters copied from offset `from` on.
    void Copy(const CString& s, int from)
    {
        text += s;
        for (int i = 0; i < s.GetLength(); ++i)
            origin.push_back(from + i);
    }
    // Characters that were not in the source, standing for offset `at`.
    void Insert(const CString& s, int at)
    {
        text += s;
        origin.insert(origin.end(), static_cast<std::size_t>(s.GetLength()), at);
    }
};

// Offset of the first character that CString::Trim keeps, from `start`.
int FirstKept(const CString& s, int start, int end)
{
    while (start < end && std::isspace(static_cast<unsigned char>(s[start])))
        ++start;
    return start;
}

// Appends the rewritten piece; `base` is the piece's offset in the condition.
void RewritePiece(const CString& piece, int base, const char* op, int pos, const CString& t, SourcedText& out)
{
    const int len = static_cast<int>(std::strlen(op));
    const CString aText = piece.Left(pos), bText = piece.Mid(pos + len);
    const int bBase = base + pos + len;
    int as, ae, bs, be;
    Balance(aText, as, ae);
    Balance(bText, bs, be);
    CString A = aText.Mid(as, ae - as), B = bText.Mid(bs, be - bs);
    // Trim drops leading blanks from the operand, so its offset has to skip the same blanks or the
    // copied characters would map too far left.
    const int aAt = base + FirstKept(aText, as, ae);
    const int bAt = bBase + FirstKept(bText, bs, be);
    // Blanks around an operand stay outside the rewritten text.
    while (bs < be && bText[bs] == ' ')
        ++bs;
    A.Trim();
    B.Trim();
    const int opAt = base + pos;
    // Writes the right operand moved by the tolerance: B "b" and t "0.1" with "+" give "(( b) +
    // 0.1 ) ". The inner parentheses keep an operand like "x - y" together, and the outer ones
    // close the sum off from what follows.
    auto widened = [&](const char* sign)
    {
        out.Insert("(( ", bAt);
        out.Copy(B, bAt);
        out.Insert(CString(") ") + sign + " " + t + " ) ", opAt);
    };
    auto compare = [&](const char* cmp, const char* sign)
    {
        out.Copy(A, aAt);
        out.Insert(cmp, opAt);
        widened(sign);
    };
    const CString opText = op;
    // An ordering comparison keeps its left side and operator and only relaxes the right side,
    // upwards for "<" and "<=", downwards for ">" and ">=". With tolerance 0.1, "a <= b" becomes
    // "a <= (( b) + 0.1 ) ". Unmatched parentheses in either operand are copied around the
    // rewritten part, so the condition's nesting survives.
    if (opText == "<=" || opText == "<" || opText == ">=" || opText == ">")
    {
        out.Copy(aText, base);
        out.Copy(opText, opAt);
        out.Copy(bText.Left(bs), bBase);
        widened(opText[0] == '<' ? "+" : "-");
        out.Copy(bText.Mid(be), bBase + be);
        return;
    }
    // Equality turns into a band and inequality into its outside. With tolerance 0.1, "a == b"
    // becomes a <= b + 0.1 && a >= b - 0.1, and "a != b" becomes a >= b + 0.1 || a <= b - 0.1.
    // Both operands are therefore written twice, and the added parentheses keep the pair together
    // beside other && and || terms.
    out.Copy(aText.Left(as), base);
    out.Insert("( ", aAt);
    if (opText == "==")
    {
        compare(" <= ", "+");
        out.Insert(" && ", opAt);
        compare(" >= ", "-");
    }
    else
    {
        compare(" >= ", "+");
        out.Insert(" || ", opAt);
        compare(" <= ", "-");
    }
    out.Insert(" )", opAt);
    out.Copy(bText.Mid(be), bBase + be);
}

const CScenarioPeriodResult* FindPeriod(const CScenarioNodeResult& node, const CString& strPeriod)
{
    if (node.m_periods.empty())
        return nullptr;
    // A name without a period part reads the first stored period.
    if (strPeriod.IsEmpty())
        return &node.m_periods.front();
    for (const auto& p : node.m_periods)
        if (p.m_strName.CompareNoCase(strPeriod) == 0)
            return &p;
    return nullptr;
}

const CScenarioNodeResult* OwnNode(const CScenarioCaseResult& r)
{
    for (const auto& n : r.m_nodes)
        if (n.m_strName.IsEmpty())
            return &n;
    return nullptr;
}
} // namespace

CScenarioExecutionLogic::CScenarioExecutionLogic(const char* pszCondition)
{
    Init(pszCondition, 0);
}
CScenarioExecutionLogic::CScenarioExecutionLogic(const char* pszCondition, int nCase)
{
    Init(pszCondition, nCase);
}
CScenarioExecutionLogic::CScenarioExecutionLogic(int nCase)
{
    Init("", nCase);
}
CScenarioExecutionLogic::~CScenarioExecutionLogic() = default;

void CScenarioExecutionLogic::Init(const char* pszCondition, int nCase)
{
    m_strCondition = pszCondition ? pszCondition : "";
    m_nAssembledCase = nCase;
    m_references.clear();
    m_strModifiedExpression.Empty();
    // The base class holds the text as written until Compile replaces it with the widened one.
    SetExpression(m_strCondition);
}

// Splits the name at its colons and reads the parts from left to right. Returns 0 when the name is
// well formed, -1 for Base after Parent, otherwise the id of a message; on failure ref may be
// partly filled. "Parent:purc:CRD:Activity:1" gives m_nCase 2, kind Activity, m_strVariable
// "PURCCRD" and m_strTrailing "1". An empty name yields one empty part and ends in
// IDS_SCENARIO_KEYWORD_NEEDED.
int CScenarioExecutionLogic::ParseName(const CString& strName, CScenarioReference& ref, bool bStrict)
{
    if (!strName.IsEmpty() && strName[strName.GetLength() - 1] == ':')
        return IDS_SCENARIO_ENDS_COLON;
    CStringArray parts;
    int start = 0;
    for (int i = 0; i <= strName.GetLength(); ++i)
    {
        if (i == strName.GetLength() || strName[i] == ':')
        {
            parts.Add(strName.Mid(start, i - start));
            start = i + 1;
        }
    }
    int k = 0;
    int prefix = 0; // 0 none, 1 Base, 2 Parent
    while (k < parts.GetSize() && IsPrefix(parts[k]))
    {
        const bool bBase = Is(parts[k], "Base");
        // Nothing may follow Base as a second prefix, and Base may not follow Parent.
        // "Parent:Parent:" passes when bStrict is false and then counts as a single Parent.
        if (prefix == 2 && bBase)
            return -1; // "Error: Invalid BASE identifier"
        if (prefix == 1 || (prefix == 2 && bStrict))
            return IDS_SCENARIO_PREFIX_PLACE;
        prefix = bBase ? 1 : 2;
        ++k;
    }
    ref.m_nCase = prefix; // resolved to a case number by the caller
    if (k >= parts.GetSize())
        return IDS_SCENARIO_INCOMPLETE;
    const CString& main = parts[k++];
    auto rest = [&](int allowed) -> int
    {
        // At most `allowed` plain parts may follow (the period).
        for (int n = 0; k < parts.GetSize(); ++n, ++k)
        {
            // Keywords are tested before the count, so a misplaced keyword gets its own message
            // instead of the general one about a surplus part.
            if (int id = KeywordOutOfPlace(parts[k]))
                return id;
            if (n >= allowed)
                return IDS_SCENARIO_NO_PLACE;
            ref.m_strTrailing = parts[k];
        }
        return 0;
    };
    if (Is(main, "Infeasible") || Is(main, "Nonconverged"))
    {
        ref.m_nKind = Is(main, "Infeasible") ? CScenarioReference::Infeasible : CScenarioReference::Nonconverged;
        return rest(0);
    }
    if (Is(main, "MaterialOutOfBalance") || Is(main, "Penalties"))
    {
        ref.m_nKind = Is(main, "Penalties") ? CScenarioReference::Penalties : CScenarioReference::MaterialOutOfBalance;
        return rest(1);
    }
    if (IsObjective(main))
    {
        ref.m_nKind = CScenarioReference::Objective;
        return rest(0);
    }
    if (IsKind(main))
    {
        if (k >= parts.GetSize())
            return IDS_SCENARIO_INCOMPLETE;
        const CString& tag = parts[k++];
        if (int id = KeywordOutOfPlace(tag))
            return id;
        if (k >= parts.GetSize())
            return IDS_SCENARIO_INCOMPLETE;
        const CString& attr = parts[k++];
        const bool bRow = Is(main, "CCAP");
        // CCAP names are looked up among the rows, PURC and SELL among the columns, so the
        // attribute must suit the side: "CCAP:X:PI" is accepted, while "PURC:X:PI" fails with
        // IDS_SCENARIO_ATTRIBUTE because PI is an attribute, but of rows.
        const int kind = bRow ? RowAttribute(attr) : ColumnAttribute(attr);
        if (kind < 0)
        {
            if (IsAttribute(attr))
                return IDS_SCENARIO_ATTRIBUTE;
            if (int id = KeywordOutOfPlace(attr))
                return id;
            return IDS_SCENARIO_ATTRIBUTE_NEEDED;
        }
        ref.m_nKind = kind;
        CString kw = main;
        // ResolveVariables compares the first four characters with "CCAP" case-sensitively to
        // choose rows or columns, so the keyword must be in upper case. The tag stays as typed.
        kw.MakeUpper();
        ref.m_strVariable = kw + tag;
        return rest(1);
    }
    if (IsPrefix(main))
        return IDS_SCENARIO_PREFIX_PLACE;
    if (IsAttribute(main))
        return IDS_SCENARIO_KIND_PLACE;
    return IDS_SCENARIO_KEYWORD_NEEDED;
}

bool CScenarioExecutionLogic::ExpandTolerance(const CString& strCondition, const CString& strTolerance, CString& strOut)
{
    std::vector<int> origin;
    return ExpandTolerance(strCondition, strTolerance, strOut, origin);
}

// Fills origin with the source offset of each output character. "a<1" with tolerance 0.5 becomes
// "a<(( 1) + 0.5 ) ", where the "1" maps to offset 2 and the inserted sum to offset 1, the
// operator. Before any rewriting the outputs are set to the unchanged text with identity offsets,
// and a false return leaves them so.
bool CScenarioExecutionLogic::ExpandTolerance(const CString& strCondition, const CString& strTolerance, CString& strOut,
                                              std::vector<int>& origin)
{
    strOut = strCondition;
    origin.clear();
    for (int i = 0; i < strCondition.GetLength(); ++i)
        origin.push_back(i);
    CString t = strTolerance;
    t.Trim();
    char* end = nullptr;
    const double d = std::strtod(t, &end);
    // An empty tolerance or one that reads completely as zero, such as "0.00", needs no rewriting.
    // Text that is not a plain number, such as "2*x", passes on and is inserted as it stands, to
    // be parsed with the condition.
    if (t.IsEmpty() || (end && *end == '\0' && d == 0.0))
        return true;
    static const char* const kOps[] = {"<=", ">=", "<", ">", "==", "!="};
    SourcedText out;
    int start = 0;
    const int n = strCondition.GetLength();
    // The text is cut at every single "&" and "|", and each of these is copied back in its place.
    // "a<1 && b>2" therefore gives the pieces "a<1 ", an empty one and " b>2", and the empty piece
    // copies nothing. The pass at i == n handles the last piece.
    for (int i = 0; i <= n; ++i)
    {
        if (i < n && strCondition[i] != '&' && strCondition[i] != '|')
            continue;
        const CString piece = strCondition.Mid(start, i - start);
        int ps, pe;
        Balance(piece, ps, pe);
        const CString inner = piece.Mid(ps, pe - ps);
        const char* found = nullptr;
        int pos = -1;
        for (const char* op : kOps)
        {
            int p = FindOperator(inner, op);
            if (p < 0)
                continue;
            // Two different operators in one piece, as in "1 < a > 2", leave no single comparison
            // to widen, and Compile reports IDS_SCENARIO_TWO_OPERATORS.
            if (found)
                return false;
            found = op;
            pos = p;
        }
        if (found)
        {
            out.Copy(piece.Left(ps), start);
            RewritePiece(inner, start + ps, found, pos, strTolerance, out);
            out.Copy(piece.Mid(pe), start + pe);
        }
        else
            out.Copy(piece, start);
        if (i < n)
            out.Copy(CString(strCondition[i]), i);
        start = i + 1;
    }
    strOut = out.text;
    origin = std::move(out.origin);
    return true;
}

void CScenarioExecutionLogic::Tokenize(const char* pszText)
{
    int pos = SkipBlanks(pszText, 0);
    while (pszText[pos])
    {
        const unsigned char c = static_cast<unsigned char>(pszText[pos]);
        const bool bLetter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (bLetter || c == '_' || c >= 128)
        {
            int end = pos;
            for (;; ++end)
            {
                const unsigned char d = static_cast<unsigned char>(pszText[end]);
                // Colons belong to the name, so a whole reference like "Base:OBJFN" becomes one
                // variable token. Digits, "%" and ":" can continue a name but not begin it.
                const bool bNameChar = (d >= 'A' && d <= 'Z') || (d >= 'a' && d <= 'z') || (d >= '0' && d <= '9') ||
                                       d == '%' || d == ':' || d == '_' || d >= 128;
                if (!d || !bNameChar)
                    break;
            }
            if (end - pos > MaxNameLength)
                FailText(ErrGrammar, "Error: Name too long", pos);
            auto tok = std::make_unique<CToken>();
            tok->m_nPos = pos;
            tok->m_nClass = 7;
            tok->m_nKind = CToken::KindVariable;
            tok->m_pVariable = FindOrAddVariable(CString(pszText + pos, end - pos));
            AddToken(std::move(tok));
            pos = end;
        }
        else if ((c >= '0' && c <= '9') || c == '.')
            pos = ReadNumber(pszText, pos);
        else if (c == '&' || c == '|')
            pos = ReadLogicalOperator(pszText, pos);
        else if (c == '<' || c == '>' || c == '=' || (c == '!' && pszText[pos + 1] == '='))
            pos = ReadComparison(pszText, pos);
        else if (c == '!')
            pos = ReadNot(pszText, pos);
        else if (std::strchr("+-*/^()", c))
            pos = ReadBaseToken(pszText, pos);
        else
            FailText(ErrBadCharacter, "Error: Illegal character", pos);
        pos = SkipBlanks(pszText, pos);
    }
    FinishTokens(pos);
}

// Starts from scratch on every call: references, the success flag and the last error are reset,
// and variables go back to 1e30. On failure nOut and m_nCompileErrorPos hold an offset in the
// condition as entered, not in the widened text; on success nOut is 0.
bool CScenarioExecutionLogic::Compile(int& nOut)
{
    nOut = 0;
    m_references.clear();
    m_bCompileOk = false;
    m_strCompileError.Empty();
    m_nCompileErrorPos = -1;
    auto fail = [&](const CString& text, int pos)
    {
        m_strCompileError = text;
        m_nCompileErrorPos = pos;
        nOut = pos;
        return false;
    };
    CString trimmed = m_strCondition;
    trimmed.Trim();
    if (trimmed.IsEmpty())
        return fail(FormatCaseString(IDS_SCENARIO_EMPTY), 0);
    if (trimmed[0] == ':')
        return fail(FormatCaseString(IDS_SCENARIO_LEADING_COLON), 0);
    std::vector<int> origin;
    if (!ExpandTolerance(m_strCondition, m_strTolerance, m_strModifiedExpression, origin))
        return fail(FormatCaseString(IDS_SCENARIO_TWO_OPERATORS), 0);
    // Positions found in the rewritten text are reported in the planner's text.
    auto inCondition = [&](int pos)
    {
        if (pos < 0)
            return pos;
        // A position behind the last rewritten character, such as an unexpected end, maps to the
        // end of the original condition.
        return pos < static_cast<int>(origin.size()) ? origin[static_cast<std::size_t>(pos)]
                                                     : m_strCondition.GetLength();
    };
    SetExpression(m_strModifiedExpression);
    int nPos = -1;
    if (CompileWithCode(nPos) != ErrNone)
        return fail(GetErrorMessage(), inCondition(GetErrorPosition()));
    for (int i = 0; i < GetTokenCount(); ++i)
    {
        const CToken* tok = GetToken(i);
        if (tok->m_nKind != CToken::KindVariable || !tok->m_pVariable)
            continue;
        CScenarioReference ref;
        // This parse only validates; its result is dropped, and ResolveVariables parses again once
        // the case numbers are needed.
        const int id = ParseName(tok->m_pVariable->m_strName, ref, false);
        if (id != 0)
        {
            CString text;
            if (id == -1)
                text = "Error: Invalid BASE identifier";
            else if (id == IDS_SCENARIO_ENDS_COLON)
                text = FormatCaseString(id) + " " + tok->m_pVariable->m_strName;
            else
                text = FormatCaseString(id, tok->m_pVariable->m_strName);
            if (text.IsEmpty())
                text = FormatCaseString(IDS_SCENARIO_BAD_NAME, tok->m_pVariable->m_strName);
            return fail(text, inCondition(tok->m_nPos));
        }
    }
    for (int i = 0; i < GetVariableCount(); ++i)
    {
        CScenarioReference ref;
        ref.m_pVariable = GetVariable(i);
        // 1e30 means "no value yet". ResolveVariables, IsConditionMet and
        // EvaluateScenarioCondition all test for exactly this number, so it must change in all of
        // them together.
        ref.m_pVariable->m_dValue = 1e30;
        m_references.push_back(ref);
    }
    m_bCompileOk = true;
    return true;
}

// Fills the names that read case k from result and leaves the others alone, so a condition over
// several cases needs one call per case. Names that already have a value are not overwritten.
// Without a successful Compile it does nothing.
void CScenarioExecutionLogic::ResolveVariables(const CScenarioCaseResult& result, int k)
{
    if (!m_bCompileOk)
        return;
    for (CScenarioReference& ref : m_references)
    {
        if (ref.m_nKind == CScenarioReference::Unparsed)
        {
            CScenarioReference parsed;
            if (ParseName(ref.m_pVariable->m_strName, parsed, true) != 0)
                return; // the names not yet filled keep 1e30
            const int prefix = parsed.m_nCase;
            ref.m_nKind = parsed.m_nKind;
            ref.m_strVariable = parsed.m_strVariable;
            ref.m_strTrailing = parsed.m_strTrailing;
            // The case number is fixed on the first call after Compile, for every reference
            // reached, whichever case k is. Later changes to the base, parent or own case have no
            // effect on these references until the next Compile.
            ref.m_nCase = prefix == 1 ? m_nBaseCase : prefix == 2 ? m_nParentCase : m_nCase;
        }
        if (ref.m_pVariable->m_dValue != 1e30 || ref.m_nCase != k)
            continue;
        double v = 1e30;
        const CScenarioNodeResult* node = OwnNode(result);
        switch (ref.m_nKind)
        {
        // Status 5 is what makes "Infeasible" true and status 2 "Nonconverged"; these names and
        // the objective come from the case itself and need no node or period.
        case CScenarioReference::Infeasible: v = result.m_nSolutionStatus == 5 ? 1 : 0; break;
        case CScenarioReference::Nonconverged: v = result.m_nSolutionStatus == 2 ? 1 : 0; break;
        case CScenarioReference::Objective: v = result.m_dObjective; break;
        case CScenarioReference::MaterialOutOfBalance:
        case CScenarioReference::Penalties:
            // Without the unnamed node or the requested period v stays 1e30, so the name remains
            // unresolved instead of reading as 0.
            if (const CScenarioPeriodResult* p = node ? FindPeriod(*node, ref.m_strTrailing) : nullptr)
                v = ref.m_nKind == CScenarioReference::Penalties ? (p->m_dPenaltyTotal != 0 ? 1 : 0)
                                                                 : (p->m_nOutOfBalance > 0 ? 1 : 0);
            break;
        default:
            if (const CScenarioPeriodResult* p = node ? FindPeriod(*node, ref.m_strTrailing) : nullptr)
            {
                const auto& vars = ref.m_strVariable.Left(4) == "CCAP" ? p->m_rows : p->m_columns;
                auto it = vars.find(ref.m_strVariable);
                if (it != vars.end())
                {
                    const CScenarioVariableResult& r = it->second;
                    switch (ref.m_nKind)
                    {
                    case CScenarioReference::Activity: v = r.m_dActivity; break;
                    case CScenarioReference::DJ:
                    case CScenarioReference::PI: v = r.m_dMarginal; break;
                    // Cost and Slack share m_dSecond, but Cost drops the sign: a stored -12.5
                    // reads as Cost 12.5 and as Slack -12.5.
                    case CScenarioReference::Cost: v = r.m_dSecond < 0 ? -r.m_dSecond : r.m_dSecond; break;
                    case CScenarioReference::Slack: v = r.m_dSecond; break;
                    case CScenarioReference::LoBound:
                    case CScenarioReference::LoRHS: v = r.m_dLower; break;
                    default: v = r.m_dUpper; break;
                    }
                }
            }
            break;
        }
        ref.m_pVariable->m_dValue = v;
        ref.m_bDone = v != 1e30;
    }
}

// A return of 0 does not prove that the condition was evaluated: an empty or uncompiled condition
// and one with unfilled names also return 0 with bMet false. Any non-zero result of the formula
// counts as met.
int CScenarioExecutionLogic::IsConditionMet(bool& bMet)
{
    bMet = false;
    if (m_strCondition.IsEmpty() || !m_bCompileOk)
        return 0;
    for (const CScenarioReference& ref : m_references)
        if (ref.m_pVariable->m_dValue == 1e30)
            return 0;
    double d = 0.0;
    const int code = Evaluate(d);
    if (code != 0)
        return code;
    bMet = d != 0.0;
    return 0;
}

// Compiles anew to obtain the message, which throws away values already filled in by
// ResolveVariables. Call it before resolving, or compile and resolve again afterwards.
CString CScenarioExecutionLogic::GetCompileErrorText()
{
    int nPos = 0;
    if (Compile(nPos))
        return FormatCaseString(IDS_SCENARIO_OK);
    CString strPos;
    strPos.Format(FormatCaseString(IDS_SCENARIO_POSITION), m_nCompileErrorPos);
    if (m_strCompileError.IsEmpty() || m_strCompileError == " ")
        return strPos;
    return m_strCompileError + ".  " + strPos;
}

// Tells whether the next parametric case tightens a limit of this one, which is asked only when
// this case ended with status 5. TRUE comes from the first tighter limit found; tables, rows or
// columns missing on either side are passed over.
BOOL CScenarioExecutionLogic::ParametricChildIsTighter(const CScenarioCaseResult& result,
                                                       const CAssembledCaseArray& cases, const CString& strModel) const
{
    if (result.m_nSolutionStatus != 5)
        return FALSE;
    const CAssembledCase* pCase = FindAssembledCase(cases, m_nAssembledCase, strModel);
    if (!pCase || pCase->m_strText1 != "ParametricNode")
        return FALSE;
    const CAssembledCase* pNext = nullptr;
    // The first listed ParametricNode with a higher case number wins, in list order and not by the
    // smallest number: for case 3 with the list 2, 7, 5 it is 7, if all are such nodes.
    for (int i = 0; i < pCase->m_arrInts2.GetSize() && !pNext; ++i)
    {
        const CAssembledCase* p = FindAssembledCase(cases, pCase->m_arrInts2[i], strModel);
        if (p && p->m_strText1 == "ParametricNode" && p->m_nCase > pCase->m_nCase)
            pNext = p;
    }
    if (!pNext)
        return FALSE;
    for (const char* name : {"CAPS", "SELL", "BUY", "PROCLIM", "BLNSPEC"})
    {
        const CCaseTable* t = FindCaseTable(pCase->m_arrTables, name);
        const CCaseTable* u = FindCaseTable(pNext->m_arrTables, name);
        if (!t || !u)
            continue;
        for (int i = 0; i < t->m_arrValues.GetSize(); ++i)
        {
            const CCaseValue* v = t->m_arrValues[i];
            const int len = v->m_strColumn.GetLength();
            if (len != 3 && len != 4)
                continue;
            const CCaseValue* w = u->FindValue(v->m_strRow, v->m_strColumn);
            if (!w)
                continue;
            // A minimum is tighter when it rises, 10 to 20, and a maximum when it falls, 100 to
            // 80. Equal values do not count.
            if (v->m_strColumn.Left(3) == "MIN" && w->m_dValue > v->m_dValue)
                return TRUE;
            if (v->m_strColumn.Left(3) == "MAX" && w->m_dValue < v->m_dValue)
                return TRUE;
        }
    }
    return FALSE;
}

// Sets m_nDecision to 1 on the conditions of the later parametric children and, step by step, on
// the conditions that read results of a case already marked. The objects in the conditions array
// are changed; this object is not.
void CScenarioExecutionLogic::TruncateParametricChildren(const CAssembledCaseArray& cases, const CString& strModel,
                                                         CScenarioLogicArray& conditions) const
{
    const CAssembledCase* pCase = FindAssembledCase(cases, m_nAssembledCase, strModel);
    if (!pCase)
        return;
    std::set<int> marked;
    std::vector<int> pending;
    for (int i = 0; i < pCase->m_arrInts2.GetSize(); ++i)
    {
        const CAssembledCase* p = FindAssembledCase(cases, pCase->m_arrInts2[i], strModel);
        // Only a case newly added to marked is queued, so each case is handled once and the loop
        // ends even if conditions refer to each other in a circle.
        if (p && p->m_strText1 == "ParametricNode" && p->m_nCase > pCase->m_nCase && marked.insert(p->m_nCase).second)
            pending.push_back(p->m_nCase);
    }
    // Propagation: a condition reading a marked case's results is marked too.
    while (!pending.empty())
    {
        const int n = pending.back();
        pending.pop_back();
        for (int i = 0; i < conditions.GetSize(); ++i)
        {
            CScenarioExecutionLogic* c = conditions[i];
            if (c->m_nAssembledCase == n)
                c->m_nDecision = 1;
            // With case 5 marked, a condition of case 8 that reads case 5 puts 8 in the queue.
            // When 8 is taken out, its conditions get the decision and those reading case 8
            // follow.
            if (c->m_nCase == n && marked.insert(c->m_nAssembledCase).second)
                pending.push_back(c->m_nAssembledCase);
        }
    }
}

// The arguments point to array slots that hold object pointers, hence the double indirection.
// Order is by assembled case, then by condition text ignoring letter case, so texts differing only
// in case are equal.
int CompareScenarioLogic(const void* p1, const void* p2)
{
    const auto* a = *static_cast<const CScenarioExecutionLogic* const*>(p1);
    const auto* b = *static_cast<const CScenarioExecutionLogic* const*>(p2);
    if (a->GetAssembledCase() != b->GetAssembledCase())
        return a->GetAssembledCase() < b->GetAssembledCase() ? -1 : 1;
    return a->GetCondition().CompareNoCase(b->GetCondition());
}

// Adds the condition in m_strText3 to the state's sorted list. An empty text adds nothing, and
// neither does one already listed for the same case; that entry then keeps its own parent case and
// tolerance.
void AddCaseScenario(CCaseState& state, const CAssembledCase& c)
{
    if (c.m_strText3.IsEmpty())
        return;
    CScenarioExecutionLogic key(c.m_strText3, c.m_nCase);
    // Find takes no comparison function, so it must be set before the search, and it must be the
    // one AddSorted uses, or the search would not match the list's order.
    state.m_aScenarioLogic.m_pfnCompare = &CompareScenarioLogic;
    if (state.m_aScenarioLogic.Find(&key))
        return;
    auto* p = new CScenarioExecutionLogic(c.m_strText3, c.m_nCase);
    p->SetParentCase(c.m_nReserved1);
    p->SetSelFormulaTolerance(c.m_strText2);
    state.m_aScenarioLogic.AddSorted(p, &CompareScenarioLogic);
}
