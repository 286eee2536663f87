#pragma once
// The expression evaluator: CALC runs program texts such as "y=sin(x)" or "a=2;y=a*x^2"
// against its variable store CALC_VAR. Every value between two steps is a number text with
// 15 significant digits. Failures never throw: they leave a code 1..16 in `error` (texts in
// calcErrorTexts) and, for CALC, the index in the space-free text in `errorPosition`.
// Texts are Windows-1250 bytes.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "calc/number_text.h"

// Error codes of the evaluator and its store.
enum CalcErrorCode : int {
    CalcOk = 0,
    CalcSyntaxError = 1,
    CalcBadNumber = 3,
    CalcNotALetter = 4,
    CalcNotANumberStart = 5,
    CalcOperandOverflow = 6,
    CalcOperatorOverflow = 7,
    CalcDivisionByZero = 8,
    CalcNumericError = 9,
    CalcTooFewOpeningBrackets = 10,
    CalcUnknownIdentifier = 11,
    CalcVariableNotFound = 12,
    CalcMissingClosingBrackets = 13,
    CalcDoubleOperator = 14,
    CalcUndefinedUserFunction = 15,
    CalcTooDeep = 16,
};

// The message of each code 0..16, Windows-1250 (codes 0 and 2 have the empty text).
extern const std::array<std::string, 17> calcErrorTexts;
// The message of a code; the empty text for a code outside 0..16.
const std::string& CalcErrorText(int code);
// The same message as its Czech source text (UTF-8), which a window translates; nullptr for a
// code outside 0..16.
const char* CalcErrorPattern(int code);

// The variable store: named value texts, names case-sensitive, kept in creation order.
class CALC_VAR {
public:
    int error = 0;                       // 0, or 12 after GetValue of a missing name
    std::vector<std::string> nameList;   // entry i of valueList belongs to entry i here
    std::vector<std::string> valueList;

    // True when the name is stored.
    bool Exists(const std::string& name) const;
    // Index of the name, -1 when absent.
    int Find(const std::string& name) const;
    int FindName(std::string_view name) const;
    // The value text; the empty text and error 12 when absent (error 0 otherwise).
    std::string GetValue(const std::string& name);
    // Creates the variable or overwrites its value (it keeps its place); error 0.
    void SetValue(const std::string& name, const std::string& value);
};

// The evaluator. Hosts keep one per filling of the data table, so variables persist from one
// Run to the next. Its 32 levels of 82 texts each are made as the nesting first reaches them:
// most programs use the first level only, and a filling starts a fresh evaluator.
class CALC {
public:
    static constexpr int LevelCount = 32;
    static constexpr int UserFunctionCount = 3;
    using UserFunction = std::function<double(double)>;

    int level = 0;                   // nesting level 0..31; raised during a user function
    // Host functions behind use1, use2, use3; empty slots fail with code 15. A function may
    // call Run or Evaluate on this same CALC (it runs one level higher) and signals failure
    // by leaving `error` non-zero, as a failed nested Run does by itself.
    UserFunction userFunctions[UserFunctionCount];
    int error = 0;                   // code of the last failure, 0 = none
    int errorPosition = 0;           // index in the space-free text of the last failure
    CALC_VAR variables;

    CALC();
    ~CALC();
    CALC(const CALC&) = delete;
    CALC& operator=(const CALC&) = delete;

    // Runs the statements of a program text (separated by ";"): an assignment name=expression
    // stores the value, an expression alone only computes it. Gives the value text of the
    // last statement; the empty text on failure, with error and errorPosition (counted in
    // the program text without its spaces) set. Statements before a failing one keep effect.
    std::string Run(const std::string& program);

    // One expression (reading stops at the first ";"). Gives its number text; the empty
    // text on failure with error and errorPosition set.
    std::string Evaluate(const std::string& expression);

private:
    // The operator and operand stacks of one nesting level (calc.cpp).
    struct Level;
    Level& Current();
    std::unique_ptr<Level> levels[LevelCount];

    // Evaluate on a space-free text; the result is row 0 of the current level.
    bool EvaluateSpaceFree(std::string_view text);
    // Puts an operand into the row of the next operator; code 6 when 80 operators are stacked.
    void PushOperand(std::string_view text);
    // Stacks an operator entry; code 7 when 80 are stacked.
    void PushOperator(int code, int priority);
    // Code and priority of an operator token (a one-character operator is its byte value, the
    // end of the expression 0, the two-character ones the Token constants of calc.cpp); a ")"
    // closes a bracket level, code 10 when none is open.
    void OperatorCode(int token, int& code, int& priority);
    // Reduces the stacked entries that bind at least as strongly, then stacks the operator.
    void ApplyOperator(int token);
    // Applies an operation code to two operand texts into a buffer of ResultCapacity bytes:
    // the length, -1 on failure.
    int ComputeText(int code, std::string_view left, std::string_view right, char* out);
    // L to the power R; code 9 (and 0) for 0 to a negative power or a negative base with a
    // fractional exponent.
    double Power(double left, double right);
    bool CallUserFunction(int slot, double argument, double& result);
    // The number text of a result into out: its length, or -1 and code 9 for a result that
    // would not read back as itself.
    int FiniteOrFail(double v, char* out);
    static constexpr size_t ResultCapacity = 64;
};
