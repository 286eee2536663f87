#pragma once
// Inside the evaluator only: its built-in functions, one row each. A function's number is its
// 1-based place in the table; the operator stack holds that number.
#include <cstddef>
#include <span>
#include <string_view>

struct BuiltinFunction {
    std::string_view name;
    int code;                      // 1-based place in the table
    // True where the argument lies outside the function's domain (a numeric error); nullptr
    // for a function defined everywhere.
    bool (*outsideDomain)(double argument);
    // The value; nullptr for the host's functions use1..use3.
    double (*compute)(double argument);
    int userSlot;                  // 0..2 for use1..use3, -1 otherwise
};

// Every built-in function, in the order of their numbers 1..23.
std::span<const BuiltinFunction> BuiltinFunctions();

// The function of number code 1..23, nullptr for any other code (an operation's).
const BuiltinFunction* BuiltinFunctionOf(int code);

// Function number 1..23 of a name, 0 when it is none. "sqrt" is another name of "sqr".
int FindFunction(std::string_view name);
