/*
 * Evaluates arithmetic expressions held as text, with one operator stack and one set of operand
 * strings per nesting level. Run splits a program at its semicolons and stores assignments;
 * EvaluateSpaceFree scans one expression and pushes what it finds; ApplyOperator reduces pending
 * entries by priority through ComputeText, which reads operand texts as numbers and writes its
 * result as text again. The value ends up in operand row 0 of the current level. Failures travel
 * through the shared error member, which many of the methods reset on entry, so it has to be
 * checked before the next call.
 */
#include "calc/calc.h"

#include "calc/builtin_functions.h"
#include "calc/scanner.h"
#include "text/cp1250.h"
#include "text/message.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace {

// The messages by code, in their Czech source text (UTF-8).
const std::array<const char*, 17> calcErrorPatterns = {
    "",
    QT_TRANSLATE_NOOP("Messages", "Syntax error."),
    "",
    QT_TRANSLATE_NOOP("Messages", "Chyba v zápisu čísla."),
    QT_TRANSLATE_NOOP("Messages", "Slovo nezačíná písmenem."),
    QT_TRANSLATE_NOOP("Messages", "Číslo nezačíná číslicí nebo '.'."),
    QT_TRANSLATE_NOOP("Messages", "Přetečení numerického zásobníku."),
    QT_TRANSLATE_NOOP("Messages", "Přetečení operátorového zásobníku."),
    QT_TRANSLATE_NOOP("Messages", "Dělení nulou."),
    QT_TRANSLATE_NOOP("Messages", "Numerická chyba."),
    QT_TRANSLATE_NOOP("Messages", "Málo otevíracích závorek."),
    QT_TRANSLATE_NOOP("Messages", "Neznámý identifikátor."),
    QT_TRANSLATE_NOOP("Messages", "Proměnná nenalezena."),
    QT_TRANSLATE_NOOP("Messages", "Chybí uzavírací závorky."),
    QT_TRANSLATE_NOOP("Messages", "Dvojitý operátor."),
    QT_TRANSLATE_NOOP("Messages", "Funkce use# není definovaná."),
    QT_TRANSLATE_NOOP("Messages", "Příliš mnoho vnoření."),
};

} // namespace

// Converted once at start-up, so CalcErrorText can hand out references instead of new strings.
const std::array<std::string, 17> calcErrorTexts = [] {
    std::array<std::string, 17> texts;
    for (size_t i = 0; i < texts.size(); ++i) texts[i] = Win1250(calcErrorPatterns[i]);
    return texts;
}();

// Gives the unconverted UTF-8 source text, the key for a translation, or nullptr for a code
// outside the table.
const char* CalcErrorPattern(int code) {
    return code >= 0 && code < static_cast<int>(calcErrorPatterns.size()) ? calcErrorPatterns[code]
                                                                          : nullptr;
}

// An unknown code yields a reference to a static empty string, which outlives the call.
const std::string& CalcErrorText(int code) {
    static const std::string none;
    return code >= 0 && code < static_cast<int>(calcErrorTexts.size()) ? calcErrorTexts[code] : none;
}

