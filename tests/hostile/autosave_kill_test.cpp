// The automatic save under SIGKILL: zarnlab-cli is killed again and again while it trains with
// --auto-save, and every time Autosave.ini must be one whole network file, the one before or
// the one after a save, never a torn or mixed one; no temporary file may pass for it.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <iostream>
#include <random>
#include <set>

#include "engine/ini_file.h"
#include "engine/network.h"
#include "tests/support/process.h"
#include "text/text.h"

using namespace zarn_test;

namespace {

constexpr int Kills = 200;
const int Sizes[] = {6, 20, 1};
const std::string Shape = "6-20-1";
const std::string Section = "NEURON NETWORK";

// A number text as the network file writes it: it reads back to itself.
bool IsNumberText(const std::string& text) {
    return !text.empty() && FormatNumber(ParseNumber(text)) == text;
}

bool IsList(const std::string& text, size_t items) {
    size_t count = 0, start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        if (!IsNumberText(text.substr(start, comma - start))) return false;
        ++count;
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return count == items;
}

// Checks one Autosave.ini: every key of the 6-20-1 network once, each value complete.
void ExpectWholeNetworkFile(const fs::path& path) {
    const std::string content = ReadAll(path);
    ASSERT_EQ(content.rfind("[NEURON NETWORK]\r\n", 0), 0u) << content.substr(0, 100);
    ASSERT_GE(content.size(), 2u);
    ASSERT_EQ(content.substr(content.size() - 2), "\r\n") << "torn end: "
                                                          << content.substr(content.size() - 80);
    // Section, Name, Type, Network, three keys per neuron, NeuronBias0 and NeuronBias1; then
    // the training record's section with its nine keys.
    auto countLines = [](const std::string& text) {
        size_t lines = 0;
        for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
            ++lines;
        return lines;
    };
    const size_t record = content.find("[TRAINING RECORD]\r\n");
    ASSERT_NE(record, std::string::npos);
    EXPECT_EQ(countLines(content.substr(0, record)), 1u + 3u + 3u * (6 + 20 + 1) + 2u);
    EXPECT_EQ(countLines(content.substr(record)), 1u + 9u);

    const IniFile ini(path.string());
    EXPECT_EQ(ini.ReadString(Section, "Name", "?"),
              "ZarnKit - test environment;y=sin(x);0;12.6;0.1;50");
    EXPECT_EQ(ini.ReadString(Section, "Type", "?"), "");
    EXPECT_EQ(ini.ReadString(Section, "Network", "?"), Shape);
    for (int l = 0; l < 3; ++l) {
        for (int n = 0; n < Sizes[l]; ++n) {
            const std::string key = "Neuron" + std::to_string(l) + "-" + std::to_string(n);
            EXPECT_TRUE(IsNumberText(ini.ReadString(Section, key, ""))) << key;
            for (const char* suffix : {"_Weight", "_DeltaWeight"}) {
                const std::string value = ini.ReadString(Section, key + suffix, "");
                if (l == 0) {
                    EXPECT_EQ(value, "Input") << key << suffix;
                } else {
                    EXPECT_TRUE(IsList(value, size_t(Sizes[l - 1]) + 1))
                        << key << suffix << "=" << value;
                }
            }
        }
        if (l < 2) {
            EXPECT_EQ(ini.ReadString(Section, "NeuronBias" + std::to_string(l), ""), "-1");
        }
    }
    ZARN_NETWORK net;
    net.LoadFromFile(path.string());
    EXPECT_EQ(net.synapseCount, 6 * 20 + 20);
}

bool IsTemporaryOfAutosave(const std::string& name) {
    return name.rfind(".Autosave.ini.", 0) == 0 && name.size() > 4 &&
           name.compare(name.size() - 4, 4, ".tmp") == 0;
}

TEST(AutosaveUnderKill, AutosaveIsAlwaysAWholeNetworkFile) {
    TempDir program, scratch;
    ASSERT_FALSE(program.Path().empty());
    // The program writes Autosave.ini beside itself: a copy of its own in a folder of the test.
    const fs::path cli = program.Path() / "zarnlab-cli";
    fs::copy_file(Cli, cli);

    // One whole run first: Autosave.ini exists from then on, so that every kill meets either
    // the old file or a new one, and the run's length (start-up and its save, more under the
    // sanitizers or on a busy machine) scales the delays of the kills.
    const auto started = std::chrono::steady_clock::now();
    const Outcome first = RunCli({"--net", Shape, "--auto-save", "--runs", "20", "--cycles", "1"},
                                 scratch.Path(), scratch.Path(), std::chrono::seconds(120),
                                 cli.string());
    const auto runMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now() - started).count();
    ASSERT_TRUE(first.exited && first.status == 0) << first.Describe() << ": " << first.err;
    ASSERT_TRUE(fs::exists(program.Path() / "Autosave.ini"));
    ExpectWholeNetworkFile(program.Path() / "Autosave.ini");

    std::random_device device;
    const unsigned seed = device();
    std::mt19937 random(seed);
    // Saves come at start-up and whenever the error improves, most often in the first runs.
    std::uniform_int_distribution<int> delayMs(1, int(std::max<long long>(runMs, 10) * 2));
    SCOPED_TRACE("seed " + std::to_string(seed));

    int present = 0, finished = 0;
    std::set<std::string> versions;
    for (int kill = 0; kill < Kills && !HasFatalFailure(); ++kill) {
        const pid_t pid = Start(cli.string(),
                                {"--net", Shape, "--auto-save", "--runs", "1000000", "--cycles", "1"},
                                scratch.Path(), scratch.Path());
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFSIGNALED(status)) ++finished; // ended before the kill: an error, shown below
        ASSERT_FALSE(WIFEXITED(status)) << "exited with " << WEXITSTATUS(status) << ": "
                                        << ReadAll(scratch.Path() / ".stderr");

        const fs::path autosave = program.Path() / "Autosave.ini";
        if (!fs::exists(autosave)) continue;
        ++present;
        SCOPED_TRACE("after kill " + std::to_string(kill));
        ExpectWholeNetworkFile(autosave);
        versions.insert(ReadAll(autosave));
    }

    // Only the program, its file and the temporary files of saves that a kill cut short; none
    // of those ends in .ini, so nothing takes one for a network file.
    int temporaries = 0;
    for (const auto& entry : fs::directory_iterator(program.Path())) {
        const std::string name = entry.path().filename().string();
        if (name == "zarnlab-cli" || name == "Autosave.ini") continue;
        EXPECT_TRUE(IsTemporaryOfAutosave(name)) << name;
        ++temporaries;
    }
    EXPECT_EQ(finished, 0);
    std::cout << "kills " << Kills << " within " << 2 * runMs << " ms of the start, "
              << present << " checked, "
              << versions.size() << " different contents seen, " << temporaries
              << " temporary files left by saves cut short\n";
}

} // namespace
