/*
 * Checks the expression evaluator from text to value: error codes, messages, error positions,
 * variables and size limits. One subclass supplies the standard functions, and a second builds on
 * it with a tokenizer that also reads conditions. Table-driven tests send each text through a
 * helper that compiles it, evaluates it only if that succeeded, and returns codes, value and
 * message together. The variable and position tests drive an evaluator directly, because there the
 * order of setting the expression, compiling, assigning variables and evaluating matters.
 */
#include "util/ExpEval.h"
#include "util/SharedResString.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
// A formula evaluator with the five standard functions.
class FormulaEval : public CExpEval
{
public:
    // Both results go out by reference: the call returns the table and fills in the count.
    void GetFunctionTable(const ExpFunctionEntry*& pTable, int& nCount) override
    {
        pTable = GetStandardFunctionTable(nCount);
    }
};

// A condition evaluator whose tokenizer adds comparison, logical and not.
class ConditionEval : public FormulaEval
{
protected:
    // Each reader returns the position after its token, and blanks are skipped before the next
    // one. The end position goes to FinishTokens, which closes the token list.
    void Tokenize(const char* pszText) override
    {
        int pos = SkipBlanks(pszText, 0);
        while (pszText[pos])
        {
            const char c = pszText[pos];
            // "!=" has to be kept from ReadNot: in "2 != 2" the next character is '=', so the text
            // falls through to the comparison branch, while "!0" is read as a not.
            if (c == '!' && pszText[pos + 1] != '=')
                pos = ReadNot(pszText, pos);
            else if (IsComparisonStart(c))
                pos = ReadComparison(pszText, pos);
            else if (IsLogicalStart(c))
                pos = ReadLogicalOperator(pszText, pos);
            else
                pos = ReadBaseToken(pszText, pos);
            pos = SkipBlanks(pszText, pos);
        }
        FinishTokens(pos);
    }
};

// The value and the evaluation code keep their zeros when compiling fails, since Evaluate is then
// not called.
struct Outcome
{
    int nCompile = 0;  // code of CompileWithCode
    int nEvaluate = 0; // code of Evaluate (when compiled)
    double dValue = 0;
    CString strMessage;
};

// The evaluator type picks the functions and the tokenizer. A new evaluator for each call keeps
// variables and errors of one text out of the next.
template <class Eval>
Outcome Compute(const char* text)
{
    Eval e;
    e.SetExpression(text);
    Outcome o;
    int pos = 0;
    o.nCompile = e.CompileWithCode(pos);
    if (o.nCompile == 0)
        o.nEvaluate = e.Evaluate(o.dValue);
    o.strMessage = e.GetErrorMessage();
    return o;
}

// The value is compared only when both codes are 0; in failing rows it is just a filler.
struct Case
{
    const char* text;
    int nCompile;
    int nEvaluate;
    double dValue;
    int nMessage; // shared message id, 0 for none checked
};
} // namespace