namespace {

// These codes share the operator stack with the function numbers 1..23, so they must stay clear of
// that range, and they must fit the byte in which Level stores them.
enum Operation : int {
    OpNotEqual = 226, OpRound = 227, OpRemainder = 228, OpNearest = 229, OpPercent = 230,
    OpOr = 231, OpAnd = 232, OpGreaterEqual = 233, OpLessEqual = 234, OpGreater = 235,
    OpLess = 236, OpEqual = 237, OpMax = 238, OpMin = 239, OpMinus = 240, OpPlus = 241,
    OpTimes = 242, OpDivide = 243, OpPower = 244, OpEnd = 245, OpBracket = 246, OpNegate = 247,
};

// A higher number binds tighter. Brackets take their depth as priority, which lies between
// PriorityEnd and PriorityRound: an operator inside a bracket cannot reduce past it, while the end
// of the text can.
enum Priority : int {
    PriorityEnd = 0,
    PriorityRound = 200,
    PriorityLogical = 248,
    PriorityComparison = 249,
    PriorityMinMax = 250,
    PriorityAdditive = 251,
    PriorityMultiplicative = 252,
    PriorityPower = 253,
    PriorityNegate = 254,
    PriorityFunction = 255,
};

// The fraction of the requested places is cut off, so 15.9 still counts as 15, and 16 is a numeric
// error.
constexpr int MaxRoundPlaces = 15;
// "¤" formats L in fixed notation only inside this range; outside it the digits of %f
// would be meaningless or endless.
constexpr double RoundFixedLimit = 1e15;
constexpr double RoundTinyLimit = 1e-15;

// Operator tokens for OperatorCode and ApplyOperator: a one-character operator is its byte
// value, the end of the expression is 0, and the two-character operators are these.
constexpr int TokenEnd = 0;
// The first character times 256 plus the second is larger than any byte value, so these tokens
// cannot collide with one-character operators: "<=" is 60 * 256 + 61 = 15421.
constexpr int TokenLessEqual = '<' * 256 + '=';
constexpr int TokenGreaterEqual = '>' * 256 + '=';
constexpr int TokenNotEqual = '<' * 256 + '>';

// What may follow a number or a variable: the end, ";" or an operator.
bool MayFollowOperand(std::string_view text, size_t i) {
    return i >= text.size() || text[i] == ';' || IsOperatorChar(text[i]);
}

} // namespace

