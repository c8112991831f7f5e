/*
 * Compiles the text of an expression into postfix order and evaluates it on a stack of doubles.
 * CompileCode() first runs Tokenize(), which produces tokens closed by an end token, then
 * ToPostfix(), which checks their sequence and reorders them by kPrecedence. Evaluate() walks
 * m_postfix and can be repeated with new values from SetVariableValue() without compiling again.
 * SetExpression() discards the compiled state, so new text must be compiled before it is
 * evaluated. Fail() and FailText() record the message and position and throw an ErrorCode, which
 * CompileCode() and Evaluate() catch and return.
 */
#include "util/ExpEval.h"

#include "util/SharedResString.h"

#include <cmath>
#include <cstring>

IMPLEMENT_DYNAMIC(CExpEval, CObject)

namespace
{
const char kBadFunctionInput[] = "Error: Bad input value to function.";
const char kTooManyTokens[] = "Error: The expression has too many elements (at most 500).";
const char kTooManyVariables[] = "Error: The expression has too many variables (at most 500).";
const char kNameTooLong[] = "Error: A name in the expression is longer than 259 characters.";
const char kNumberTooLarge[] = "Error: A number in the expression is too large.";

// Exponents beyond this change nothing any more (the value is 0 or infinite).
const int kExponentCap = 100000;

bool IsAsciiDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}
bool IsAsciiAlpha(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsBlank(unsigned char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Reorder decisions, row = class of the current token, column = class of the
// operator stack's top. S shift, R reduce, M match '(', A accept, E error.
const char* const kPrecedence[16] = {
    "RRRRRRRRSESSSSSR", // 0 +
    "RRRRRRRRSESSSSSR", // 1 -
    "SSRRRRRRSESSSSSR", // 2 *
    "SSRRRRRRSESSSSSR", // 3 /
    "SSSSSRRRSESSSSSS", // 4 ^
    "SSSSSSEESESSSSSS", // 5 unary minus
    "SSSSSSEESESSSSSS", // 6 function
    "SSSSSSEESESSSSSS", // 7 operand
    "SSSSSSSESESSSSSS", // 8 (
    "RRRRRRRRMEERRRRR", // 9 )
    "RRRRRRRREEARRRRR", // 10 end
    "RRRRRRRRSESRSRRR", // 11 &&
    "RRRRRRRRSESRRRRR", // 12 ||
    "RRRRRRRRSESSSRSR", // 13 < > <= >=
    "RRRRRRRRSESSSRRR", // 14 == !=
    "SSSSSSRRSESSSSSR", // 15 !
};

// The wrappers do not test their input: outside its domain the library function returns NaN, as
// for sqrt(-1) or ln(-1), and Evaluate() turns that into an error. ln(0) is minus infinity and
// passes as a value.
double FnSqrt(double x)
{
    return std::sqrt(x);
}
double FnAbs(double x)
{
    return std::fabs(x);
}
double FnLn(double x)
{
    return std::log(x);
}
double FnLg(double x)
{
    return std::log10(x);
}
double FnExp(double x)
{
    return std::exp(x);
}

const ExpFunctionEntry kStandardFunctions[] = {
    {"sqrt", FnSqrt}, {"abs", FnAbs}, {"ln", FnLn}, {"lg", FnLg}, {"exp", FnExp},
};
} // namespace

CExpEval::CExpEval() = default;

CExpEval::~CExpEval() = default;

const ExpFunctionEntry* CExpEval::GetStandardFunctionTable(int& nCount)
{
    nCount = static_cast<int>(sizeof(kStandardFunctions) / sizeof(kStandardFunctions[0]));
    return kStandardFunctions;
}

bool CExpEval::IsNameCharacter(char ch)
{
    // '<', '>', '&' and '|' belong to names here, so ReadBaseToken() reads "a<b" as one variable.
    // The test for '\0' is needed because strchr() also finds the terminating zero.
    return ch != '\0' && std::strchr("~`@#$%&_[]\\{}|:;'\",<>?", ch) != nullptr;
}

void CExpEval::SetExpression(const char* pszText)
{
    // The text is copied, so the caller may release its buffer afterwards. The old copy is freed
    // first, so pszText must not point into it. A null pointer leaves no expression, which
    // compiles to ErrEmpty.
    m_pszExpression.reset();
    if (pszText)
    {
        const size_t len = std::strlen(pszText);
        m_pszExpression = std::make_unique<char[]>(len + 1);
        std::memcpy(m_pszExpression.get(), pszText, len + 1);
    }
    FreeCompiled();
}

void CExpEval::FreeCompiled()
{
    // m_postfix points into m_tokens, and variable tokens point into m_variables, so the three are
    // cleared together. Values given to variables are lost as well and must be set again after the
    // next compilation.
    m_postfix.clear();
    m_tokens.clear();
    m_variables.clear();
    m_bCompiled = false;
}

CExpVariable* CExpEval::GetVariable(int i) const
{
    return (i >= 0 && i < GetVariableCount()) ? m_variables[static_cast<size_t>(i)].get() : nullptr;
}

const CToken* CExpEval::GetToken(int i) const
{
    return (i >= 0 && i < GetTokenCount()) ? m_tokens[static_cast<size_t>(i)].get() : nullptr;
}

void CExpEval::Fail(ErrorCode code, UINT nMessageId, int nPos)
{
    // The message and position are stored before the throw, since the exception carries just the
    // code. Neither this method nor FailText() returns, so callers need no return after them. A
    // position of -1 means that no place in the text is given.
    m_strError = LoadSharedResString(nMessageId);
    m_nErrorPos = nPos;
    throw code;
}

void CExpEval::FailText(ErrorCode code, const char* pszMessage, int nPos)
{
    m_strError = pszMessage;
    m_nErrorPos = nPos;
    throw code;
}

bool CExpEval::Compile(int& nOut)
{
    nOut = 0;
    return CompileCode() == ErrNone;
}

int CExpEval::CompileWithCode(int& nErrorPos)
{
    const int code = CompileCode();
    nErrorPos = m_nErrorPos;
    return code;
}

int CExpEval::CompileCode()
{
    // The old result goes first, so a failed compilation never leaves an earlier one usable:
    // m_bCompiled stays false until ToPostfix() accepts the whole expression.
    FreeCompiled();
    m_strError.Empty();
    m_nErrorPos = -1;
    try
    {
        const char* text = m_pszExpression.get();
        if (!text || !*text)
            Fail(ErrEmpty, 1926, -1);
        Tokenize(text);
        ToPostfix();
        return ErrNone;
    }
    catch (ErrorCode code)
    {
        return code;
    }
    catch (...)
    {
        // Exceptions of other types, such as a failed allocation, are also reported as a grammar
        // error, without a position.
        m_strError = LoadSharedResString(1927);
        m_nErrorPos = -1;
        return ErrGrammar;
    }
}

// ---------------------------------------------------------------------------
// Tokenizer

int CExpEval::SkipBlanks(const char* pszText, int nPos)
{
    while (pszText[nPos] && IsBlank(static_cast<unsigned char>(pszText[nPos])))
        ++nPos;
    return nPos;
}

void CExpEval::Tokenize(const char* pszText)
{
    int pos = SkipBlanks(pszText, 0);
    // Each read method returns the position just after its token, at least one character on, which
    // is what lets this loop end.
    while (pszText[pos])
        pos = SkipBlanks(pszText, ReadBaseToken(pszText, pos));
    FinishTokens(pos);
}

int CExpEval::ReadBaseToken(const char* pszText, int nPos)
{
    const unsigned char c = static_cast<unsigned char>(pszText[nPos]);
    // The name test comes before the operators, so a character accepted by IsNameCharacter() never
    // gets further. What remains is '!', digits, '.', parentheses and the five arithmetic
    // operators; a character such as '=' ends in ErrBadCharacter.
    if (IsAsciiAlpha(c) || c >= 128 || IsNameCharacter(static_cast<char>(c)))
        return ReadName(pszText, nPos);
    if (c == '!')
        return ReadBangName(pszText, nPos);
    if (IsAsciiDigit(c))
        return ReadNumberOrName(pszText, nPos);
    if (c == '.')
        return ReadNumber(pszText, nPos);
    auto tok = std::make_unique<CToken>();
    tok->m_nPos = nPos;
    tok->m_szOp[0] = static_cast<char>(c);
    if (c == '(' || c == ')')
    {
        tok->m_nKind = CToken::KindParenthesis;
        tok->m_nClass = c == '(' ? 8 : 9;
    }
    else if (c != '\0' && std::strchr("+-*/^", c))
    {
        tok->m_nKind = CToken::KindOperator;
        tok->m_nClass = static_cast<int>(std::strchr("+-*/^", c) - "+-*/^");
    }
    else
    {
        Fail(ErrBadCharacter, 1928, nPos);
    }
    AddToken(std::move(tok));
    return nPos + 1;
}

int CExpEval::ReadName(const char* pszText, int nPos)
{
    int end = nPos;
    for (;;)
    {
        const unsigned char c = static_cast<unsigned char>(pszText[end]);
        if (c == '\0' || !(IsAsciiAlpha(c) || IsAsciiDigit(c) || c >= 128 || IsNameCharacter(static_cast<char>(c))))
            break;
        ++end;
    }
    if (end - nPos > MaxNameLength)
        FailText(ErrGrammar, kNameTooLong, nPos);
    const CString name(pszText + nPos, end - nPos);
    auto tok = std::make_unique<CToken>();
    tok->m_nPos = nPos;
    tok->m_nClass = 7;
    // Functions are looked up before variables, so a plain name equal to a function's name never
    // becomes a variable. ReadBangName() is the way round that: "!abs" is the variable "abs".
    if (const ExpFunctionEntry* fn = FindFunction(name))
    {
        tok->m_nKind = CToken::KindFunction;
        tok->m_nClass = 6;
        tok->m_pFunction = fn;
    }
    else
    {
        tok->m_nKind = CToken::KindVariable;
        tok->m_pVariable = FindOrAddVariable(name);
    }
    AddToken(std::move(tok));
    return end;
}

int CExpEval::ReadBangName(const char* pszText, int nPos)
{
    int end = nPos + 1; // past the '!'
    for (;;)
    {
        const unsigned char c = static_cast<unsigned char>(pszText[end]);
        if (c == '\0' || !(IsAsciiAlpha(c) || IsAsciiDigit(c) || c >= 128 || IsNameCharacter(static_cast<char>(c))))
            break;
        ++end;
    }
    // At least one name character must follow the '!'. The '!' is not stored with the name, so
    // "!x" and "x" are the same variable.
    if (end == nPos + 1)
        Fail(ErrBadNumber, 1929, nPos);
    if (end - nPos - 1 > MaxNameLength)
        FailText(ErrGrammar, kNameTooLong, nPos);
    auto tok = std::make_unique<CToken>();
    tok->m_nPos = nPos;
    tok->m_nKind = CToken::KindVariable;
    tok->m_nClass = 7;
    tok->m_pVariable = FindOrAddVariable(CString(pszText + nPos + 1, end - nPos - 1));
    AddToken(std::move(tok));
    return end;
}

bool CExpEval::ScanNumber(const char* pszText, int& nPos, double& dValue, int& nFailPos, bool& bOverflow) const
{
    // nPos and dValue change only on success. On failure nFailPos tells where the number broke
    // off, and bOverflow separates a whole part that is too large from text that is no number. A
    // digit must come first, so "0.5" is accepted and ".5" is not.
    bOverflow = false;
    int p = nPos;
    if (!IsAsciiDigit(static_cast<unsigned char>(pszText[p])))
    {
        nFailPos = p;
        return false;
    }
    std::int32_t whole = 0;
    while (IsAsciiDigit(static_cast<unsigned char>(pszText[p])))
    {
        const int d = pszText[p] - '0';
        // Tests before multiplying, so whole never overflows. For 2147483647 the last step
        // compares 214748364 with (INT32_MAX - 7) / 10 = 214748364 and goes on; with a final 8 the
        // limit drops to 214748363 and the number is refused.
        if (whole > (INT32_MAX - d) / 10)
        {
            bOverflow = true;
            nFailPos = nPos;
            return false;
        }
        whole = whole * 10 + d;
        ++p;
    }
    double value = whole;
    if (pszText[p] == '.')
    {
        ++p;
        if (!IsAsciiDigit(static_cast<unsigned char>(pszText[p])))
        {
            nFailPos = p;
            return false;
        }
        double scale = 1.0;
        while (IsAsciiDigit(static_cast<unsigned char>(pszText[p])))
        {
            scale *= 0.1;
            value += (pszText[p] - '0') * scale;
            ++p;
        }
    }
    if (pszText[p] == 'e' || pszText[p] == 'E')
    {
        ++p;
        bool negative = false;
        if (pszText[p] == '+' || pszText[p] == '-')
        {
            negative = pszText[p] == '-';
            ++p;
        }
        if (!IsAsciiDigit(static_cast<unsigned char>(pszText[p])))
        {
            nFailPos = p;
            return false;
        }
        int exponent = 0;
        while (IsAsciiDigit(static_cast<unsigned char>(pszText[p])))
        {
            // Further digits are still consumed but no longer counted, which keeps exponent within
            // int: the most it can reach is 99999 * 10 + 9 = 999999.
            if (exponent < kExponentCap)
                exponent = exponent * 10 + (pszText[p] - '0');
            ++p;
        }
        const double factor = negative ? 0.1 : 10.0;
        // Stopping at 0 or infinity keeps a huge exponent from costing many passes. "1e400"
        // therefore becomes infinity and is not an error.
        for (int i = 0; i < exponent && value != 0.0 && std::isfinite(value); ++i)
            value *= factor;
    }
    dValue = value;
    nPos = p;
    return true;
}

int CExpEval::ReadNumber(const char* pszText, int nPos)
{
    int p = nPos;
    int failPos = nPos;
    double value = 0.0;
    bool overflow = false;
    if (!ScanNumber(pszText, p, value, failPos, overflow))
    {
        if (overflow)
            FailText(ErrBadNumber, kNumberTooLarge, failPos);
        Fail(ErrBadNumber, 1929, failPos);
    }
    auto tok = std::make_unique<CToken>();
    tok->m_nPos = nPos;
    tok->m_nKind = CToken::KindNumber;
    tok->m_nClass = 7;
    tok->m_dValue = value;
    AddToken(std::move(tok));
    return p;
}

int CExpEval::ReadNumberOrName(const char* pszText, int nPos)
{
    int p = nPos;
    int failPos = nPos;
    double value = 0.0;
    bool overflow = false;
    // A failed scan falls back to a name: "2e" lacks exponent digits and becomes the variable
    // "2e". "3ab" scans as the number 3, and "ab" follows as a name, which ToPostfix() refuses as
    // a second operand in a row.
    if (ScanNumber(pszText, p, value, failPos, overflow))
        return ReadNumber(pszText, nPos);
    // A number that is too large is refused rather than taken as a name.
    if (overflow)
        FailText(ErrBadNumber, kNumberTooLarge, failPos);
    return ReadName(pszText, nPos);
}

int CExpEval::ReadComparison(const char* pszText, int nPos)
{
    char op[3] = {pszText[nPos], 0, 0};
    int end = nPos + 1;
    // The array keeps a zero after one or two characters, so the strcmp() tests work for "<" as
    // well as "<=". A single '=' or '!' matches no class and is refused.
    if (op[0] != '\0' && pszText[end] == '=')
        op[1] = pszText[end++];
    int cls = -1;
    if (!std::strcmp(op, "<=") || !std::strcmp(op, ">=") || !std::strcmp(op, "<") || !std::strcmp(op, ">"))
        cls = 13;
    else if (!std::strcmp(op, "==") || !std::strcmp(op, "!="))
        cls = 14;
    if (cls < 0)
        Fail(ErrUnexpectedOperand, 1932, nPos);
    auto tok = std::make_unique<CToken>();
    tok->m_nPos = nPos;
    tok->m_nKind = CToken::KindComparison;
    tok->m_nClass = cls;
    std::memcpy(tok->m_szOp, op, sizeof(op));
    AddToken(std::move(tok));
    return end;
}

int CExpEval::ReadLogicalOperator(const char* pszText, int nPos)
{
    char op[3] = {pszText[nPos], 0, 0};
    // The second character is read only when the first is not the terminator, which keeps the
    // access inside the text. A single '&' or '|' is refused.
    if (op[0] != '\0')
        op[1] = pszText[nPos + 1];
    int cls = -1;
    if (!std::strcmp(op, "&&"))
        cls = 11;
    else if (!std::strcmp(op, "||"))
        cls = 12;
    if (cls < 0)
        Fail(ErrUnexpectedOperand, 1931, nPos);
    auto tok = std::make_unique<CToken>();
    tok->m_nPos = nPos;
    tok->m_nKind = CToken::KindLogical;
    tok->m_nClass = cls;
    std::memcpy(tok->m_szOp, op, sizeof(op));
    AddToken(std::move(tok));
    return nPos + 2;
}

int CExpEval::ReadNot(const char* pszText, int nPos)
{
    auto tok = std::make_unique<CToken>();
    tok->m_nPos = nPos;
    tok->m_nKind = CToken::KindNot;
    tok->m_nClass = 15;
    tok->m_szOp[0] = '!';
    AddToken(std::move(tok));
    return nPos + 1;
}

void CExpEval::FixUnarySigns()
{
    std::vector<std::unique_ptr<CToken>> fixed;
    fixed.reserve(m_tokens.size());
    for (auto& tok : m_tokens)
    {
        if (tok->m_nKind == CToken::KindOperator && (tok->m_szOp[0] == '+' || tok->m_szOp[0] == '-'))
        {
            const CToken* prev = fixed.empty() ? nullptr : fixed.back().get();
            // A sign is unary at the start, after '(' and after '^', so "2^-1" works. In "2*-3"
            // the minus stays a binary operator and ToPostfix() reports a missing operand. Looking
            // at the fixed list rather than the original tokens lets "+-2" work: the plus is gone
            // by the time the minus is judged.
            const bool sign = !prev || (prev->m_nKind == CToken::KindParenthesis && prev->m_szOp[0] == '(') ||
                              (prev->m_nKind == CToken::KindOperator && prev->m_szOp[0] == '^');
            if (sign)
            {
                if (tok->m_szOp[0] == '+')
                    continue; // a plus sign is dropped
                tok->m_nKind = CToken::KindUnaryMinus;
                tok->m_nClass = 5;
            }
        }
        fixed.push_back(std::move(tok));
    }
    m_tokens = std::move(fixed);
}

void CExpEval::FinishTokens(int nTextLength)
{
    // Signs are settled before the end token is appended, so "+" alone leaves just that token and
    // counts as an empty expression.
    FixUnarySigns();
    auto end = std::make_unique<CToken>();
    end->m_nPos = nTextLength;
    end->m_nKind = CToken::KindEnd;
    end->m_nClass = 10;
    AddToken(std::move(end));
}

void CExpEval::AddToken(std::unique_ptr<CToken> pToken)
{
    // The limit applies while reading, so plus signs that FixUnarySigns() drops later have counted
    // too, and the end token needs a place as well.
    if (m_tokens.size() >= static_cast<size_t>(MaxTokens))
        FailText(ErrGrammar, kTooManyTokens, pToken->m_nPos);
    m_tokens.push_back(std::move(pToken));
}

bool CExpEval::NamesEqual(const char* a, const char* b, bool bCaseSensitive) const
{
    return bCaseSensitive ? std::strcmp(a, b) == 0 : CString(a).CompareNoCase(b) == 0;
}

CExpVariable* CExpEval::FindOrAddVariable(const char* pszName)
{
    // Repeated names share one object, so setting a value once reaches each place that uses the
    // variable. The objects are held by pointer and keep their address while the vector grows,
    // which the tokens depend on.
    for (auto& v : m_variables)
        if (NamesEqual(v->m_strName, pszName, m_bVariableNamesCaseSensitive))
            return v.get();
    if (m_variables.size() >= static_cast<size_t>(MaxVariables))
        FailText(ErrGrammar, kTooManyVariables, -1);
    auto v = std::make_unique<CExpVariable>();
    v->m_strName = pszName;
    m_variables.push_back(std::move(v));
    return m_variables.back().get();
}

const ExpFunctionEntry* CExpEval::FindFunction(const char* pszName)
{
    // The table is fetched at the first lookup and then kept. Function tokens point to its
    // entries, so it must stay in place as long as the evaluator is used. A null table counts as
    // empty.
    if (!m_bFunctionsFetched)
    {
        m_pFunctions = nullptr;
        m_nFunctions = 0;
        GetFunctionTable(m_pFunctions, m_nFunctions);
        if (!m_pFunctions)
            m_nFunctions = 0;
        m_bFunctionsFetched = true;
    }
    for (int i = 0; i < m_nFunctions; ++i)
        if (m_pFunctions[i].pszName && NamesEqual(m_pFunctions[i].pszName, pszName, m_bFunctionNamesCaseSensitive))
            return &m_pFunctions[i];
    return nullptr;
}

CExpVariable* CExpEval::SetVariableValue(const char* pszName, double dValue)
{
    // Compiles on demand, because variables exist only after tokenizing. Null comes back if that
    // fails or the expression does not use the name; no variable is added here.
    if (!m_bCompiled)
    {
        int nOut = 0;
        if (!Compile(nOut))
            return nullptr;
    }
    if (!pszName)
        return nullptr;
    if (*pszName == '!')
        ++pszName;
    if (!*pszName)
        return nullptr;
    for (auto& v : m_variables)
    {
        if (NamesEqual(v->m_strName, pszName, m_bVariableNamesCaseSensitive))
        {
            v->m_dValue = dValue;
            return v.get();
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Infix to postfix

void CExpEval::ToPostfix()
{
    const int textLength = static_cast<int>(std::strlen(GetExpression()));
    if (m_tokens.size() <= 1) // only the end token
        Fail(ErrEmpty, 1926, -1);

    // 1. Operators and operands must alternate.
    bool operandExpected = true;
    // The two flags are not opposites: at the start an operand is expected and none has been seen.
    // Parentheses, functions and unary minus change neither, so "2(3)" is refused at the 3, as an
    // operand directly after another one.
    bool afterOperand = false;
    for (const auto& tok : m_tokens)
    {
        switch (tok->m_nKind)
        {
        case CToken::KindOperator:
        case CToken::KindLogical:
        case CToken::KindComparison:
            if (operandExpected)
                Fail(ErrOperandExpected, 1933, tok->m_nPos);
            operandExpected = true;
            afterOperand = false;
            break;
        case CToken::KindNumber:
        case CToken::KindVariable:
            if (afterOperand)
                Fail(ErrUnexpectedOperand, 1933, tok->m_nPos);
            afterOperand = true;
            operandExpected = false;
            break;
        case CToken::KindNot:
            if (afterOperand)
                Fail(ErrUnexpectedOperand, 1933, tok->m_nPos);
            operandExpected = true;
            afterOperand = false;
            break;
        default: break;
        }
    }

    // 2. A function name is followed by '('.
    for (size_t i = 0; i + 1 < m_tokens.size(); ++i)
    {
        if (m_tokens[i]->m_nKind != CToken::KindFunction)
            continue;
        const CToken& next = *m_tokens[i + 1];
        if (!(next.m_nKind == CToken::KindParenthesis && next.m_szOp[0] == '('))
            Fail(ErrFunctionParen, 1934, next.m_nPos);
    }

    // 3. The expression does not end with an operator, '(' or a function.
    const CToken& last = *m_tokens[m_tokens.size() - 2];
    if (last.m_nKind == CToken::KindOperator || last.m_nKind == CToken::KindUnaryMinus ||
        last.m_nKind == CToken::KindFunction || (last.m_nKind == CToken::KindParenthesis && last.m_szOp[0] == '('))
        Fail(ErrGrammar, 1935, textLength);

    // Reorder with the operator stack.
    CToken bottom; // class 10
    // The sentinel has the end token's class, so the stack always has a top to compare with. No
    // row of kPrecedence reduces on column 10, so this local object never gets into m_postfix.
    std::vector<CToken*> stack{&bottom};
    size_t i = 0;
    while (i < m_tokens.size())
    {
        CToken* cur = m_tokens[i].get();
        CToken* top = stack.back();
        // For "1+2*3" the '*' is shifted over '+', and the end token reduces '*' before '+',
        // giving 1 2 3 * +. '+' meeting '+' reduces, so equal operators group from the left; '^'
        // over '^' shifts, so 2^3^2 is 2^9 = 512. Unary minus is reduced before '^', so -2^2 is 4.
        // An unmatched ')' meets the bottom and gives E.
        switch (kPrecedence[cur->m_nClass][top->m_nClass])
        {
        case 'S':
            stack.push_back(cur);
            ++i;
            break;
        case 'R':
            // A reduction does not advance i, so the same token is then compared with the new top
            // until it is shifted, matched or accepted.
            m_postfix.push_back(top);
            stack.pop_back();
            break;
        case 'M':
            // Both parentheses disappear here. A function name below the '(' becomes the top again
            // and is reduced by the next token, after its argument.
            stack.pop_back();
            ++i;
            break;
        case 'A': m_bCompiled = true; return;
        default: m_postfix.clear(); Fail(ErrGrammar, 1927, cur->m_nPos);
        }
    }
    m_postfix.clear();
    Fail(ErrGrammar, 1927, textLength);
}

// ---------------------------------------------------------------------------
// Evaluation

int CExpEval::Evaluate(double& dResult)
{
    // Returns without touching the error text or position, which still describe the last failure
    // recorded.
    if (!m_bCompiled)
        return ErrNotCompiled;
    // The text's length, for the position of an error.
    auto textLength = [this] { return static_cast<int>(std::strlen(GetExpression())); };
    // One stack a thread, kept between evaluations (an evaluation calls no
    // other: the functions are plain ones).
    thread_local std::vector<double> stack;
    stack.clear();
    stack.reserve(m_postfix.size());
    try
    {
        for (const CToken* tok : m_postfix)
        {
            const int nNeeded = (tok->m_nKind == CToken::KindOperator || tok->m_nKind == CToken::KindLogical ||
                                 tok->m_nKind == CToken::KindComparison)
                                    ? 2
                                : (tok->m_nKind == CToken::KindUnaryMinus || tok->m_nKind == CToken::KindFunction ||
                                   tok->m_nKind == CToken::KindNot)
                                    ? 1
                                    : 0;
            // Checking the operand count first makes the back() and pop_back() calls below valid.
            // For two operands the right one is popped and the left one stays on top, to be
            // overwritten with the result: "5-2" has right = 2 and leaves 3.
            if (stack.size() < static_cast<size_t>(nNeeded))
                Fail(ErrGrammar, 1933, tok->m_nPos);
            double right = 0.0;
            if (nNeeded == 2)
            {
                right = stack.back();
                stack.pop_back();
            }
            switch (tok->m_nKind)
            {
            case CToken::KindVariable: stack.push_back(tok->m_pVariable->m_dValue); break;
            case CToken::KindNumber: stack.push_back(tok->m_dValue); break;
            case CToken::KindOperator:
            {
                double& left = stack.back();
                switch (tok->m_szOp[0])
                {
                case '+': left = left + right; break;
                case '-': left = left - right; break;
                case '*': left = left * right; break;
                case '/':
                    if (right == 0.0)
                        Fail(ErrArithmetic, 1937, tok->m_nPos);
                    left = left / right;
                    break;
                case '^':
                    // A negative base is allowed only with a whole exponent: (-2)^3 is -8, while
                    // (-8)^0.5 is an error. Writing the test as !(left >= 0.0) includes a NaN base
                    // too.
                    if (!(left >= 0.0) && std::fmod(right, 1.0) != 0.0)
                        Fail(ErrArithmetic, 1936, tok->m_nPos);
                    left = std::pow(left, right);
                    break;
                default: left = 1e30; break;
                }
                break;
            }
            case CToken::KindUnaryMinus: stack.back() = -stack.back(); break;
            case CToken::KindFunction:
            {
                const double v = tok->m_pFunction->pfn(stack.back());
                if (std::isnan(v))
                    FailText(ErrArithmetic, kBadFunctionInput, tok->m_nPos);
                stack.back() = v;
                break;
            }
            case CToken::KindNot: stack.back() = stack.back() == 0.0 ? 1.0 : 0.0; break;
            case CToken::KindLogical:
            {
                // Both sides have already been computed, so there is no short circuit: with b = 0
                // the division in the logical AND of b and 1/b still raises the division error.
                const bool l = stack.back() != 0.0;
                const bool r = right != 0.0;
                if (!std::strcmp(tok->m_szOp, "&&"))
                    stack.back() = (l && r) ? 1.0 : 0.0;
                else if (!std::strcmp(tok->m_szOp, "||"))
                    stack.back() = (l || r) ? 1.0 : 0.0;
                else
                    Fail(ErrGrammar, 1938, tok->m_nPos);
                break;
            }
            case CToken::KindComparison:
            {
                const double l = stack.back();
                const char* op = tok->m_szOp;
                bool result = false;
                if (!std::strcmp(op, "<="))
                    result = l <= right;
                else if (!std::strcmp(op, ">="))
                    result = l >= right;
                else if (!std::strcmp(op, "<"))
                    result = l < right;
                else if (!std::strcmp(op, ">"))
                    result = l > right;
                else if (!std::strcmp(op, "=="))
                    result = l == right;
                else if (!std::strcmp(op, "!="))
                    result = l != right;
                else
                    Fail(ErrGrammar, 1939, tok->m_nPos);
                stack.back() = result ? 1.0 : 0.0;
                break;
            }
            default: Fail(ErrBadTokenKind, 1940, -1);
            }
        }
        // A complete expression leaves exactly one value. Until this point dResult is untouched,
        // so the failures above keep the caller's old value.
        if (stack.size() > 1)
            Fail(ErrGrammar, 1942, textLength());
        if (stack.empty())
            Fail(ErrGrammar, 1933, textLength());
        dResult = stack.back();
        // Infinite values are allowed along the way, so NaN can still arise here, for example from
        // 1e400-1e400. In this case dResult has already been set to NaN, and the returned code is
        // what marks the failure.
        if (std::isnan(dResult))
        {
            m_strError = LoadSharedResString(1943);
            m_nErrorPos = textLength();
            return ErrArithmetic;
        }
        return ErrNone;
    }
    catch (ErrorCode code)
    {
        return code;
    }
    catch (...)
    {
        m_strError = LoadSharedResString(1927);
        m_nErrorPos = -1;
        return ErrGrammar;
    }
}
