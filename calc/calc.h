#pragma once
// The expression evaluator: CALC runs program texts such as "y=sin(x)" or "a=2;y=a*x^2"
// against its variable store CALC_VAR. Every value between two steps is a number text with
// 15 significant digits. Failures never throw: they leave a code 1..16 in `error` (texts in
// calcErrorTexts) and, for CALC, the index in the space-free text in `errorPosition`.
// Texts are Windows-1250 bytes.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

// Number text: rounded to 15 significant digits, full stop, fixed notation for magnitudes
// from 0.0001 up to below 1E15, else "1.5E-7" form (no "+", no leading exponent zeros);
// trailing fraction zeros dropped; zero is "0". Non-finite values give "+INF", "-INF",
// "+NAN" or "-NAN" (which read back as 0); the evaluator never produces them itself.
std::string NumberToText(double v);

// The longest leading decimal number of the text, 0 when there is none (1,5 reads as 1).
double TextToNumber(std::string_view text);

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

// Evaluation state of one nesting level.
struct CALC_LEVEL {
    static constexpr int OperatorCapacity = 80;
    static constexpr int OperandRows = OperatorCapacity + 2;

    int opCount = 0;              // entries on the operator stack
    bool afterOperator = false;   // an operator other than ")" waits for its operand
    bool unaryAllowed = true;     // a "-" read now is a unary minus
    int depth = 0;                // brackets open
    bool bracketAllowed = false;  // the last token was a function name or "("
    uint8_t opCode[OperatorCapacity] = {};
    uint8_t opPriority[OperatorCapacity] = {};
    // Row i is the left operand of operator entry i, row i+1 its right operand.
    std::string operands[OperandRows];
    int rowsUsed = 0;             // rows below this may hold text; the rest are empty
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
    int functionPriority = 255;      // priority of function entries
    // Host functions behind use1, use2, use3; empty slots fail with code 15. A function may
    // call Run or Evaluate on this same CALC (it runs one level higher) and signals failure
    // by leaving `error` non-zero, as a failed nested Run does by itself.
    UserFunction userFunctions[UserFunctionCount];
    int error = 0;                   // code of the last failure, 0 = none
    int errorPosition = 0;           // index in the space-free text of the last failure
    CALC_VAR variables;

    CALC();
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

    // The pieces of Evaluate, on the state of the current level.

    // Reads a number literal at position (advanced behind it): its normalised number text.
    // Code 5 when no number starts there, code 3 for a bad exponent (no digit, more than
    // three digits, above 307) or a value beyond the double range.
    std::string ReadNumber(std::string_view text, size_t& position);
    // Reads a name (a letter or "_", then letters, digits and "_") at position (advanced);
    // code 4 and the empty text when no letter stands there.
    std::string ReadIdentifier(std::string_view text, size_t& position);
    // Function number 1..23 of a name, 0 when it is none. "sqrt" is another name of "sqr"
    // (number 12).
    static int FindFunction(std::string_view name);
    // Puts an operand into the row of the next operator; code 6 when 80 operators are stacked.
    void PushOperand(std::string_view text);
    // Stacks an operator entry; code 7 when 80 are stacked.
    void PushOperator(int code, int priority);
    // Code and priority of an operator token (see OperatorToken); a ")" closes a bracket
    // level, code 10 when none is open.
    void OperatorCode(int token, int& code, int& priority);
    // Reduces the stacked entries that bind at least as strongly, then stacks the operator.
    void ApplyOperator(int token);
    // Applies an operation code to two operand texts: the result text, empty on failure.
    std::string Compute(int code, const std::string& left, const std::string& right);
    // L to the power R; code 9 (and 0) for 0 to a negative power or a negative base with a
    // fractional exponent.
    double Power(double left, double right);
    // The text without its space characters (tabs stay).
    static std::string RemoveSpaces(std::string_view text);
    // A pseudo-random integer 0 <= value < n from the program's generator; 0 when n <= 0.
    static int64_t RandomBelow(int64_t n);

    // Operator tokens for OperatorCode and ApplyOperator: a one-character operator is its
    // byte value, the end of the expression is 0, and the two-character operators are these.
    static constexpr int TokenEnd = 0;
    static constexpr int TokenLessEqual = '<' * 256 + '=';
    static constexpr int TokenGreaterEqual = '>' * 256 + '=';
    static constexpr int TokenNotEqual = '<' * 256 + '>';

private:
    CALC_LEVEL& Current() {
        std::unique_ptr<CALC_LEVEL>& state = levels[level];
        if (!state) state = std::make_unique<CALC_LEVEL>();
        return *state;
    }
    std::unique_ptr<CALC_LEVEL> levels[LevelCount];
    // Evaluate on a space-free text; the result is row 0 of the current level.
    bool EvaluateSpaceFree(std::string_view text);
    // ReadNumber into a buffer of NumberTextCapacity bytes: its length, -1 on failure.
    int ScanNumber(std::string_view text, size_t& position, char* out);
    std::string_view ScanIdentifier(std::string_view text, size_t& position);
    // Compute into a buffer of ResultCapacity bytes: the length, -1 on failure.
    int ComputeText(int code, std::string_view left, std::string_view right, char* out);
    bool CallUserFunction(int slot, double argument, double& result);
    static constexpr size_t ResultCapacity = 64;
};
