/*
 * Keeps the evaluator's built-in functions in one constant table and finds them by name or by
 * number. FindFunction turns a name into a number, and BuiltinFunctionOf turns the number back
 * into its row, whose domain test has to come before its compute. Checks at compile time tie the
 * numbers to the row order and the name lengths to the early exit in FindFunction.
 */
#include "calc/builtin_functions.h"

#include "text/random.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace {

constexpr double Pi = 3.141592653589793;

// A pseudo-random integer 0 <= value < |argument| from the program's generator (0 below 1).
double RandomBelow(double argument) {
    // Beyond 2^62 every 31-bit value is below n anyway; the clamp keeps the conversion defined
    // for huge and infinite arguments.
    constexpr double Limit = 4611686018427387904.0; // 2^62
    // The sign is dropped and the fraction cut off: -3.7 gives n = 3, so the result is 0, 1 or 2.
    const double a = std::fabs(argument);
    const int64_t n = a < Limit ? static_cast<int64_t>(a) : int64_t{1} << 62;
    // With |argument| below 1, n is 0 and the remainder would divide by zero.
    return n <= 0 ? 0.0 : static_cast<double>(Random31() % n);
}

using Domain = bool (*)(double);
using Value = double (*)(double);

constexpr Domain Everywhere = nullptr;
// The names state the domain, but the tests return true outside it: Positive is true for 0, so ln
// of 0 is a numeric error.
constexpr Domain Positive = [](double r) { return r <= 0; };
constexpr Domain NotNegative = [](double r) { return r < 0; };
constexpr Domain UnitInterval = [](double r) { return r < -1 || r > 1; };

// The use rows have no compute, so userSlot must be looked at before calling it. int rounds down
// (-2.5 gives -3), and pi multiplies its argument by the constant.
constexpr std::array<BuiltinFunction, 23> Functions = {{
    {"sin", 1, Everywhere, [](double r) { return std::sin(r); }, -1},
    {"cos", 2, Everywhere, [](double r) { return std::cos(r); }, -1},
    {"tan", 3, [](double r) { return std::cos(r) == 0; }, [](double r) { return std::tan(r); }, -1},
    {"cotg", 4, [](double r) { return std::sin(r) == 0; },
     [](double r) { return 1 / std::tan(r); }, -1},
    {"exp", 5, Everywhere, [](double r) { return std::exp(r); }, -1},
    {"ln", 6, Positive, [](double r) { return std::log(r); }, -1},
    {"asin", 7, UnitInterval, [](double r) { return std::asin(r); }, -1},
    {"acos", 8, UnitInterval, [](double r) { return std::acos(r); }, -1},
    {"atan", 9, Everywhere, [](double r) { return std::atan(r); }, -1},
    {"acotg", 10, Everywhere, [](double r) { return 1 / std::atan(r); }, -1},
    {"log", 11, Positive, [](double r) { return std::log10(r); }, -1},
    {"sqr", 12, NotNegative, [](double r) { return std::sqrt(r); }, -1},
    {"abs", 13, Everywhere, [](double r) { return std::fabs(r); }, -1},
    {"int", 14, Everywhere, [](double r) { return std::floor(r); }, -1},
    {"sinh", 15, Everywhere, [](double r) { return std::sinh(r); }, -1},
    {"cosh", 16, Everywhere, [](double r) { return std::cosh(r); }, -1},
    {"tanh", 17, Everywhere, [](double r) { return std::tanh(r); }, -1},
    {"cotgh", 18, Everywhere, [](double r) { return 1 / std::tanh(r); }, -1},
    {"rnd", 19, Everywhere, RandomBelow, -1},
    {"use1", 20, Everywhere, nullptr, 0},
    {"use2", 21, Everywhere, nullptr, 1},
    {"use3", 22, Everywhere, nullptr, 2},
    {"pi", 23, Everywhere, [](double r) { return r * Pi; }, -1},
}};

constexpr bool CodesArePlaces() {
    for (size_t i = 0; i < Functions.size(); ++i)
        if (Functions[i].code != static_cast<int>(i) + 1) return false;
    return true;
}
static_assert(CodesArePlaces(), "a function's number is its place in the table");

// Names of other lengths (x, y) are no function, and are looked up on every sample.
constexpr size_t ShortestName = 2, LongestName = 5;
// A name outside these lengths would sit in the table but never be found.
static_assert(std::all_of(Functions.begin(), Functions.end(), [](const BuiltinFunction& f) {
    return f.name.size() >= ShortestName && f.name.size() <= LongestName;
}));

} // namespace

std::span<const BuiltinFunction> BuiltinFunctions() { return Functions; }

const BuiltinFunction* BuiltinFunctionOf(int code) {
    // The operators' codes on the same stack lie above the table, so nullptr tells the caller that
    // the code is an operator.
    return code >= 1 && code <= static_cast<int>(Functions.size()) ? &Functions[code - 1] : nullptr;
}

int FindFunction(std::string_view name) {
    if (name.size() < ShortestName || name.size() > LongestName) return 0;
    for (const BuiltinFunction& f : Functions)
        if (f.name == name) return f.code;
    // The name most languages give the square root, which the window's own hint shows as an
    // example: the same function as sqr.
    if (name == "sqrt") return FindFunction("sqr");
    return 0;
}
