// Hostile inputs through zarnlab-cli: every case must end in time, by exit and never by a
// signal, with the status the CLI promises (0 nothing to report, 1 a message was shown) and,
// when something was refused, a message on standard error that says what.
#include <gtest/gtest.h>

#include <fcntl.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <random>

#include "engine/network.h"
#include "text/cp1250.h"
#include "tests/support/process.h"

using namespace zarn_test;

namespace {

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// A network file of the 4-7-1 network with the given parameter text ("Name") and extra lines
// after its keys.
std::string NetworkFile(const std::string& name, const std::string& extra = {}) {
    std::string text = "[NEURON NETWORK]\r\nName=" + name + "\r\nType=\r\nNetwork=4-7-1\r\n";
    const int sizes[] = {4, 7, 1};
    for (int l = 0; l < 3; ++l) {
        for (int n = 0; n < sizes[l]; ++n) {
            const std::string key = "Neuron" + std::to_string(l) + "-" + std::to_string(n);
            text += key + "=0.5\r\n";
            std::string list = "Input";
            if (l > 0) {
                list.clear();
                for (int k = 0; k <= sizes[l - 1]; ++k)
                    list.append(k ? "," : "").append(k % 2 ? "-0.25" : "0.125");
            }
            text += key + "_Weight=" + list + "\r\n" + key + "_DeltaWeight=" + list + "\r\n";
        }
        if (l < 2) text += "NeuronBias" + std::to_string(l) + "=-1\r\n";
    }
    return text + extra;
}

// The text with the value of `key` replaced.
std::string SetValue(std::string text, const std::string& key, const std::string& value) {
    const size_t at = text.find("\r\n" + key + "=") + 2 + key.size() + 1;
    text.replace(at, text.find("\r\n", at) - at, value);
    return text;
}

std::string Parameters(const std::string& function) {
    return "ZarnKit - test environment;" + function + ";0;1;0.1;50";
}

std::string Repeat(const std::string& part, size_t times, const std::string& separator = "") {
    std::string text;
    text.reserve((part.size() + separator.size()) * times);
    for (size_t i = 0; i < times; ++i)
        text += (i ? separator : "") + part;
    return text;
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

const bool IsRoot = geteuid() == 0;

struct Case {
    Case(std::string name, std::function<void(const fs::path&)> prepare,
         std::vector<std::string> args, int status, std::vector<std::string> messages,
         std::function<void(const fs::path&, const Outcome&)> check = nullptr)
        : name(std::move(name)), prepare(std::move(prepare)), args(std::move(args)),
          status(status), messages(std::move(messages)), check(std::move(check)) {}

    std::string name;
    // Creates the case's files in the folder the CLI starts in.
    std::function<void(const fs::path&)> prepare;
    std::vector<std::string> args; // "{dir}" stands for that folder
    int status;
    // Each must appear in standard error ("{dir}" as above); none means standard error is empty.
    std::vector<std::string> messages;
    // Further checks of the outcome and the folder afterwards.
    std::function<void(const fs::path&, const Outcome&)> check;
};

std::string Expand(std::string text, const fs::path& dir) {
    const std::string mark = "{dir}";
    for (size_t at; (at = text.find(mark)) != std::string::npos;)
        text.replace(at, mark.size(), dir.string());
    return text;
}

std::vector<Case> Cases() {
    const std::string deepBrackets = "y=" + Repeat("(", 200) + "x" + Repeat(")", 200);
    const std::string czechFolder = "složka s mezerami";
    // Near the longest argument the system passes (128 kB).
    const std::string longFailing = "y=" + Repeat("x", 50000, "+") + ")";
    std::vector<Case> cases = {
        {"step of 0", nullptr, {"--step", "0", "--runs", "0"}, 1,
         {"Krok X po (0) nezvětší X od 0 do 12.6, vzorkování by nikdy neskončilo."}},
        {"negative step", nullptr, {"--step", "-0.5", "--runs", "0"}, 1,
         {"Krok X po (-0.5) nezvětší X od 0 do 12.6, vzorkování by nikdy neskončilo."}},
        {"step too small to move x", nullptr,
         {"--from", "1e17", "--to", "2e17", "--step", "1", "--runs", "0"}, 1,
         {"Krok X po (1) nezvětší X od 1e+17 do 2e+17, vzorkování by nikdy neskončilo."}},
        {"range of 10^12 samples", nullptr,
         {"--from", "0", "--to", "1e12", "--step", "1", "--runs", "0"}, 1,
         {"Příliš mnoho vzorků: tabulka pojme nejvýše 1000000 vzorků, další byly vynechány."},
         [](const fs::path&, const Outcome& o) {
             // The table that was kept is evaluated: the summary has a mean error.
             EXPECT_NE(o.out.find("error=0."), std::string::npos) << o.out;
         }},
        {"shape of 100000-100000-1", nullptr, {"--net", "100000-100000-1", "--runs", "1"}, 1,
         {"Síť 100000-100000-1 je příliš velká: 10000200000 vah, nejvýše 20000000."}},
        // Too long for one argument: the shape comes from a network file.
        {"shape of a million one-neuron layers",
         [](const fs::path& dir) {
             WriteFile(dir / "layers.ini", SetValue(NetworkFile(Parameters("y=x")), "Network",
                                                    Repeat("1", 1000001, "-")));
         },
         {"--load", "layers.ini", "--runs", "0"}, 1,
         {"je příliš velká: 1000001 neuronů, nejvýše 1000000."},
         [](const fs::path&, const Outcome& o) {
             // The start-up network stays, and the summary says so.
             EXPECT_NE(o.out.find("synapses=35\ntrained=0\nerror=0."), std::string::npos) << o.out;
         }},
        {"200 nested brackets", nullptr, {"--function", deepBrackets, "--runs", "0"}, 1,
         {"ERROR MAKRO 7 - '" + deepBrackets + "' - Přetečení operátorového zásobníku."}},
        {"function text of 100 kB that fails at its end", nullptr,
         {"--function", longFailing, "--to", "1", "--runs", "0"}, 1,
         {"ERROR MAKRO 10 - '" + longFailing + "' - Málo otevíracích závorek."}},
        {"function text of one megabyte from a network file",
         [](const fs::path& dir) {
             WriteFile(dir / "long.ini",
                       NetworkFile(Parameters("y=" + Repeat("x", 500000, "+") + "/500000")));
         },
         {"--load", "long.ini", "--runs", "1", "--cycles", "1"}, 0, {},
         [](const fs::path&, const Outcome& o) {
             EXPECT_NE(o.out.find("synapses=35"), std::string::npos) << o.out;
         }},
        {"binary data file",
         [](const fs::path& dir) {
             std::mt19937 random(1);
             std::string bytes(100000, '\0');
             for (char& c : bytes) c = char(random());
             WriteFile(dir / "binary.dat", bytes);
         },
         // Read as the rules read it; the lines without numbers, read as 0, are said.
         {"--function", "file=binary.dat", "--runs", "1", "--cycles", "2"}, 1,
         {" souboru binary.dat: ", ", čteno jako 0 ("}},
        {"data file of 2,000,000 lines",
         [](const fs::path& dir) {
             std::string text;
             text.reserve(2000000 * 12);
             for (int i = 0; i < 2000000; ++i)
                 text += std::to_string(i) + "\t" + std::to_string(i % 7) + "\n";
             WriteFile(dir / "long.dat", text);
         },
         {"--function", "file=long.dat", "--runs", "0"}, 1,
         {"Příliš mnoho vzorků: tabulka pojme nejvýše 1000000 vzorků, další byly vynechány."}},
        {"network file of 10 MB",
         [](const fs::path& dir) {
             std::string junk;
             for (int i = 0; junk.size() < 10000000; ++i)
                 junk += "Junk" + std::to_string(i) + "=" + std::string(200, 'j') + "\r\n";
             WriteFile(dir / "big.ini", NetworkFile(Parameters("y=x*x"), junk));
         },
         {"--load", "big.ini", "--runs", "1", "--cycles", "10"}, 0, {},
         [](const fs::path&, const Outcome& o) {
             EXPECT_NE(o.out.find("synapses=35"), std::string::npos) << o.out;
         }},
        {"weight list of 100,000 characters",
         [](const fs::path& dir) {
             // Neuron1-0 needs 4 weights and its bias; the rest of the list is ignored.
             WriteFile(dir / "list.ini", SetValue(NetworkFile(Parameters("y=x")),
                                                  "Neuron1-0_Weight", Repeat("0.001", 16667, ",")));
         },
         {"--load", "list.ini", "--runs", "0", "--save", "saved.ini"}, 0, {},
         [](const fs::path& dir, const Outcome&) {
             const std::string saved = ReadAll(dir / "saved.ini");
             EXPECT_NE(saved.find("\r\nNeuron1-0_Weight=0.001,0.001,0.001,0.001,0.001\r\n"),
                       std::string::npos);
         }},
        {"network file of 100,000 keys saved over",
         [](const fs::path& dir) {
             std::string keys;
             for (int i = 0; i < 100000; ++i)
                 keys += "Key" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
             WriteFile(dir / "keys.ini", NetworkFile(Parameters("y=x"), keys));
         },
         {"--load", "keys.ini", "--runs", "1", "--cycles", "5", "--save", "keys.ini"}, 0, {},
         [](const fs::path& dir, const Outcome&) {
             // A save deletes nothing: the keys it does not know stay, its own are replaced.
             const std::string saved = ReadAll(dir / "keys.ini");
             EXPECT_EQ(Count(saved, "\r\nKey"), 100000u);
             EXPECT_NE(saved.find("\r\nKey99999=99999\r\n"), std::string::npos);
             EXPECT_EQ(Count(saved, "\r\nNeuron1-0_Weight="), 1u);
             EXPECT_EQ(saved.find("Neuron1-0_Weight=0.125,-0.25,"), std::string::npos);
         }},
        {"data file that is a directory",
         [](const fs::path& dir) { fs::create_directory(dir / "folder"); },
         {"--function", "file=folder", "--runs", "0"}, 1, {"Nelze otevřít soubor 'folder'."}},
        {"data file that fails while it is read", nullptr,
         {"--function", "file=/proc/self/mem", "--runs", "0"}, 1,
         {"Chyba při čtení souboru '/proc/self/mem'; tabulka obsahuje jen řádky přečtené před "
          "chybou."}},
        {"data file that never ends", nullptr, {"--function", "file=/dev/zero", "--runs", "0"}, 1,
         {"Nelze otevřít soubor '/dev/zero'."}},
        {"data file that is a FIFO without a writer",
         [](const fs::path& dir) { mkfifo((dir / "fifo").c_str(), 0600); },
         {"--function", "file=fifo", "--runs", "0"}, 1, {"Nelze otevřít soubor 'fifo'."}},
        {"data file that does not exist", nullptr,
         {"--function", "file=missing.dat", "--runs", "0"}, 1,
         {"Nelze otevřít soubor 'missing.dat'."}},
        // What cannot be read or holds no network is refused by name; the network and the
        // workbench stay as start-up made them, and the commands after the load do not run.
        {"network file that is a directory",
         [](const fs::path& dir) { fs::create_directory(dir / "folder.ini"); },
         {"--load", "folder.ini", "--runs", "0"}, 1,
         {"Nelze načíst soubor '{dir}/folder.ini'. (Is a directory)\n"},
         [](const fs::path&, const Outcome& o) {
             EXPECT_NE(o.out.find("synapses=35\ntrained=0\nerror=0."), std::string::npos) << o.out;
             EXPECT_EQ(Count(o.err, "\n"), 1u) << o.err;
         }},
        {"the current folder loaded and saved", nullptr,
         {"--load", ".", "--save", "out.ini"}, 1,
         {"Nelze načíst soubor '{dir}/.'. (Is a directory)"},
         [](const fs::path& dir, const Outcome&) { EXPECT_FALSE(fs::exists(dir / "out.ini")); }},
        {"network file that fails while it is read", nullptr,
         {"--load", "/proc/self/mem", "--runs", "0"}, 1,
         {"Nelze načíst soubor '/proc/self/mem'. ("}},
        {"network file that does not exist", nullptr,
         {"--load", "missing.ini", "--runs", "0"}, 1,
         {"Nelze načíst soubor '{dir}/missing.ini'. (No such file or directory)\n"}},
        {"empty network file", [](const fs::path& dir) { WriteFile(dir / "empty.ini", ""); },
         {"--load", "empty.ini", "--runs", "0"}, 1,
         {"Nelze načíst soubor '{dir}/empty.ini': neobsahuje síť (sekci [NEURON NETWORK] s "
          "klíčem Network).\n"}},
        {"data file loaded as a network file",
         [](const fs::path& dir) { WriteFile(dir / "data.txt", "1\t2\n2\t4\n"); },
         {"--load", "data.txt", "--runs", "0"}, 1,
         {"Nelze načíst soubor '{dir}/data.txt': neobsahuje síť"}},
        {"network file with a wrong section name",
         [](const fs::path& dir) {
             std::string text = NetworkFile(Parameters("y=x"));
             WriteFile(dir / "wrong.ini", "[NEURAL NETWORK]" + text.substr(text.find("\r\n")));
         },
         {"--load", "wrong.ini", "--runs", "0"}, 1,
         {"Nelze načíst soubor '{dir}/wrong.ini': neobsahuje síť"}},
        {"network file with a byte-order mark",
         [](const fs::path& dir) {
             WriteFile(dir / "bom.ini", "\xEF\xBB\xBF" + NetworkFile(Parameters("y=x*x")));
         },
         {"--load", "bom.ini", "--runs", "0", "--table", "-"}, 0, {},
         [](const fs::path&, const Outcome& o) {
             EXPECT_NE(o.out.find("synapses=35\ntrained=?\n"), std::string::npos) << o.out;
             EXPECT_NE(o.out.find("\n0.5\t0.25\t"), std::string::npos) << o.out;
         }},
        {"network file with an infinite weight",
         [](const fs::path& dir) {
             WriteFile(dir / "inf.ini", SetValue(NetworkFile(Parameters("y=x")), "Neuron2-0_Weight",
                                                 "+INF,0,0,0,0,0,0,0"));
         },
         {"--load", "inf.ini", "--runs", "0", "--save", "out.ini"}, 1,
         {"Nelze načíst soubor '{dir}/inf.ini': hodnota Neuron2-0_Weight není konečné číslo; síť "
          "zůstává, jak byla.\n"},
         [](const fs::path& dir, const Outcome&) { EXPECT_FALSE(fs::exists(dir / "out.ini")); }},
        {"network that overflows to NaN is not saved",
         [](const fs::path& dir) {
             std::string text = NetworkFile(Parameters("y=sin(x)"));
             text = SetValue(text, "Neuron2-0_Weight", "1e308,-1e308,0,0,0,0,0,0");
             WriteFile(dir / "huge.ini", SetValue(text, "Neuron2-0_DeltaWeight",
                                                  "1e308,-1e308,0,0,0,0,0,0"));
         },
         {"--load", "huge.ini", "--cycles", "20", "--save", "out.ini"}, 1,
         {"Nelze zapsat soubor '{dir}/out.ini': hodnota Neuron"},
         [](const fs::path& dir, const Outcome& o) {
             EXPECT_NE(o.out.find("error=+NAN"), std::string::npos) << o.out;
             EXPECT_FALSE(fs::exists(dir / "out.ini"));
         }},
        {"data file with a value beyond the double range",
         [](const fs::path& dir) { WriteFile(dir / "big.dat", "1\t2\n2\t1e309\n3\t1\n"); },
         {"--function", "file=big.dat", "--runs", "0"}, 1,
         {"Řádek 2 souboru 'big.dat' neobsahuje konečná čísla (X=2, Y=1e309); tabulka končí "
          "před tímto řádkem.\n"}},
        {"save into a folder that does not exist", nullptr,
         {"--runs", "0", "--save", "nowhere/net.ini"}, 1,
         {"Nelze zapsat soubor '{dir}/nowhere/net.ini'. (No such file or directory)"},
         [](const fs::path& dir, const Outcome&) { EXPECT_FALSE(fs::exists(dir / "nowhere")); }},
        {"save over a read-only file",
         [](const fs::path& dir) {
             WriteFile(dir / "kept.ini", "[Other]\nx=1\n");
             fs::permissions(dir / "kept.ini", fs::perms::owner_read | fs::perms::group_read);
         },
         {"--runs", "0", "--save", "kept.ini"}, 1,
         {"Nelze zapsat soubor '{dir}/kept.ini'. (Permission denied)"},
         [](const fs::path& dir, const Outcome&) {
             EXPECT_EQ(ReadAll(dir / "kept.ini"), "[Other]\nx=1\n");
             EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1)
                 << "a temporary file was left behind";
         }},
        {"save over a directory",
         [](const fs::path& dir) { fs::create_directory(dir / "folder.ini"); },
         {"--runs", "0", "--save", "folder"}, 1,
         {"Nelze zapsat soubor '{dir}/folder.ini'. (Is a directory)"}},
        {"names with spaces and Czech letters",
         [czechFolder](const fs::path& dir) {
             fs::create_directory(dir / czechFolder);
             std::string data;
             for (int i = 0; i < 40; ++i)
                 data += std::to_string(i) + "\t" + std::to_string(i * i % 11) + "\n";
             WriteFile(dir / czechFolder / "data ěščř.txt", data);
             // Relative data file names are taken from the folder of the network file loaded.
             WriteFile(dir / czechFolder / "síť ž.ini",
                       NetworkFile(Win1250("ZarnKit - test environment;file=data ěščř.txt;0;1;0.1;50")));
         },
         {"--load", czechFolder + "/síť ž.ini", "--runs", "1", "--cycles", "5", "--save",
          czechFolder + "/výsledek č"},
         0, {},
         [czechFolder](const fs::path& dir, const Outcome& o) {
             // The data file was found and trained on.
             EXPECT_EQ(o.out.find("trained=0\n"), std::string::npos) << o.out;
             const std::string saved = ReadAll(dir / czechFolder / "výsledek č.ini");
             EXPECT_NE(saved.find(Win1250("Name=ZarnKit - test environment;file=data ěščř.txt;")),
                       std::string::npos)
                 << saved.substr(0, 200);
         }},
        // The command line is for scripts: a number it cannot take whole is refused.
        {"cycles in exponent notation", nullptr, {"--cycles", "1e6"}, 2,
         {"zarnlab-cli: --cycles needs a whole number from 0 to 2147483647, not '1e6'\n"}},
        {"cycles that are not a number", nullptr, {"--cycles", "abc"}, 2,
         {"--cycles needs a whole number from 0 to 2147483647, not 'abc'"}},
        {"cycles with a blank and a sign", nullptr, {"--cycles", " +3"}, 2,
         {"--cycles needs a whole number from 0 to 2147483647, not ' +3'"}},
        {"cycles beyond the 32-bit range", nullptr, {"--cycles", "2147483648"}, 2,
         {"--cycles needs a whole number from 0 to 2147483647, not '2147483648'"}},
        {"percent above 100", nullptr, {"--percent", "150"}, 2,
         {"zarnlab-cli: --percent needs a whole number from 0 to 100, not '150'\n"}},
        {"negative percent", nullptr, {"--percent", "-5"}, 2,
         {"--percent needs a whole number from 0 to 100, not '-5'"}},
        {"percent with a sign", nullptr, {"--percent", "75 %"}, 2,
         {"--percent needs a whole number from 0 to 100, not '75 %'"}},
        {"percent with a decimal comma", nullptr, {"--percent", "1,5"}, 2,
         {"--percent needs a whole number from 0 to 100, not '1,5'"}},
        {"range with decimal commas", nullptr,
         {"--from", "0,5", "--to", "1,25", "--step", "0,25", "--runs", "0", "--table", "-"}, 0, {},
         [](const fs::path&, const Outcome& o) {
             EXPECT_EQ(o.out.rfind("X\tY\tX norm\tY norm\tY norm out\tY out\tChyba\n0.5\t", 0), 0u)
                 << o.out;
             EXPECT_NE(o.out.find("\n1.25\t"), std::string::npos) << o.out;
             EXPECT_EQ(o.out.find("\n1.5\t"), std::string::npos) << o.out;
         }},
        {"file name that Windows-1250 cannot hold", nullptr,
         {"--function", "file=data ∑.txt", "--runs", "0"}, 2,
         {"the argument 'file=data ∑.txt' holds the character '∑', which Windows-1250 cannot "
          "hold"}},
    };

    // A read-only folder stops everyone but root; root's save goes through, whole.
    Case readOnlyFolder{"save into a read-only folder",
                        [](const fs::path& dir) {
                            fs::create_directory(dir / "locked");
                            fs::permissions(dir / "locked", fs::perms::owner_read |
                                                                fs::perms::owner_exec);
                        },
                        {"--runs", "0", "--save", "locked/net.ini"},
                        IsRoot ? 0 : 1,
                        {},
                        [](const fs::path& dir, const Outcome&) {
                            if (!IsRoot) return;
                            ZARN_NETWORK net;
                            net.LoadFromFile((dir / "locked" / "net.ini").string());
                            EXPECT_EQ(net.synapseCount, 35);
                        }};
    if (!IsRoot)
        readOnlyFolder.messages = {"Nelze zapsat soubor '{dir}/locked/net.ini'. (Permission denied)"};
    cases.push_back(readOnlyFolder);

    // Permission bits stop everyone but root, who reads such a file anyway; the cases above
    // with /proc/self/mem stand for an unreadable file there.
    if (!IsRoot)
        cases.push_back({"data file without read permission",
                         [](const fs::path& dir) {
                             WriteFile(dir / "secret.dat", "1\t2\n");
                             fs::permissions(dir / "secret.dat", fs::perms::none);
                         },
                         {"--function", "file=secret.dat", "--runs", "0"}, 1,
                         {"Nelze otevřít soubor 'secret.dat'."}});
    return cases;
}

// One test per case, so that each runs (and is timed by ctest) on its own.
// Test listings name a case by its name rather than by the bytes of the object.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class HostileInput : public ::testing::TestWithParam<Case> {};

TEST_P(HostileInput, EndsWithAMessageAndAStatusNeverASignal) {
    const Case& c = GetParam();
    TempDir dir;
    ASSERT_FALSE(dir.Path().empty());
    if (c.prepare) c.prepare(dir.Path());
    std::vector<std::string> args;
    for (const std::string& a : c.args) args.push_back(Expand(a, dir.Path()));

    // The largest cases take minutes under the sanitizers on a busy machine; the limit only
    // catches a hang, within the test's own time-out.
    const Outcome o = RunCli(args, dir.Path(), dir.Path(), std::chrono::seconds(280));
    ASSERT_TRUE(o.exited) << o.Describe() << "\n" << o.err.substr(0, 2000);
    EXPECT_EQ(o.status, c.status) << o.err.substr(0, 2000);
    if (c.messages.empty()) {
        EXPECT_EQ(o.err, "");
    } else {
        for (const std::string& m : c.messages)
            EXPECT_NE(o.err.find(Expand(m, dir.Path())), std::string::npos)
                << "missing: " << Expand(m, dir.Path()).substr(0, 300) << "\nstderr: "
                << o.err.substr(0, 2000);
    }
    if (c.check) c.check(dir.Path(), o);
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name;
    bool upper = true;
    for (unsigned char ch : info.param.name) {
        if (std::isalnum(ch) && ch < 128) {
            name += upper ? char(std::toupper(ch)) : char(ch);
            upper = false;
        } else {
            upper = true;
        }
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(ThroughTheCli, HostileInput, ::testing::ValuesIn(Cases()), CaseName);

// A neuron without inputs keeps its bias through a save and a load: the loaded network gives
// the error that the saved one gave.
TEST(HostileRoundTrip, AnInputlessNeuronKeepsItsBias) {
    TempDir dir;
    const Outcome saved =
        RunCli({"--net", "4-0-1", "--cycles", "50", "--seed", "3", "--save", "z.ini"}, dir.Path(),
               dir.Path());
    ASSERT_EQ(saved.status, 0) << saved.err;
    EXPECT_NE(ReadAll(dir.Path() / "z.ini").find("\r\nNeuron2-0_Weight=,"), std::string::npos);
    const Outcome loaded = RunCli({"--load", "z.ini", "--runs", "0"}, dir.Path(), dir.Path());
    ASSERT_EQ(loaded.status, 0) << loaded.err;
    auto error = [](const std::string& out) {
        const size_t at = out.find("\nerror=");
        return out.substr(at, out.find('\n', at + 1) - at);
    };
    EXPECT_EQ(error(loaded.out), error(saved.out)) << saved.out << loaded.out;
}

// An auto-save never replaces the best network with one whose mean error is NaN.
TEST(HostileAutoSave, AMeanErrorOfNaNNeverSaves) {
    TempDir program, dir;
    const fs::path cli = program.Path() / "zarnlab-cli";
    fs::copy_file(Cli, cli);
    std::string text = NetworkFile(Parameters("y=sin(x)"));
    text = SetValue(text, "Neuron2-0_Weight", "1e308,-1e308,0,0,0,0,0,0");
    WriteFile(dir.Path() / "huge.ini", SetValue(text, "Neuron2-0_DeltaWeight", "1e308,-1e308,0,0,0,0,0,0"));
    const Outcome o = RunCli({"--auto-save", "--load", "huge.ini", "--cycles", "1", "--runs", "3"},
                             dir.Path(), dir.Path(), std::chrono::seconds(60), cli.string());
    ASSERT_TRUE(o.exited) << o.Describe();
    EXPECT_NE(o.out.find("error=+NAN"), std::string::npos) << o.out;
    // The load evaluates the sound network first and saves it; the broken one never replaces it.
    const std::string autosave = ReadAll(program.Path() / "Autosave.ini");
    EXPECT_EQ(autosave.find("NAN"), std::string::npos);
    EXPECT_EQ(autosave.find("INF"), std::string::npos);
}

// Output that cannot be written is a failure: status 1 and a message on standard error.
TEST(HostileOutput, LostStandardOutputIsReportedAsAFailure) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        bool closed;  // standard output closed, else /dev/full
    };
    const Case cases[] = {
        {"table to a full disk", {"--table", "-", "--runs", "0"}, false},
        {"summary to a full disk", {"--runs", "0"}, false},
        {"help to a full disk", {"--help"}, false},
        {"calc to a full disk", {"calc", "1+1"}, false},
        {"table to a closed output", {"--table", "-", "--runs", "0"}, true},
        {"help to a closed output", {"--help"}, true},
        {"calc to a closed output", {"calc", "1+1"}, true},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string errPath = (dir.Path() / "err").string();
        const pid_t pid = fork();
        if (pid == 0) {
            const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int full = open("/dev/full", O_WRONLY);
            if (err < 0 || full < 0 || chdir(dir.Path().c_str()) != 0) _exit(127);
            dup2(err, 2);
            if (c.closed) close(1);
            else dup2(full, 1);
            std::vector<char*> argv{const_cast<char*>(Cli.c_str())};
            for (const std::string& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(Cli.c_str(), argv.data());
            _exit(127);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_NE(ReadAll(errPath).find("zarnlab-cli: cannot write standard output"),
                  std::string::npos)
            << ReadAll(errPath);
    }
}

// SIGTERM in the middle of a save removes the save's temporary file; the target stays as it
// was. A temporary file that a killed process left is removed by the next save into its folder.
TEST(HostileInterrupt, ASaveStoppedBySigtermLeavesNoTemporaryFile) {
    TempDir dir;
    WriteFile(dir.Path() / "big.ini", "[Other]\nx=1\n");
    const pid_t pid = Start(Cli, {"--net", "1-4000-2000-1", "--runs", "0", "--from", "0", "--to", "1",
                                  "--save", "big.ini"},
                            dir.Path(), dir.Path());
    ASSERT_GT(pid, 0);
    auto temporaries = [&] {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.Path()))
            if (entry.path().extension() == ".tmp") names.push_back(entry.path().filename());
        return names;
    };
    bool seen = false;
    int status = 0;
    // Building and saving 8 million weights takes a while without optimisation and under the
    // sanitizers on a busy machine: the wait ends when the save shows or the process ends, and
    // only a process that hangs meets the generous limit.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(4);
    while (!seen && std::chrono::steady_clock::now() < limit) {
        if (waitpid(pid, &status, WNOHANG) == pid) break;
        seen = !temporaries().empty();
        if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(seen) << "no save in progress was seen";
    kill(pid, SIGTERM);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_TRUE(temporaries().empty());
    EXPECT_EQ(ReadAll(dir.Path() / "big.ini"), "[Other]\nx=1\n");

    // A temporary file that no save holds goes; one that a running save holds (its lock)
    // stays.
    pid_t gone = fork();
    if (gone == 0) _exit(0);
    waitpid(gone, nullptr, 0);
    const std::string stale = ".net.ini." + std::to_string(gone) + "-1-2.tmp";
    const std::string live = ".net.ini." + std::to_string(getpid()) + "-1-2.tmp";
    WriteFile(dir.Path() / stale, "half");
    WriteFile(dir.Path() / live, "half");
    WriteFile(dir.Path() / ".other.123.tmp", "not ours");
    const int holder = open((dir.Path() / live).c_str(), O_RDWR | O_CLOEXEC);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    ASSERT_EQ(fcntl(holder, F_OFD_SETLK, &lock), 0);
    const Outcome o = RunCli({"--runs", "0", "--save", "net.ini"}, dir.Path(), dir.Path());
    close(holder);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_FALSE(fs::exists(dir.Path() / stale));
    EXPECT_TRUE(fs::exists(dir.Path() / live));
    EXPECT_TRUE(fs::exists(dir.Path() / ".other.123.tmp"));
}

// SIGINT or SIGTERM during training stops the run as the window's Stop does: the weights
// trained so far are saved whole, the table, the history and the summary follow, and the
// status tells the signal (128 + its number).
TEST(HostileInterrupt, ASignalDuringTrainingStopsTheRunAndFinishesTheRest) {
    for (const auto& [signal, status] : {std::pair{SIGINT, 130}, std::pair{SIGTERM, 143}}) {
        SCOPED_TRACE(signal);
        TempDir dir;
        const pid_t pid =
            Start(Cli, {"--net", "32-128-128-1", "--to", "200", "--cycles", "1000000", "--runs", "3",
                        "--progress", "--save", "net.ini", "--table", "table.txt", "--history",
                        "history.csv"},
                  dir.Path(), dir.Path());
        ASSERT_GT(pid, 0);
        // The first progress line says that training has begun.
        bool training = false;
        for (int i = 0; i < 30000 && !training; ++i) {
            training = ReadAll(dir.Path() / ".stderr").find("run 1/3") != std::string::npos;
            if (!training) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(training);
        kill(pid, signal);
        int raw = 0;
        ASSERT_EQ(waitpid(pid, &raw, 0), pid);
        ASSERT_TRUE(WIFEXITED(raw)) << raw;
        EXPECT_EQ(WEXITSTATUS(raw), status);
        const std::string out = ReadAll(dir.Path() / ".stdout");
        const size_t at = out.find("trained=");
        ASSERT_NE(at, std::string::npos) << out;
        const long long trained = std::stoll(out.substr(at + 8));
        EXPECT_GT(trained, 0);
        // The evaluation followed the stopped run: both means are numbers (how large they are
        // depends on how far the run got).
        for (const char* key : {"\nerror=", "\nerror_norm="}) {
            const size_t mean = out.find(key);
            ASSERT_NE(mean, std::string::npos) << out;
            const char first = out[mean + std::strlen(key)];
            EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(first))) << out;
        }
        // Run 2 never started; the saved network and the other files are whole.
        EXPECT_EQ(ReadAll(dir.Path() / ".stderr").find("run 2/3"), std::string::npos);
        const std::string net = ReadAll(dir.Path() / "net.ini");
        EXPECT_EQ(net.rfind("[NEURON NETWORK]", 0), 0u);
        EXPECT_NE(net.find("Network=32-128-128-1"), std::string::npos);
        EXPECT_EQ(ReadAll(dir.Path() / "history.csv").rfind("run,cycle,training_error", 0), 0u);
        EXPECT_FALSE(ReadAll(dir.Path() / "table.txt").empty());
        for (const auto& entry : fs::directory_iterator(dir.Path()))
            EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
    }
}

} // namespace
