// A seeded run gives the same bytes on every machine. zarnlab-cli's network file, learning
// history and output are the same natively with the widest kernels this processor runs, with
// every other kernel set it runs (ZARN_KERNELS), with the C library made to pick its
// implementations for processors without AVX2 and FMA (GLIBC_TUNABLES; its exponential used to
// differ), and on an emulated processor of 2008 (Nehalem: SSE4.2, no AVX) under qemu-x86_64.
#include <gtest/gtest.h>

#include "tests/support/process.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace {

// The emulator's path, or empty when it is not installed (unused where sanitizers leave the
// emulated run out).
[[maybe_unused]] std::string Emulator() {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "/usr/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::string candidate = folder + "/qemu-x86_64";
        if (!folder.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

// What one seeded run leaves: its output and the three files it writes.
struct Result {
    zarn_test::Outcome outcome;
    std::string network, history, horizon;
};

// zarnlab-cli --net SHAPE --cycles 5000 --runs 2 --seed 42 --save a.ini --history a.csv
// --horizon h.csv in a fresh folder (the error by horizon runs its closed loops side by side,
// through the batch kernels), started as `launcher` followed by the program and its arguments (the program
// alone when `launcher` is empty); `training`, the training settings' options, follow them.
Result RunSeeded(const std::string& shape, const std::vector<std::string>& launcher,
                 std::chrono::seconds limit = std::chrono::seconds(300),
                 const std::vector<std::string>& training = {}) {
    zarn_test::TempDir here("zarn_same_bits");
    std::vector<std::string> args = {"--net",  shape, "--cycles", "5000",  "--runs",    "2",
                                     "--seed", "42",  "--save",   "a.ini", "--history", "a.csv",
                                     "--horizon", "h.csv"};
    args.insert(args.end(), training.begin(), training.end());
    std::string program = zarn_test::Cli;
    if (!launcher.empty()) {
        program = launcher.front();
        std::vector<std::string> all(launcher.begin() + 1, launcher.end());
        all.push_back(zarn_test::Cli);
        all.insert(all.end(), args.begin(), args.end());
        args = all;
    }
    Result r;
    r.outcome = zarn_test::RunCli(args, here.Path(), here.Path(), limit, program);
    r.network = zarn_test::ReadAll(here.Path() / "a.ini");
    r.history = zarn_test::ReadAll(here.Path() / "a.csv");
    r.horizon = zarn_test::ReadAll(here.Path() / "h.csv");
    return r;
}

void ExpectSame(const Result& r, const Result& native, const std::string& what) {
    ASSERT_TRUE(r.outcome.exited) << what << ": " << r.outcome.Describe() << "\n" << r.outcome.err;
    EXPECT_EQ(r.outcome.status, 0) << what << ": " << r.outcome.err;
    EXPECT_EQ(r.outcome.out, native.outcome.out) << what;
    EXPECT_EQ(r.outcome.err, native.outcome.err) << what;
    EXPECT_TRUE(r.network == native.network) << what << ": the network files differ";
    EXPECT_TRUE(r.history == native.history) << what << ": the learning histories differ";
    EXPECT_TRUE(r.horizon == native.horizon) << what << ": the errors by horizon differ";
}

Result Native(const std::string& shape, const std::vector<std::string>& training = {}) {
    Result native = RunSeeded(shape, {}, std::chrono::seconds(300), training);
    EXPECT_TRUE(native.outcome.exited && native.outcome.status == 0)
        << shape << ": " << native.outcome.Describe() << "\n" << native.outcome.err;
    EXPECT_NE(native.network.find("[NEURON NETWORK]"), std::string::npos) << shape;
    EXPECT_EQ(std::count(native.history.begin(), native.history.end(), '\n'), 10001) << shape;
    EXPECT_EQ(native.horizon.rfind("h,starts,error,", 0), 0u) << shape;
    return native;
}

// The 4-7-1 kernels and the general ones, one hidden layer and two, layers narrower and wider
// than a vector. A Debug or sanitizer build, many times slower, runs the first two.
#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
const std::vector<const char*> Shapes = {"32-3-1", "4-7-1", "8-32-1", "3-9-5-1", "1-2-1"};
#else
const std::vector<const char*> Shapes = {"32-3-1", "4-7-1"};
#endif

// A rate, momentum and weight decay other than the defaults, which take the kernels with the
// decay's term.
const std::vector<std::string> OtherTraining = {"--learning-rate", "0.3", "--momentum", "0.8",
                                                "--weight-decay", "0.001"};

const std::vector<std::vector<std::string>> Launchers = {
    {"/usr/bin/env", "GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX2,-FMA"},
    {"/usr/bin/env", "ZARN_KERNELS=default"},
    {"/usr/bin/env", "ZARN_KERNELS=x86-64-v3"},
    {"/usr/bin/env", "ZARN_KERNELS=x86-64-v4"},
};

TEST(SameBitsEverywhere, EveryKernelSetAndTheLibrarysOlderImplementations) {
    for (const char* shape : Shapes) {
        const Result native = Native(shape);
        for (const auto& launcher : Launchers) {
            ExpectSame(RunSeeded(shape, launcher), native, std::string(shape) + " " + launcher[1]);
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
}

TEST(SameBitsEverywhere, OtherTrainingSettingsInEveryKernelSet) {
    for (const char* shape : Shapes) {
        const Result native = Native(shape, OtherTraining);
        EXPECT_NE(native.network, Native(shape).network) << shape << ": the settings changed nothing";
        EXPECT_NE(native.network.find("LearningRate=0.3"), std::string::npos) << shape;
        for (const auto& launcher : Launchers) {
            ExpectSame(RunSeeded(shape, launcher, std::chrono::seconds(300), OtherTraining), native,
                       std::string(shape) + " " + launcher[1] + " with other settings");
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
}

// Under the emulator a run is some fifty times slower: the issue's own example and the
// default shape.
TEST(SameBitsEverywhere, OnAnOldProcessor) {
#if !defined(__x86_64__)
    GTEST_SKIP() << "not an x86-64 build";
#elif defined(__AVX__)
    GTEST_SKIP() << "built for a newer processor than Nehalem (ZARN_NATIVE)";
#elif defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers' memory layout does not run under the emulator";
#else
    const std::string qemu = Emulator();
    if (qemu.empty()) GTEST_SKIP() << "qemu-x86_64 (Debian package qemu-user) is not installed";
    for (const char* shape : {"32-3-1", "4-7-1"}) {
        const Result native = Native(shape);
        ExpectSame(RunSeeded(shape, {qemu, "-cpu", "Nehalem"}, std::chrono::seconds(900)), native,
                   std::string(shape) + " on Nehalem");
        if (::testing::Test::HasFatalFailure()) return;
    }
    // A rate, momentum and decay of their own take the decay's kernels: the same bits too.
    const Result other = Native("4-7-1", OtherTraining);
    ExpectSame(RunSeeded("4-7-1", {qemu, "-cpu", "Nehalem"}, std::chrono::seconds(900),
                         OtherTraining),
               other, "4-7-1 with other settings on Nehalem");
#endif
}

} // namespace