// Evaluation state of one nesting level.
struct CALC::Level {
    static constexpr int OperatorCapacity = 80;
    // PushOperand clears two rows beyond the one it writes. The last row it accepts is 79, so row
    // 81 must exist.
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

// Both are defined here, after Level is complete, because the unique_ptr members need the full
// type to delete it.
CALC::CALC() = default;
CALC::~CALC() = default;

// A level's stacks are created at first use and then kept, so they still hold the previous
// evaluation until EvaluateSpaceFree resets them.
CALC::Level& CALC::Current() {
    std::unique_ptr<Level>& state = levels[level];
    if (!state) state = std::make_unique<Level>();
    return *state;
}

// The row is chosen by the number of pending operators: row 0 before the first one, otherwise the
// right operand of the top entry. In 2+3 the 2 goes to row 0, and after the plus is pushed the 3
// goes to row 1.
void CALC::PushOperand(std::string_view text) {
    error = CalcOk;
    Level& state = Current();
    int row = state.opCount;
    if (row >= Level::OperatorCapacity) {
        error = CalcOperandOverflow;
        return;
    }
    state.operands[row].assign(text);
    // A reduced entry leaves its old right operand in the next row; without clearing, a later
    // operator could read it as its own.
    state.operands[row + 1].clear();
    state.operands[row + 2].clear();
    state.rowsUsed = std::max(state.rowsUsed, row + 3);
    state.afterOperator = false;
}

// Touches the stack alone; the scanning flags are left to the caller, which sets them differently
// for functions, brackets and operators.
void CALC::PushOperator(int code, int priority) {
    error = CalcOk;
    Level& state = Current();
    if (state.opCount >= Level::OperatorCapacity) {
        error = CalcOperatorOverflow;
        return;
    }
    state.opCode[state.opCount] = static_cast<uint8_t>(code);
    state.opPriority[state.opCount] = static_cast<uint8_t>(priority);
    ++state.opCount;
}

// Translates a token into a stack code and a priority. For ")" it also lowers the bracket depth,
// so it must run once per token.
void CALC::OperatorCode(int token, int& code, int& priority) {
    error = CalcOk;
    errorPosition = 0;
    Level& state = Current();
    switch (token) {
    case '-':
        // The same character is a negation at the start of an expression or after "(", and a
        // subtraction once an operand has been read.
        if (state.unaryAllowed) code = OpNegate, priority = PriorityNegate;
        else code = OpMinus, priority = PriorityAdditive;
        break;
    case '^': code = OpPower, priority = PriorityPower; break;
    case '*': code = OpTimes, priority = PriorityMultiplicative; break;
    case '/': code = OpDivide, priority = PriorityMultiplicative; break;
    case '%': code = OpPercent, priority = PriorityMultiplicative; break;
    case '\\': code = OpRemainder, priority = PriorityMultiplicative; break;
    case '@': code = OpNearest, priority = PriorityMultiplicative; break;
    case '+': code = OpPlus, priority = PriorityAdditive; break;
    case '{': code = OpMin, priority = PriorityMinMax; break;
    case '}': code = OpMax, priority = PriorityMinMax; break;
    case '<': code = OpLess, priority = PriorityComparison; break;
    case '>': code = OpGreater, priority = PriorityComparison; break;
    case '=': code = OpEqual, priority = PriorityComparison; break;
    case TokenLessEqual: code = OpLessEqual, priority = PriorityComparison; break;
    case TokenGreaterEqual: code = OpGreaterEqual, priority = PriorityComparison; break;
    case TokenNotEqual: code = OpNotEqual, priority = PriorityComparison; break;
    case '&': code = OpAnd, priority = PriorityLogical; break;
    case '|': code = OpOr, priority = PriorityLogical; break;
    case CurrencySign: code = OpRound, priority = PriorityRound; break;
    case ')':
        // A closing bracket reduces down to the bracket entry of its own depth.
        code = OpBracket;
        // The priority is taken before the depth is lowered, so it equals the one its "(" was
        // pushed with.
        priority = state.depth & 0xFF;
        if (--state.depth < 0) error = CalcTooFewOpeningBrackets;
        break;
    case TokenEnd: code = OpEnd, priority = PriorityEnd; break;
    default:
        code = OpEnd, priority = PriorityEnd;
        error = CalcSyntaxError;
        break;
    }
}

// Computes the pending entries that bind at least as tightly as the new operator, then pushes that
// operator. For 2+3*4 the "*" (252) leaves the "+" (251) waiting; the end (0) then reduces 3*4 to
// 12 in row 1 and 2+12 to 14 in row 0.
void CALC::ApplyOperator(int token) {
    error = CalcOk;
    int code = 0, priority = 0;
    OperatorCode(token, code, priority);
    if (error) return;
    Level& state = Current();
    // A unary minus has no left operand, so there is nothing before it to reduce: a
    // function name in front of it (sin-1) applies to the negated term, not to an empty one.
    if (state.opCount == 0 || code == OpNegate) {
        PushOperator(code, priority);
        return;
    }
    bool closed = false;
    // Equal priorities reduce too, which makes operators group from the left: 8-3-2 is 3, and
    // 2^3^2 is 64. Negation outranks the power, so -2^2 is 4.
    while (state.opCount > 0 && !closed && state.opPriority[state.opCount - 1] >= priority) {
        // The entry is popped first, so that PushOperand puts the result into row i, where the
        // left operand stood.
        int i = --state.opCount;
        char result[ResultCapacity];
        int length = ComputeText(state.opCode[i], state.operands[i], state.operands[i + 1], result);
        if (length < 0) return;
        PushOperand(std::string_view(result, length));
        if (error) return;
        // The matching "(" ends the reduction, and the ")" itself is not pushed; the bracket's
        // value is now an ordinary operand of whatever stands before it.
        if (state.opCode[i] == OpBracket) closed = true;
    }
    if (!closed) PushOperator(code, priority);
}

// Zero and negative bases are settled by hand. 0^0 is 1, and zero to a negative power is a numeric
// error. A negative base needs a whole exponent: (-2)^3 computes 2^3 = 8 and, as 3 is odd, returns
// -8.
double CALC::Power(double left, double right) {
    error = CalcOk;
    if (left == 0) {
        if (right == 0) return 1;
        if (right > 0) return 0;
        error = CalcNumericError;
        return 0;
    }
    // std::pow rather than exp(R * ln L): the latter loses the last digits (2^0.5 would
    // come out as 1.41421356237309 and 10^15 as 1.00000000000001E15).
    if (left > 0) return std::pow(left, right);
    double whole = std::floor(right);
    if (whole != right) {
        error = CalcNumericError;
        return 0;
    }
    // The base is positive now, so this recursion goes one step deep.
    double value = Power(-left, right);
    return std::fmod(whole, 2) != 0 ? -value : value;
}

// Runs a host function one nesting level up. It returns false with error set when the slot is
// empty, when no level is left, or when the host function's own evaluation failed.
bool CALC::CallUserFunction(int slot, double argument, double& result) {
    if (!userFunctions[slot]) {
        error = CalcUndefinedUserFunction;
        return false;
    }
    // The check comes before the level is raised, so Current cannot index past the last level.
    if (level + 1 >= LevelCount) {
        error = CalcTooDeep;
        return false;
    }
    // The raised level gives the host function fresh stacks for a nested Run; it is
    // restored even if the host function throws.
    struct LevelGuard {
        int& level;
        int saved;
        ~LevelGuard() { level = saved; }
    } guard{level, level};
    ++level;
    result = userFunctions[slot](argument);
    // ComputeText cleared error just before this call, so an error found here comes from a nested
    // evaluation and becomes the outer one's.
    return error == CalcOk;
}

// Computes one stack entry from its operand texts and writes the result into out. It returns the
// text's length, or -1 with error set. Functions, negation and brackets use the right operand
// alone.
int CALC::ComputeText(int code, std::string_view left, std::string_view right, char* out) {
    double l = TextToNumber(left);
    double r = TextToNumber(right);
    // Reset after both operands are read, so that a later check of error sees this operation's
    // failures.
    error = CalcOk;
    double v = 0;
    auto fail = [this](int code) {
        error = code;
        return -1;
    };
    if (const BuiltinFunction* function = BuiltinFunctionOf(code)) {
        if (function->userSlot >= 0) {
            if (!CallUserFunction(function->userSlot, r, v)) return -1;
        } else {
            // The domain test must come first, since the math library would answer with an
            // infinity or NaN for arguments such as ln 0.
            if (function->outsideDomain != nullptr && function->outsideDomain(r))
                return fail(CalcNumericError);
            v = function->compute(r);
        }
        return FiniteOrFail(v, out);
    }
    switch (code) {
    case OpNegate: v = -r; break;
    case OpPower:
        v = Power(l, r);
        if (error) return -1;
        break;
    case OpTimes: v = l * r; break;
    case OpDivide:
        if (r == 0) return fail(CalcDivisionByZero);
        v = l / r;
        break;
    // Takes r percent of l: 200%15 is 30.
    case OpPercent: v = l * r * 0.01; break;
    case OpRemainder:
        if (r == 0) return fail(CalcDivisionByZero);
        // The quotient is rounded down, so the remainder takes the divisor's sign: -7\3 is -7 -
        // (-3) * 3 = 2.
        v = l - std::floor(l / r) * r;
        break;
    case OpNearest:
        if (r == 0) return fail(CalcDivisionByZero);
        // Gives the multiple of r nearest to l, with a half quotient going up: 17@5 has the
        // quotient 3.4, which becomes 3, and yields 15.
        v = std::floor(l / r + 0.5) * r;
        break;
    case OpPlus: v = l + r; break;
    case OpMinus: v = l - r; break;
    case OpMin: v = r < l ? r : l; break;
    case OpMax: v = r > l ? r : l; break;
    // Comparisons and logical operators yield 1 or 0, and the logical ones take any nonzero
    // operand as true.
    case OpLess: v = l < r; break;
    case OpGreater: v = l > r; break;
    case OpEqual: v = l == r; break;
    case OpLessEqual: v = l <= r; break;
    case OpGreaterEqual: v = l >= r; break;
    case OpNotEqual: v = l != r; break;
    case OpAnd: v = l != 0 && r != 0; break;
    case OpOr: v = l != 0 || r != 0; break;
    case OpRound:
        if (r < 0 || r >= MaxRoundPlaces + 1) return fail(CalcNumericError);
        if (l > -RoundFixedLimit && l < RoundFixedLimit && (std::fabs(l) > RoundTinyLimit || l == 0)) {
            // The fixed text goes onto the row as it stands: 1+2¤1 gives "3.0".
            auto res = std::to_chars(out, out + ResultCapacity, l, std::chars_format::fixed,
                                     static_cast<int>(r));
            return static_cast<int>(res.ptr - out);
        }
        // Outside the fixed range the value passes through unrounded.
        v = l;
        break;
    case OpBracket:
    case OpEnd:
    default:
        v = r;
        break;
    }
    return FiniteOrFail(v, out);
}

// Passes on the length of the number's text, or -1 after setting the error, so that ComputeText
// can return it directly.
int CALC::FiniteOrFail(double v, char* out) {
    // An infinite or undefined result would read back as some unrelated number in the next
    // step (or in the data table): it is a numeric failure like the domain errors.
    int length = FiniteNumberText(v, out);
    if (length < 0) error = CalcNumericError;
    return length;
}

namespace {

// Drops blanks alone, even inside numbers: "1 2" becomes 12. Tabs stay and are reported by the
// scanner loop as a syntax error.
std::string RemoveSpaces(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (char c : text)
        if (c != ' ') result += c;
    return result;
}

} // namespace

// Evaluates one expression, up to ";" or the end of the text, and leaves its value in row 0 of the
// current level. On failure it returns false with error set and errorPosition counted from the
// start of this text.
bool CALC::EvaluateSpaceFree(std::string_view text) {
    error = CalcOk;
    errorPosition = 0;
    Level& state = Current();
    state.depth = 0;
    state.opCount = 0;
    // Rows from rowsUsed up are already empty, so the cost follows the size of the last expression
    // and not the capacity.
    for (int row = 0; row < state.rowsUsed; ++row) state.operands[row].clear();
    state.rowsUsed = 0;
    state.unaryAllowed = true;
    state.bracketAllowed = false;
    state.afterOperator = false;

    size_t i = 0, n = text.size();
    bool failed = false;
    do {
        unsigned char c = At(text, i);
        if (c == ';') break;
        if (IsNumberStart(c)) {
            char number[NumberTextCapacity];
            ScanFailure failure;
            int length = ScanNumber(text, i, number, failure);
            if (length < 0) { error = failure.code; failed = true; break; }
            PushOperand(std::string_view(number, length));
            if (error) { failed = true; break; }
            // An operand must be followed by an operator or an end: 2x is a syntax error, not a
            // product.
            if (!MayFollowOperand(text, i)) { error = CalcSyntaxError; failed = true; break; }
            state.unaryAllowed = false;
            state.bracketAllowed = false;
        } else if (IsLetter(c)) {
            ScanFailure failure;
            std::string_view name = ScanIdentifier(text, i, failure);
            state.bracketAllowed = false;
            // Function names come before variables: a variable named sin can never be read.
            if (int function = FindFunction(name)) {
                // A function is pushed as a prefix operator with the highest priority, and its
                // argument lands in the row to its right. In sqr(16)+9 the plus reduces sqr first,
                // which gives 13 and not 5.
                PushOperator(function, PriorityFunction);
                if (error) { failed = true; break; }
                state.bracketAllowed = true;
            } else {
                int index = variables.FindName(name);
                if (index < 0) { error = CalcUnknownIdentifier; failed = true; break; }
                variables.error = CalcOk;
                // Variables are held as text and go onto the row without conversion; ComputeText
                // reads the number when an operator needs it.
                PushOperand(variables.valueList[index]);
                if (error) { failed = true; break; }
                state.unaryAllowed = false;
                if (!MayFollowOperand(text, i)) { error = CalcSyntaxError; failed = true; break; }
            }
        } else if (c == '(') {
            // A bracket may open the expression or follow an operator, a function name or another
            // "("; after a finished operand, as in (1)(2), it is refused.
            if (!state.afterOperator && !state.bracketAllowed && i >= 1) {
                error = CalcSyntaxError;
                failed = true;
                break;
            }
            ++i;
            ++state.depth;
            // In 2*(3+4) this entry has priority 1, so the plus is stacked above it. The ")" then
            // reduces 3+4 to 7 and this entry after it, which leaves 7 as the right operand of
            // "*".
            PushOperator(OpBracket, state.depth & 0xFF);
            if (error) { failed = true; break; }
            state.afterOperator = false;
            state.unaryAllowed = true;
            state.bracketAllowed = true;
        } else {
            // Also the end of an empty text (read as 0), tabs and letters with diacritics.
            if (!IsOperatorChar(c)) { error = CalcSyntaxError; failed = true; break; }
            // This applies to a minus as well: 2*-3 fails and has to be written 2*(-3). It also
            // catches a ")" right after an operator.
            if (state.afterOperator) { error = CalcDoubleOperator; failed = true; break; }
            ++i;
            int token = c;
            unsigned char next = At(text, i);
            if (c == '>' && next == '=') token = TokenGreaterEqual, ++i;
            else if (c == '<' && next == '=') token = TokenLessEqual, ++i;
            else if (c == '<' && next == '>') token = TokenNotEqual, ++i;
            ApplyOperator(token);
            if (error) { failed = true; break; }
            // A ")" completes an operand, so another operator may follow it directly.
            if (c != ')') state.afterOperator = true;
            state.bracketAllowed = false;
        }
    } while (i < n);

    if (!failed) {
        ApplyOperator(TokenEnd);
        // The end operator reduces open brackets like other entries, so the depth is what still
        // shows that one was not closed.
        if (!error && state.depth > 0) error = CalcMissingClosingBrackets;
    }
    if (error) {
        // The position is where scanning stopped, which may lie just past the offending token.
        errorPosition = static_cast<int>(i);
        return false;
    }
    return true;
}

// Evaluates a single expression without treating "=" as an assignment. An empty string is returned
// on failure, so the caller should look at error.
std::string CALC::Evaluate(const std::string& expression) {
    bool hasSpace = expression.find(' ') != std::string::npos;
    // The stripped copy must live as long as the view passed on; without blanks the expression is
    // used in place.
    std::string spaceFree = hasSpace ? RemoveSpaces(expression) : std::string();
    if (!EvaluateSpaceFree(hasSpace ? std::string_view(spaceFree) : std::string_view(expression)))
        return {};
    return Current().operands[0];
}

// Runs statements separated by ";" and returns the value of the last: "x=2;x*3" stores 2 and
// returns 6. Assignments made before a failing statement stay in force. Error positions count in
// the text without blanks.
std::string CALC::Run(const std::string& program) {
    error = CalcOk;
    errorPosition = 0;
    bool hasSpace = program.find(' ') != std::string::npos;
    std::string spaceFree = hasSpace ? RemoveSpaces(program) : std::string();
    std::string_view text = hasSpace ? std::string_view(spaceFree) : std::string_view(program);
    size_t n = text.size(), s = 0;
    std::string result;
    for (;;) {
        size_t e = s;
        while (e < n && text[e] != '=' && text[e] != ';') ++e;
        // The first "=" of a statement assigns and later ones compare, so x=1=1 stores 1 in x.
        if (e < n && text[e] == '=') {
            if (e == s) {
                error = CalcSyntaxError;
                errorPosition = 0;
                return {};
            }
            // The value comes first: 2=1/0 fails with code 8, not with the bad name.
            if (!EvaluateSpaceFree(text.substr(e + 1))) {
                // The evaluator counted from the start of the part it was given, so the offset of
                // that part is added.
                errorPosition += static_cast<int>(e + 1);
                return {};
            }
            // Whatever stands between the name and the first "=" is not looked at:
            // x<=1 stores 1 in x.
            size_t p = s;
            ScanFailure failure;
            std::string_view name = ScanIdentifier(text, p, failure);
            if (failure.code) {
                error = failure.code;
                errorPosition = static_cast<int>(s);
                return {};
            }
            const std::string& value = Current().operands[0];
            variables.SetValue(std::string(name), value);
            result = value;
        } else {
            if (!EvaluateSpaceFree(text.substr(s))) {
                errorPosition += static_cast<int>(s);
                return {};
            }
            result = Current().operands[0];
        }
        s = std::min(text.find(';', s), n);
        // This ends the run after the last statement and also when the final character is ";", so
        // a trailing separator does not start an empty statement.
        if (s + 1 >= n) return result;
        ++s;
    }
}
