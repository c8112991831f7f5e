// Expression evaluator base: compiles an infix formula into a postfix token
// list and evaluates it on a stack of doubles. Subclasses supply the table of
// one-argument functions and may replace the tokenizer to add comparison,
// logical and not operators, which the evaluation already executes.
// Variables are created by name while the text is tokenized; the caller sets
// their values and evaluates as often as it likes without compiling again.
#pragma once

#include "platform/afx/Object.h"
#include "platform/afx/String.h"

#include <memory>
#include <vector>

// One entry of a subclass's function table.
struct ExpFunctionEntry
{
    const char* pszName;
    double (*pfn)(double);
};

// A variable of a compiled expression: its name and current value.
struct CExpVariable
{
    CString m_strName;
    double m_dValue = 0.0;
};

// One token of the infix array.
class CToken
{
public:
    enum Kind
    {
        KindVariable = 0,
        KindNumber = 1,
        KindOperator = 2, // one of "+-*/^"
        KindUnaryMinus = 3,
        KindParenthesis = 4, // '(' or ')'
        KindFunction = 5,
        KindNot = 7,
        KindLogical = 8,    // "&&" or "||"
        KindComparison = 9, // "<=", ">=", "<", ">", "==", "!="
        KindEnd = 10,
    };

    int m_nPos = 0; // offset of the token's first character in the text
    int m_nKind = KindEnd;
    int m_nClass = 10;                             // precedence class, the row/column of the reorder table
    double m_dValue = 0.0;                         // number
    CExpVariable* m_pVariable = nullptr;           // variable
    const ExpFunctionEntry* m_pFunction = nullptr; // function
    char m_szOp[3] = {0, 0, 0};                    // operator, parenthesis or not
};

class CExpEval : public CObject
{
    DECLARE_DYNAMIC(CExpEval)

public:
    enum ErrorCode
    {
        ErrNone = 0,
        ErrBadCharacter = 1,      // character that starts no token
        ErrBadNumber = 2,         // malformed number, or '!' without a name
        ErrArithmetic = 3,        // division by zero, bad power, no number
        ErrGrammar = 5,           // missing operand, unbalanced parentheses, ...
        ErrBadTokenKind = 6,      // token of a kind that cannot be evaluated
        ErrNotCompiled = 7,       // evaluation before a successful compilation
        ErrOperandExpected = 8,   // operator where an operand is expected
        ErrUnexpectedOperand = 9, // operand after an operand, unknown operator
        ErrFunctionParen = 10,    // function name not followed by '('
        ErrEmpty = 11,            // empty expression
    };

    enum
    {
        MaxTokens = 500, // end token included
        MaxVariables = 500,
        MaxNameLength = 259,
    };

    CExpEval();
    ~CExpEval() override;
    CExpEval(const CExpEval&) = delete;
    CExpEval& operator=(const CExpEval&) = delete;

    // Replaces the text with a copy; frees tokens and variables; not compiled.
    void SetExpression(const char* pszText);
    // The expression text; empty when none was set.
    const char* GetExpression() const { return m_pszExpression ? m_pszExpression.get() : ""; }

    // Compiles the text. nOut is set to 0. False on any error, with the
    // message and position kept.
    virtual bool Compile(int& nOut);
    // As Compile, answering the error code (0 on success) and its position.
    int CompileWithCode(int& nErrorPos);
    // Evaluates the compiled expression; answers an error code (0 success).
    virtual int Evaluate(double& dResult);
    // Supplies the table of one-argument functions (null and 0 for none).
    virtual void GetFunctionTable(const ExpFunctionEntry*& pTable, int& nCount) = 0;

    // Sets a variable's value, compiling first when not compiled. A leading
    // '!' of the name is ignored. Null when compiling fails, the name is
    // empty or there is no such variable (none is created).
    CExpVariable* SetVariableValue(const char* pszName, double dValue);

    bool IsCompiled() const { return m_bCompiled; }
    const CString& GetErrorMessage() const { return m_strError; }
    int GetErrorPosition() const { return m_nErrorPos; }
    int GetVariableCount() const { return static_cast<int>(m_variables.size()); }
    CExpVariable* GetVariable(int i) const;
    int GetTokenCount() const { return static_cast<int>(m_tokens.size()); }
    const CToken* GetToken(int i) const;
    // Number of tokens in evaluation order.
    int GetPostfixCount() const { return static_cast<int>(m_postfix.size()); }

    // The five functions of the formula subclasses: "sqrt", "abs", "ln",
    // "lg", "exp".
    static const ExpFunctionEntry* GetStandardFunctionTable(int& nCount);

    // Character classes of the tokenizer.
    static bool IsNameCharacter(char ch);
    static bool IsComparisonStart(char ch) { return ch == '=' || ch == '!' || ch == '<' || ch == '>'; }
    static bool IsLogicalStart(char ch) { return ch == '&' || ch == '|'; }

protected:
    // Builds the infix token array from the text. A subclass that adds
    // operators reads them with the readers below, uses ReadBaseToken for
    // everything else and ends with FinishTokens.
    virtual void Tokenize(const char* pszText);

    // The readers take the text and the position of the token's first
    // character and answer the position after the token. Errors are thrown
    // as ErrorCode after the message and position are stored.
    int ReadBaseToken(const char* pszText, int nPos);
    int ReadName(const char* pszText, int nPos);
    int ReadBangName(const char* pszText, int nPos);
    int ReadNumberOrName(const char* pszText, int nPos);
    int ReadNumber(const char* pszText, int nPos);
    int ReadComparison(const char* pszText, int nPos);
    int ReadLogicalOperator(const char* pszText, int nPos);
    int ReadNot(const char* pszText, int nPos);
    static int SkipBlanks(const char* pszText, int nPos);
    // Turns the signs into unary minus (or drops them) and appends the end
    // token at the text length.
    void FinishTokens(int nTextLength);
    void FixUnarySigns();

    CExpVariable* FindOrAddVariable(const char* pszName);
    const ExpFunctionEntry* FindFunction(const char* pszName);
    // Appends a token (taking ownership); at most MaxTokens fit.
    void AddToken(std::unique_ptr<CToken> pToken);

    // Stores the message and position and throws the code.
    [[noreturn]] void Fail(ErrorCode code, UINT nMessageId, int nPos);
    [[noreturn]] void FailText(ErrorCode code, const char* pszMessage, int nPos);

    bool m_bFunctionNamesCaseSensitive = true;
    bool m_bVariableNamesCaseSensitive = true;

private:
    void FreeCompiled();
    int CompileCode();
    void ToPostfix();
    bool NamesEqual(const char* a, const char* b, bool bCaseSensitive) const;
    // Reads a number at nPos; answers false with the failing position when
    // the syntax fails. Overflow of the integer part is reported separately.
    bool ScanNumber(const char* pszText, int& nPos, double& dValue, int& nFailPos, bool& bOverflow) const;

    std::unique_ptr<char[]> m_pszExpression;
    bool m_bCompiled = false;
    const ExpFunctionEntry* m_pFunctions = nullptr;
    int m_nFunctions = 0;
    bool m_bFunctionsFetched = false;
    std::vector<std::unique_ptr<CToken>> m_tokens;
    std::vector<std::unique_ptr<CExpVariable>> m_variables;
    std::vector<CToken*> m_postfix; // refers to m_tokens
    int m_nErrorPos = -1;
    CString m_strError;
};
