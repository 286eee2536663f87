// Fuzz target of the expression evaluator: arbitrary bytes as program texts for Run, with
// and without user functions that run the same CALC again, plus the number texts.
// layers: text calc
//
// Input: one flag byte, then the main program; an optional second program follows the first
// newline (a newline is no character of the language, so nothing is lost by the split).
//   flag bit 0: use1 runs the second program (with a = the argument) and gives its y
//   flag bit 1: use2 runs the main program again
//   flag bits 2-3: use3 gives 1: an infinity, 2: NaN, 3: the argument times the double in
//                  the last 8 bytes (any magnitude a host might return)
//   flag bit 4: the main program is run twice on the same CALC (variables persist)
//   flag bit 5: the last 8 bytes are also checked as a double through the number texts
#include "calc/calc.h"
#include "text/text.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace {

// The levels bound the depth of nested runs, not their breadth: use1(1)+use1(1) in a
// program that use1 runs again doubles the work per level. A budget keeps inputs fast.
constexpr int CallBudget = 2000;

[[noreturn]] void Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "fuzz_calc: %s: [%s]\n", what, detail.c_str());
    std::abort();
}

size_t SpaceFreeLength(const std::string& text) {
    size_t n = 0;
    for (char c : text) n += c != ' ';
    return n;
}

// A successful result is a number text, a "¤" fixed text, a variable's text or empty:
// never the text of an infinity or NaN.
void CheckResult(const CALC& calc, const std::string& program, const std::string& result) {
    if (calc.level != 0) Fail("level not restored", program);
    if (calc.error < 0 || calc.error > 16 || calc.error == 2 || calc.error == 5 ||
        calc.error == 12)
        Fail("impossible error code", program);
    if (calc.error != 0) {
        if (!result.empty()) Fail("failure with a result", program);
        if (calc.errorPosition < 0 ||
            static_cast<size_t>(calc.errorPosition) > SpaceFreeLength(program))
            Fail("error position outside the text", program);
        return;
    }
    if (result.find("INF") != std::string::npos || result.find("NAN") != std::string::npos ||
        !std::isfinite(TextToNumber(result)))
        Fail("non-finite result", program + " -> " + result);
}

void CheckNumberText(double v) {
    std::string text = NumberToText(v);
    if (!std::isfinite(v)) return;
    double back = TextToNumber(text);
    // The largest doubles round up beyond the range; the evaluator refuses those values.
    if (!std::isfinite(back)) return;
    // Reading a number text back and writing it again changes nothing.
    if (NumberToText(back) != text) Fail("number text not stable", text);
    if (std::fabs(back - v) > std::fabs(v) * 1e-14) Fail("number text too far off", text);
    // Against the C library's own 15-digit rounding.
    char reference[64];
    std::snprintf(reference, sizeof reference, "%.14e", v);
    double rounded = std::strtod(reference, nullptr);
    if (back != rounded) Fail("number text not rounded to 15 digits", text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const unsigned flags = data[0];
    std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    size_t newline = rest.find('\n');
    std::string program = rest.substr(0, newline);
    std::string second = newline == std::string::npos ? std::string() : rest.substr(newline + 1);

    // One CALC for all inputs, as a host keeps one for a whole table: constructing its 32
    // levels of stacks per input would cost more than the runs. What one input leaves in it
    // is reset here; stale stacks are Evaluate's own business and part of what is tested.
    static CALC* const shared = new CALC;
    CALC& c = *shared;
    c.variables.nameList.clear();
    c.variables.valueList.clear();
    for (auto& slot : c.userFunctions) slot = nullptr;
    c.level = 0;
    int calls = 0;
    auto budgetLeft = [&c, &calls] {
        if (++calls <= CallBudget) return true;
        c.error = CalcTooDeep;
        return false;
    };
    if (flags & 1) {
        c.userFunctions[0] = [&c, &second, budgetLeft](double a) {
            if (!budgetLeft()) return 0.0;
            c.variables.SetValue("a", NumberToText(a));
            c.Run(second);
            if (c.error) return 0.0;
            c.variables.error = 0;
            return TextToNumber(c.variables.GetValue("y"));
        };
    }
    if (flags & 2) {
        c.userFunctions[1] = [&c, &program, budgetLeft](double) {
            if (!budgetLeft()) return 0.0;
            return TextToNumber(c.Run(program));
        };
    }
    double tail = 0;
    if (size >= 9) std::memcpy(&tail, data + size - 8, sizeof tail);
    switch ((flags >> 2) & 3) {
    case 1:
        c.userFunctions[2] = [](double a) {
            return std::copysign(std::numeric_limits<double>::infinity(), a);
        };
        break;
    case 2:
        c.userFunctions[2] = [](double) { return std::numeric_limits<double>::quiet_NaN(); };
        break;
    case 3:
        c.userFunctions[2] = [tail](double a) { return a * tail; };
        break;
    }

    c.variables.SetValue("x", FormatNumber(0.5));
    for (int pass = 0; pass < ((flags & 16) ? 2 : 1); ++pass) {
        calls = 0;
        c.error = 0;
        std::string result = c.Run(program);
        CheckResult(c, program, result);
    }
    c.error = 0;
    std::string value = c.Evaluate(program);
    CheckResult(c, program, value);

    if ((flags & 32) && size >= 9) CheckNumberText(tail);
    return 0;
}
