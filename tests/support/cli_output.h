#pragma once
// Test support: zarnlab-cli run in a test's folder, and what a script reads from its standard
// output: a summary line's value and the run's JSON record on the last line.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "tests/support/process.h"

namespace zarn_test {

// Runs zarnlab-cli with `args` in `dir` (its scratch files there too); the run must exit.
inline Outcome RunIn(const std::vector<std::string>& args, const TempDir& dir) {
    Outcome o = RunCli(args, dir.Path(), dir.Path(), std::chrono::seconds(120));
    EXPECT_TRUE(o.exited) << o.Describe();
    return o;
}

// The value of the summary's line KEY=VALUE; "<missing>" when no line has the key.
inline std::string SummaryValue(const std::string& out, const std::string& key) {
    const std::string text = "\n" + out;
    const size_t at = text.find("\n" + key + "=");
    if (at == std::string::npos) return "<missing>";
    const size_t from = at + key.size() + 2;
    return text.substr(from, text.find('\n', from) - from);
}

// The last line of standard output, without its line end ("" when the output does not end
// with one); `before` gets what precedes it.
inline std::string LastLine(const std::string& out, std::string* before = nullptr) {
    if (out.empty() || out.back() != '\n') return "";
    const size_t start = out.rfind('\n', out.size() - 2);
    const size_t from = start == std::string::npos ? 0 : start + 1;
    if (before) *before = out.substr(0, from);
    return out.substr(from, out.size() - 1 - from);
}

// The run's record: the last line of standard output as JSON.
inline nlohmann::json Record(const std::string& out) { return nlohmann::json::parse(LastLine(out)); }

} // namespace zarn_test
