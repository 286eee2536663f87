// The default build runs on any x86-64 processor: zarnlab-cli on an emulated processor of 2008
// (Nehalem: SSE4.2, no AVX) prints exactly what it prints on this machine, where the engine runs
// its kernels for the newer instruction sets.
#include <gtest/gtest.h>

#include "tests/support/process.h"

#include <cstdlib>
#include <sstream>

namespace {

// The emulator's path, or empty when it is not installed.
std::string Emulator() {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "/usr/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::string candidate = folder + "/qemu-x86_64";
        if (!folder.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

TEST(OldProcessor, RunsAndPrintsWhatThisMachinePrints) {
#if !defined(__x86_64__)
    GTEST_SKIP() << "not an x86-64 build";
#elif defined(__AVX__)
    GTEST_SKIP() << "built for a newer processor than Nehalem (ZARN_NATIVE)";
#elif defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers' memory layout does not run under the emulator";
#else
    const std::string qemu = Emulator();
    if (qemu.empty()) GTEST_SKIP() << "qemu-x86_64 (Debian package qemu-user) is not installed";
    zarn_test::TempDir here("zarn_native"), old("zarn_nehalem");
    const std::vector<std::string> args = {"--net", "4-7-1", "--cycles", "50", "--seed", "1"};
    std::vector<std::string> emulated = {"-cpu", "Nehalem", zarn_test::Cli};
    emulated.insert(emulated.end(), args.begin(), args.end());
    const zarn_test::Outcome native =
        zarn_test::RunCli(args, here.Path(), here.Path(), std::chrono::seconds(120));
    const zarn_test::Outcome nehalem = zarn_test::RunCli(emulated, old.Path(), old.Path(),
                                                         std::chrono::seconds(240), qemu);
    ASSERT_TRUE(native.exited && native.status == 0) << native.Describe() << "\n" << native.err;
    ASSERT_TRUE(nehalem.exited) << nehalem.Describe() << "\n" << nehalem.err;
    EXPECT_EQ(nehalem.status, 0) << nehalem.err;
    EXPECT_EQ(nehalem.out, native.out);
    EXPECT_EQ(nehalem.err, native.err);
    EXPECT_NE(native.out.find("synapses=35"), std::string::npos) << native.out;
#endif
}

} // namespace
