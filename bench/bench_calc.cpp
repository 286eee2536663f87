// The evaluator on the data table's per-sample sequence, over 1,000,000 values of x:
//   HostSequence: SetValue("x", FormatNumber(x)), Run("y=sin(x)"), GetValue("y"), ParseNumber
//   RunOnly:      the same without FormatNumber and ParseNumber (x texts made beforehand)
//   Floor:        what the design cannot avoid per sample: sin(x) written as one 15-digit
//                 text and read back (std::to_chars, std::from_chars)
//   Muparser:     a byte-code evaluator computing sin(x) for the same x
// Target: the host sequence within 8 times the floor. Each iteration is one pass over all
// values; the ratios at the end compare time per sample.
#include <benchmark/benchmark.h>
#include <muParser.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "calc/calc.h"
#include "text/text.h"

namespace {

constexpr int SampleCount = 1000000;
constexpr int Passes = 3;

// The x of a table from 0 to 12.6, as the host hands them over: through FormatNumber.
const std::vector<double>& Xs() {
    static const std::vector<double> xs = [] {
        std::vector<double> v(SampleCount);
        for (int i = 0; i < SampleCount; ++i) v[i] = ParseNumber(FormatNumber(i * 12.6 / SampleCount));
        return v;
    }();
    return xs;
}

void HostSequence(benchmark::State& state) {
    const auto& xs = Xs();
    auto calc = std::make_unique<CALC>();
    const std::string program = "y=sin(x)";
    double sum = 0;
    for (auto _ : state) {
        for (double x : xs) {
            calc->variables.error = 0;
            calc->variables.SetValue("x", FormatNumber(x));
            calc->error = 0;
            calc->Run(program);
            calc->variables.error = 0;
            sum += ParseNumber(calc->variables.GetValue("y"));
        }
    }
    if (calc->error || calc->variables.error) state.SkipWithError("evaluation failed");
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * SampleCount);
}

void RunOnly(benchmark::State& state) {
    const auto& xs = Xs();
    std::vector<std::string> texts;
    texts.reserve(xs.size());
    for (double x : xs) texts.push_back(FormatNumber(x));
    auto calc = std::make_unique<CALC>();
    const std::string program = "y=sin(x)";
    size_t length = 0;
    for (auto _ : state) {
        for (const std::string& text : texts) {
            calc->variables.SetValue("x", text);
            calc->Run(program);
            length += calc->variables.GetValue("y").size();
        }
    }
    benchmark::DoNotOptimize(length);
    state.SetItemsProcessed(state.iterations() * SampleCount);
}

void Floor(benchmark::State& state) {
    const auto& xs = Xs();
    double sum = 0;
    for (auto _ : state) {
        for (double x : xs) {
            char text[32];
            auto r = std::to_chars(text, text + sizeof text, std::sin(x),
                                   std::chars_format::general, 15);
            double y = 0;
            std::from_chars(text, r.ptr, y);
            sum += y;
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * SampleCount);
}

void Muparser(benchmark::State& state) {
    const auto& xs = Xs();
    double x = 0;
    mu::Parser parser;
    parser.DefineVar("x", &x);
    parser.SetExpr("sin(x)");
    double sum = 0;
    for (auto _ : state) {
        for (double value : xs) {
            x = value;
            sum += parser.Eval();
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * SampleCount);
}

BENCHMARK(HostSequence)->Iterations(Passes)->Unit(benchmark::kMillisecond);
BENCHMARK(RunOnly)->Iterations(Passes)->Unit(benchmark::kMillisecond);
BENCHMARK(Floor)->Iterations(Passes)->Unit(benchmark::kMillisecond);
BENCHMARK(Muparser)->Iterations(Passes)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's processor time per pass for the ratios printed at the end
// (processor time, since the machine is shared and wall time counts the others' work too).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0)
                seconds[run.run_name.function_name] =
                    run.cpu_accumulated_time / static_cast<double>(run.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};

// Our results against the other evaluator's, each rounded to 15 digits: the same values.
int CountDisagreements() {
    auto calc = std::make_unique<CALC>();
    double x = 0;
    mu::Parser parser;
    parser.DefineVar("x", &x);
    parser.SetExpr("sin(x)");
    int disagreements = 0;
    for (double value : Xs()) {
        x = value;
        calc->variables.SetValue("x", FormatNumber(value));
        calc->Run("y=sin(x)");
        if (calc->variables.GetValue("y") != NumberToText(parser.Eval())) ++disagreements;
    }
    return disagreements;
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto perSample = [&](const char* name) {
        auto it = reporter.seconds.find(name);
        return it == reporter.seconds.end() ? 0.0 : it->second / SampleCount * 1e9;
    };
    double host = perSample("HostSequence");
    double run = perSample("RunOnly");
    double floor = perSample("Floor");
    double muparser = perSample("Muparser");
    std::printf("ns per sample: host sequence %.1f, run only %.1f, floor %.1f, muparser %.1f\n",
                host, run, floor, muparser);
    std::printf("results differing from muparser's: %d of %d\n", CountDisagreements(), SampleCount);
    if (host > 0 && floor > 0) std::printf("ratio run-vs-floor %.1f\n", host / floor);
    if (host > 0 && muparser > 0) std::printf("ratio run-vs-muparser %.1f\n", host / muparser);
    return 0;
}