TEST(ExpEval, PrecedenceAndErrorCodes)
{
    // Powers group from the right, 2^(3^2) = 512, while minus and division group from the left,
    // (8-3)-2 = 3. A leading minus binds tighter than the power, so "-2^2" is (-2)^2 = 4. A sign
    // may follow '^' or "(" but not '*' or another minus, hence code 8 for "2*-1". A negative base
    // takes a whole exponent, (-8)^3 = -512, but a fractional one fails in evaluation with code 3.
    const Case cases[] = {
        {"1e0", 0, 0, 1, 0},        {"2.5e0", 0, 0, 2.5, 0},
        {"2.5e2", 0, 0, 250, 0},    {"3e-1", 0, 0, 3 * 0.1, 0},
        {"2^3^2", 0, 0, 512, 0},    {"-2^2", 0, 0, 4, 0},
        {"2^-1", 0, 0, 0.5, 0},     {"-(-3)", 0, 0, 3, 0},
        {"+4", 0, 0, 4, 0},         {"1+2*3", 0, 0, 7, 0},
        {"8-3-2", 0, 0, 3, 0},      {"8/4/2", 0, 0, 1, 0},
        {"2*(3+4)", 0, 0, 14, 0},   {"sqrt(4)+abs(-3)", 0, 0, 5, 0},
        {"exp(ln(2))", 0, 0, 2, 0}, {"lg(1000)", 0, 0, 3, 0},
        {"2*-1", 8, 0, 0, 1933},    {"2--3", 8, 0, 0, 1933},
        {"*3", 8, 0, 0, 1933},      {"a b", 9, 0, 0, 1933},
        {"(a)(b)", 9, 0, 0, 1933},  {"a (b)", 9, 0, 0, 1933},
        {"2x", 9, 0, 0, 1933},      {"sqrt 4", 10, 0, 0, 1934},
        {"1+", 5, 0, 0, 1935},      {"sqrt", 10, 0, 0, 1934}, // the function check comes first
        {"(1+2", 5, 0, 0, 1927},    {"1+2)", 5, 0, 0, 1927},
        {"a()", 5, 0, 0, 1927},     {".5", 2, 0, 0, 1929},
        {"5.", 2, 0, 0, 1929},      {"1e+", 5, 0, 0, 1935}, // "1e" is a variable name, then a plus sign
        {"!", 2, 0, 0, 1929},       {"1=2", 1, 0, 0, 1928},
        {"", 11, 0, 0, 1926},       {"   ", 11, 0, 0, 1926},
        {"1/0", 0, 3, 0, 1937},     {"(-8)^(1/3)", 0, 3, 0, 1936},
        {"(-8)^3", 0, 0, -512, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        const Outcome o = Compute<FormulaEval>(c.text);
        EXPECT_EQ(o.nCompile, c.nCompile);
        EXPECT_EQ(o.nEvaluate, c.nEvaluate);
        if (c.nCompile == 0 && c.nEvaluate == 0)
        {
            // Allows for rounding in rows such as exp(ln(2)).
            EXPECT_DOUBLE_EQ(o.dValue, c.dValue);
        }
        if (c.nMessage)
        {
            EXPECT_EQ(o.strMessage, LoadSharedResString(c.nMessage));
        }
    }
}

TEST(ExpEval, FunctionWithoutNumberAndNaNResult)
{
    Outcome o = Compute<FormulaEval>("sqrt(-1)");
    // The text compiles; the bad argument is noticed only when the root is computed.
    EXPECT_EQ(o.nEvaluate, 3);
    EXPECT_EQ(o.strMessage, "Error: Bad input value to function.");

    // Without functions "sqrt" is a variable name.
    class Plain : public CExpEval
    {
    public:
        void GetFunctionTable(const ExpFunctionEntry*& t, int& n) override
        {
            t = nullptr;
            n = 0;
        }
    };
    o = Compute<Plain>("sqrt(4)");
    EXPECT_EQ(o.nCompile, 9); // a variable, "(", then an operand after an operand
}

TEST(ExpEval, VariablesAndCaseRule)
{
    // Names are case-sensitive, so "x" and "X" are two variables and the count is 3.
    FormulaEval e;
    e.SetExpression("x+y+X");
    double v = -1;
    EXPECT_EQ(e.Evaluate(v), 7);                    // not compiled yet
    ASSERT_NE(e.SetVariableValue("x", 2), nullptr); // compiles on the way
    ASSERT_EQ(e.GetVariableCount(), 3);
    // The '!' is not part of the name: this sets "y", and the count stays at 3.
    EXPECT_NE(e.SetVariableValue("!y", 3), nullptr);
    EXPECT_EQ(e.SetVariableValue("z", 1), nullptr); // never created
    EXPECT_EQ(e.SetVariableValue("", 1), nullptr);
    EXPECT_EQ(e.GetVariableCount(), 3);
    ASSERT_EQ(e.Evaluate(v), 0);
    // X has not been set and counts as 0: 2 + 3 + 0.
    EXPECT_EQ(v, 5);
    e.SetVariableValue("X", 10);
    ASSERT_EQ(e.Evaluate(v), 0);
    // A new value takes effect without compiling again: 2 + 3 + 10.
    EXPECT_EQ(v, 15);

    // A '!' name makes a variable even of a function name or a digit start.
    e.SetExpression("!sqrt + !2a");
    int out = -1;
    ASSERT_TRUE(e.Compile(out));
    EXPECT_EQ(out, 0);
    EXPECT_NE(e.SetVariableValue("sqrt", 1), nullptr);
    EXPECT_NE(e.SetVariableValue("2a", 2), nullptr);
    ASSERT_EQ(e.Evaluate(v), 0);
    EXPECT_EQ(v, 3);

    // Compiling again forgets the values.
    ASSERT_TRUE(e.Compile(out));
    ASSERT_EQ(e.Evaluate(v), 0);
    EXPECT_EQ(v, 0);

    e.SetExpression("1+");
    // The compile made on the way fails, so no variable is returned.
    EXPECT_EQ(e.SetVariableValue("a", 1), nullptr);
    EXPECT_FALSE(e.IsCompiled());
}

TEST(ExpEval, ConditionOperators)
{
    // Not covers a power but ends before a plus: "!2^0" is !(2^0) = 0, and "!1+5" is (!1)+5 = 5. A
    // single '&' or '=' is refused with a message of its own. "1 <" compiles and fails only in
    // Evaluate with code 5, unlike "1+" in the formula table, which already fails to compile.
    const Case cases[] = {
        {"1 < 2 && 3 >= 3", 0, 0, 1, 0},
        {"1 == 2 || 2 != 2", 0, 0, 0, 0},
        {"1+1 == 2", 0, 0, 1, 0},
        {"1 || 1 && 0", 0, 0, 1, 0}, // "&&" binds tighter than "||"
        {"!0", 0, 0, 1, 0},
        {"!2^0", 0, 0, 0, 0}, // not applies to the power
        {"!1+5", 0, 0, 5, 0}, // not applies up to the '+'
        {"1 & 2", 9, 0, 0, 1931},
        {"1 = 2", 9, 0, 0, 1932},
        {"a !b", 9, 0, 0, 1933},
        {"1 <", 0, 5, 0, 1933},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        const Outcome o = Compute<ConditionEval>(c.text);
        EXPECT_EQ(o.nCompile, c.nCompile);
        EXPECT_EQ(o.nEvaluate, c.nEvaluate);
        if (c.nCompile == 0 && c.nEvaluate == 0)
        {
            EXPECT_EQ(o.dValue, c.dValue);
        }
        if (c.nMessage)
        {
            EXPECT_EQ(o.strMessage, LoadSharedResString(c.nMessage));
        }
    }
}

TEST(ExpEval, Limits)
{
    // 250 operands and 249 operators plus the end token fit exactly.
    std::string text = "1";
    // The loop brings the text to 499 tokens, and the end token makes 500.
    for (int i = 1; i < 250; ++i)
        text += "+1";
    Outcome o = Compute<FormulaEval>(text.c_str());
    EXPECT_EQ(o.nCompile, 0);
    EXPECT_EQ(o.dValue, 250);
    // One more operand and operator do not.
    text += "+1";
    o = Compute<FormulaEval>(text.c_str());
    EXPECT_EQ(o.nCompile, 5);
    EXPECT_FALSE(o.strMessage.IsEmpty());

    // Variables.
    std::string vars = "v0";
    for (int i = 1; i <= 500; ++i)
        vars += "+v" + std::to_string(i);
    // The 501 names and 500 plus signs are past the 500-token limit as well.
    EXPECT_EQ(Compute<FormulaEval>(vars.c_str()).nCompile, 5);

    // Names and numbers.
    EXPECT_EQ(Compute<FormulaEval>(std::string(259, 'n').c_str()).nCompile, 0);
    // The longest accepted name has 259 characters.
    EXPECT_EQ(Compute<FormulaEval>(std::string(260, 'n').c_str()).nCompile, 5);
    o = Compute<FormulaEval>("2147483647");
    EXPECT_EQ(o.nCompile, 0);
    EXPECT_EQ(o.dValue, 2147483647.0);
    // Whole numbers stop at the largest signed 32-bit value; one more is a compile error.
    EXPECT_EQ(Compute<FormulaEval>("2147483648").nCompile, 2);
    o = Compute<FormulaEval>("1e999999999999");
    EXPECT_EQ(o.nCompile, 0);
    // An oversized exponent is no compile error; the value becomes infinite.
    EXPECT_TRUE(std::isinf(o.dValue));
}

TEST(ExpEval, ErrorPositions)
{
    // Positions count from 0. One evaluator serves all three texts, so a new expression must also
    // clear the error of the last.
    FormulaEval e;
    int pos = 0;
    e.SetExpression("1 + $x # 2"); // '$' and '#' are name characters
    EXPECT_EQ(e.CompileWithCode(pos), 9);
    // The '#' at 7 is an operand straight after the operand "$x".
    EXPECT_EQ(pos, 7);
    e.SetExpression("1 + = 2");
    EXPECT_EQ(e.CompileWithCode(pos), 1);
    EXPECT_EQ(pos, 4);
    e.SetExpression("(1+2");
    EXPECT_EQ(e.CompileWithCode(pos), 5);
    EXPECT_EQ(pos, 4); // the end token
}
