// zarnlab-cli sweep as a user runs it: the same records by every road (the sweep's own
// threads, each listed command alone, GNU parallel, the Slurm array script), resuming after a
// stop or a kill, and the usage errors.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "sweep/sweep_plan.h"
#include "tests/support/process.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using zarn_test::Cli;
using zarn_test::Outcome;
using zarn_test::ReadAll;
using zarn_test::WriteAll;

const std::string SlurmScript = ZARN_TEST_DATA_DIR "/../../scripts/zarnlab-sweep.slurm";

// 2 shapes x 2 shares x 3 seeds, short runs.
const char* const SweepFile =
    "# a small sweep\n"
    "--net 4-7-1,2-3-1\n"
    "--percent 40..60:20\n"
    "--cycles 30\n"
    "\n"
    "--seed 1..3\n";
constexpr size_t SweepRuns = 12;

class SweepTest : public ::testing::Test {
protected:
    SweepTest() { WriteAll(dir / "sweep.txt", SweepFile); }

    Outcome Run(const std::vector<std::string>& args) const {
        Outcome o = zarn_test::RunCli(args, dir, dir, std::chrono::seconds(300));
        EXPECT_TRUE(o.exited) << o.Describe();
        return o;
    }
    // A shell command line in the test's folder, with the program's path in $CLI.
    Outcome Shell(const std::string& script) const {
        Outcome o = zarn_test::RunCli({"-c", "CLI=" + Cli + "; " + script}, dir, dir,
                                      std::chrono::seconds(300), "/bin/bash");
        EXPECT_TRUE(o.exited) << o.Describe();
        return o;
    }

    // A shell command line as Shell runs it, within `seconds` and an address space of 1 GB
    // (a sweep of two jobs needs about 300 MB of it): a fault that reads without end or hangs
    // fails the test instead of taking the machine down.
    // A sanitizer's shadow memory is more address space than any such limit: there the time
    // limit alone bounds the command.
    Outcome Bounded(const std::string& script, int seconds = 60) const {
        std::string bounded = "ulimit -v 1000000; " + script;
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        bounded = std::regex_replace(bounded, std::regex("ulimit -v [0-9]+; "), "");
#endif
        return zarn_test::RunCli({"-c", "CLI=" + Cli + "; " + bounded}, dir, dir,
                                 std::chrono::seconds(seconds), "/bin/bash");
    }

    zarn_test::TempDir temp{"zarn_sweep"};
    fs::path dir = temp.Path();
};

// A case of a bounded command line: its status and what its standard error and output hold.
struct BoundedCase {
    const char* script;
    int status;
    const char* err;  // a text of standard error, "" for any
    const char* out;  // a text of standard output, "" for any
};

void ExpectCase(const Outcome& o, const BoundedCase& c) {
    SCOPED_TRACE(c.script);
    ASSERT_TRUE(o.exited) << o.Describe() << "\n" << o.err;
    EXPECT_EQ(o.status, c.status) << o.err;
    EXPECT_NE(o.err.find(c.err), std::string::npos) << o.err;
    EXPECT_NE(o.out.find(c.out), std::string::npos) << o.out;
}

// The records of a text by run id, without the times (which differ from run to run).
std::map<std::string, json> Records(const std::string& text) {
    std::map<std::string, json> records;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        json record = json::parse(line, nullptr, false);
        if (!record.is_object()) continue; // other output, or the torn line a test made
        record.erase("wall_seconds");
        record.erase("cpu_seconds");
        const std::string id = record["id"].get<std::string>();
        EXPECT_EQ(records.count(id), 0u) << "recorded twice: " << id;
        records[id] = record;
    }
    return records;
}

// The most processor time, in clock ticks, that one thread of `pid` other than its main
// thread has used so far (0 when none can be read).
long BusiestOtherThreadTicks(pid_t pid) {
    long most = 0;
    std::error_code ec;
    const fs::path tasks = "/proc/" + std::to_string(pid) + "/task";
    for (fs::directory_iterator task(tasks, ec), end; !ec && task != end; task.increment(ec)) {
        if (task->path().filename() == std::to_string(pid)) continue;
        const std::string stat = ReadAll(task->path() / "stat");
        // After the command's name in brackets: the state (field 3) ... utime (14), stime (15).
        const size_t name = stat.rfind(')');
        if (name == std::string::npos) continue;
        std::istringstream fields(stat.substr(name + 1));
        std::string field;
        long ticks = 0;
        for (int number = 3; number <= 15 && fields >> field; ++number)
            if (number >= 14) ticks += std::stol(field);
        most = std::max(most, ticks);
    }
    return most;
}

// The most processor time, in clock ticks, that a child process of `parent` has used so far.
long BusiestChildTicks(pid_t parent) {
    long most = 0;
    std::error_code ec;
    for (fs::directory_iterator entry("/proc", ec), end; !ec && entry != end; entry.increment(ec)) {
        const std::string stat = ReadAll(entry->path() / "stat");
        const size_t name = stat.rfind(')');
        if (name == std::string::npos) continue;
        // After the name: state (3), ppid (4), ... utime (14), stime (15).
        std::istringstream fields(stat.substr(name + 1));
        std::string field;
        long ppid = -1, ticks = 0;
        for (int number = 3; number <= 15 && fields >> field; ++number) {
            if (number == 4) ppid = std::stol(field);
            if (number >= 14) ticks += std::stol(field);
        }
        if (ppid == parent) most = std::max(most, ticks);
    }
    return most;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST_F(SweepTest, EveryRoadGivesTheSameRecordsBitForBit) {
    const Outcome threads = Run({"sweep", "sweep.txt", "--jobs", "2", "--out", "jobs2.jsonl"});
    ASSERT_EQ(threads.status, 0) << threads.err;
    const auto reference = Records(ReadAll(dir / "jobs2.jsonl"));
    ASSERT_EQ(reference.size(), SweepRuns);
    for (const auto& [id, record] : reference) {
        EXPECT_EQ(record["exit"]["reason"], "finished") << id;
        EXPECT_TRUE(record["results"]["error"].is_number()) << id;
    }

    // One thread, and each listed command alone in its own process, one after the other.
    ASSERT_EQ(Run({"sweep", "sweep.txt", "--jobs", "1", "--out", "jobs1.jsonl"}).status, 0);
    EXPECT_EQ(Records(ReadAll(dir / "jobs1.jsonl")), reference);
    const Outcome alone = Shell("\"$CLI\" sweep sweep.txt --list > runs.txt && bash runs.txt");
    ASSERT_EQ(alone.status, 0) << alone.err;
    EXPECT_EQ(Records(alone.out), reference);

    // The README's GNU parallel recipe.
    const Outcome parallel = Shell(
        "\"$CLI\" sweep sweep.txt --list | parallel --will-cite --joblog sweep.log "
        "--results 'out/{#}' && cat out/*[0-9] | grep '^{' > parallel.jsonl");
    ASSERT_EQ(parallel.status, 0) << parallel.err;
    EXPECT_EQ(Records(ReadAll(dir / "parallel.jsonl")), reference);
    EXPECT_EQ(Lines(ReadAll(dir / "sweep.log")).size(), SweepRuns + 1); // its title line
    // Over "ssh" to this machine (":" is the local one), with the transfer options.
    WriteAll(dir / "nodes.txt", ":\n");
    const Outcome ssh = Shell(
        "\"$CLI\" sweep sweep.txt --list | parallel --will-cite --sshloginfile nodes.txt "
        "--basefile sweep.txt --joblog ssh.log --results 'ssh/{#}' && "
        "cat ssh/*[0-9] | grep '^{' > ssh.jsonl");
    ASSERT_EQ(ssh.status, 0) << ssh.err;
    EXPECT_EQ(Records(ReadAll(dir / "ssh.jsonl")), reference);

    // The Slurm array script, task by task as Slurm would start them.
    const Outcome slurm = Shell(
        "for t in $(seq 0 $(( $(\"$CLI\" sweep sweep.txt --list | wc -l) - 1 ))); do "
        "SLURM_ARRAY_TASK_ID=$t ZARNLAB_CLI=\"$CLI\" bash '" + SlurmScript + "' sweep.txt "
        "|| exit 1; done; cat results/task-*.jsonl > slurm.jsonl");
    ASSERT_EQ(slurm.status, 0) << slurm.err;
    EXPECT_EQ(Records(ReadAll(dir / "slurm.jsonl")), reference);
}

TEST_F(SweepTest, TaskByTaskAndTheSlurmScriptGiveTheList) {
    const Outcome list = Run({"sweep", "sweep.txt", "--list"});
    ASSERT_EQ(list.status, 0) << list.err;
    const auto lines = Lines(list.out);
    ASSERT_EQ(lines.size(), SweepRuns);
    EXPECT_EQ(lines[0], Cli + " --json --run-id " + lines[0].substr(Cli.size() + 17, 16) +
                            " --net 4-7-1 --percent 40 --cycles 30 --seed 1");
    std::string byTask, byScript;
    for (size_t t = 0; t < SweepRuns; ++t) {
        byTask += Run({"sweep", "sweep.txt", "--list", "--task", std::to_string(t)}).out;
        byScript += Shell("SLURM_ARRAY_TASK_ID=" + std::to_string(t) +
                          " ZARNLAB_SWEEP_DRY_RUN=1 ZARNLAB_CLI=\"$CLI\" bash '" + SlurmScript +
                          "' sweep.txt").out;
    }
    EXPECT_EQ(byTask, list.out);
    EXPECT_EQ(byScript, list.out);
    EXPECT_EQ(Shell("bash -n '" + SlurmScript + "'").status, 0);
    // The options on the command line replace the file's.
    const Outcome narrowed = Run({"sweep", "sweep.txt", "--list", "--seed", "7", "--net", "2-3-1"});
    EXPECT_EQ(Lines(narrowed.out).size(), 2u);
    EXPECT_NE(narrowed.out.find("--net 2-3-1 --percent 60 --cycles 30 --seed 7\n"),
              std::string::npos) << narrowed.out;
}

// Every workbench option that a sweep takes is named in the sweep's own options, so that
// neither --help nor the manual page made from it leaves one out.
TEST_F(SweepTest, HelpNamesEveryOptionASweepTakes) {
    const std::string whole = Run({"--help"}).out;
    const std::string sweep = Run({"sweep", "--help"}).out;
    const size_t from = sweep.find("Sweep options");
    const size_t to = sweep.find("Runs are every combination", from);
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    const std::string options = sweep.substr(from, to - from);
    const std::regex option("--[a-z][a-z-]*");
    std::set<std::string> taken;
    for (auto it = std::sregex_iterator(whole.begin(), whole.end(), option);
         it != std::sregex_iterator(); ++it)
        if (SweepPlan::Known(it->str())) taken.insert(it->str());
    EXPECT_GT(taken.size(), 15u);
    for (const std::string& name : taken) {
        const std::regex named("(^|[ ,])" + name + "([ ,\\n]|$)");
        EXPECT_TRUE(std::regex_search(options, named)) << name;
    }
}

TEST_F(SweepTest, ListedCommandsAreQuotedForTheShell) {
    const Outcome list = Run({"sweep", "--function", "y=sin(x)*2 # it's", "--function",
                              "y=x; y=$HOME", "--cycles", "3", "--list"});
    ASSERT_EQ(list.status, 0) << list.err;
    const Outcome ran = Shell("\"$CLI\" sweep --function \"y=sin(x)*2 # it's\" "
                              "--function 'y=x; y=$HOME' --cycles 3 --list | bash");
    const auto records = Records(ran.out);
    ASSERT_EQ(records.size(), 2u);
    std::set<std::string> functions;
    for (const auto& [id, r] : records) functions.insert(r["config"]["function"]);
    EXPECT_EQ(functions, (std::set<std::string>{"y=sin(x)*2 # it's", "y=x; y=$HOME"}));
}

TEST_F(SweepTest, AResumedSweepRunsOnlyWhatIsMissingAfterAKill) {
    WriteAll(dir / "long.txt", "--net 4-7-1\n--cycles 400\n--seed 1..40\n");
    const pid_t pid = zarn_test::Start(Cli, {"sweep", "long.txt", "--jobs", "2", "--out", "r.jsonl"},
                                       dir, dir);
    ASSERT_GT(pid, 0);
    // Killed once a few runs are recorded.
    for (int i = 0; i < 60000 && Lines(ReadAll(dir / "r.jsonl")).size() < 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    const std::string killed = ReadAll(dir / "r.jsonl");
    // Every line is whole: the kill cannot tear one.
    for (const std::string& line : Lines(killed)) EXPECT_TRUE(json::accept(line)) << line;
    const size_t before = Records(killed).size();
    ASSERT_GE(before, 3u);
    // A torn line as a crash on a full disk might leave: set apart, not glued to the next.
    std::ofstream(dir / "r.jsonl", std::ios::app) << "{\"id\":\"torn";

    const Outcome resumed = Run({"sweep", "long.txt", "--jobs", "2", "--out", "r.jsonl"});
    ASSERT_EQ(resumed.status, 0) << resumed.err;
    const auto lines = Lines(ReadAll(dir / "r.jsonl"));
    EXPECT_EQ(lines.size(), 40u + (before == 40 ? 0 : 1)); // 40 records and the torn line
    const auto records = Records(ReadAll(dir / "r.jsonl"));
    EXPECT_EQ(records.size(), 40u);
    // Equal to the runs alone: the first few, as listed.
    const Outcome alone = Shell("\"$CLI\" sweep long.txt --list | head -3 | bash");
    for (const auto& [id, record] : Records(alone.out)) EXPECT_EQ(records.at(id), record);
    // Nothing left to do.
    EXPECT_EQ(Run({"sweep", "long.txt", "--out", "r.jsonl"}).status, 0);
    EXPECT_EQ(Lines(ReadAll(dir / "r.jsonl")).size(), lines.size());
}

TEST_F(SweepTest, ASignalStopsTheRunsInProgressWhichTheResumedSweepRunsAgain) {
    WriteAll(dir / "slow.txt", "--net 8-16-1\n--cycles 1000000\n--seed 1..4\n");
    const pid_t pid = zarn_test::Start(Cli, {"sweep", "slow.txt", "--jobs", "2", "--out", "r.jsonl"},
                                       dir, dir);
    ASSERT_GT(pid, 0);
    // A run is in progress once one of the sweep's threads has trained for a tenth of a
    // second of processor time (reading its options and filling its table take far less): a
    // busy machine only makes that take longer. The wait ends at the process's end too, which
    // fails below; only a process that hangs meets the generous limit.
    const long busy = sysconf(_SC_CLK_TCK) / 10;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (BusiestOtherThreadTicks(pid) < busy && std::chrono::steady_clock::now() < limit &&
           waitpid(pid, nullptr, WNOHANG) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GE(BusiestOtherThreadTicks(pid), busy) << "no run was seen in progress";
    kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 143);
    EXPECT_NE(ReadAll(dir / ".stderr").find("sweep stopped"), std::string::npos);
    const auto stopped = Records(ReadAll(dir / "r.jsonl"));
    // The runs in progress (two, unless a busy machine had not started the second yet); no
    // other started.
    ASSERT_GE(stopped.size(), 1u);
    ASSERT_LE(stopped.size(), 2u);
    for (const auto& [id, r] : stopped) {
        EXPECT_EQ(r["exit"]["reason"], "stopped");
        EXPECT_EQ(r["exit"]["signal"], SIGTERM);
        EXPECT_TRUE(r["results"]["error"].is_number()); // evaluated after the stop
    }
    // Resumed with shorter runs (other ids): the stopped ones stay recorded as they were.
    const Outcome resumed = Run({"sweep", "slow.txt", "--cycles", "5", "--out", "r.jsonl"});
    EXPECT_EQ(resumed.status, 0) << resumed.err;
    EXPECT_EQ(Lines(ReadAll(dir / "r.jsonl")).size(), 4u + stopped.size());
}

TEST_F(SweepTest, UsageErrorsSayWhy) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    const Case cases[] = {
        {{"sweep", "--save", "x.ini"}, "--save: the sweep's runs would all write the same file"},
        {{"sweep", "--progress"}, "--progress: the sweep shows its own progress"},
        {{"sweep", "--percent", "40..80:0"}, "STEP above 0"},
        {{"sweep", "--seed", "1..3", "--task", "3"}, "--task 3 is beyond the last run (2)"},
        {{"sweep", "--jobs", "0"}, "--jobs needs at least 1"},
        {{"sweep", "missing.txt"}, "cannot read the sweep file 'missing.txt'"},
        {{"sweep", "--bogus"}, "unknown sweep option '--bogus'"},
        {{"sweep", "bad.txt"}, "bad.txt:2: unknown option '--bogus'"},
        {{"sweep", "--function", "y=中"}, "not Windows-1250"},
        {{"report"}, "report needs at least one RESULTS file"},
    };
    WriteAll(dir / "bad.txt", "--net 4-7-1\n--bogus 1\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        const Outcome o = Run(c.args);
        EXPECT_EQ(o.status, 2);
        EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
    }
}

TEST_F(SweepTest, ReportRanksTheConfigurationsOfTheRecords) {
    ASSERT_EQ(Run({"sweep", "sweep.txt", "--jobs", "2", "--out", "r.jsonl"}).status, 0);
    // Output of the runs mixed in is skipped.
    std::ofstream(dir / "r.jsonl", std::ios::app) << "synapses=35\n";
    const Outcome report = Run({"report", "r.jsonl"});
    ASSERT_EQ(report.status, 0) << report.err;
    const auto lines = Lines(report.out);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].substr(0, 30), "rank  net    percent  runs  fa");
    // Ranked by the mean: each line's mean is at least the one before it.
    double previous = 0;
    std::vector<std::string> labels;
    for (size_t i = 1; i < lines.size(); ++i) {
        std::istringstream row(lines[i]);
        std::string rank, net, percent, runs, failed;
        double mean = 0;
        row >> rank >> net >> percent >> runs >> failed >> mean;
        EXPECT_EQ(rank, std::to_string(i));
        EXPECT_EQ(runs, "3");
        EXPECT_GE(mean, previous);
        previous = mean;
        labels.push_back(net + " percent " + percent);
    }
#ifdef ZARN_HAVE_CHART
    // The chart names each configuration by the options that vary, not by its rank.
    const Outcome chart = Run({"report", "r.jsonl", "--chart", "r.svg"});
    EXPECT_EQ(chart.status, 0) << chart.err;
    const std::string svg = ReadAll(dir / "r.svg");
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    for (const std::string& label : labels) EXPECT_NE(svg.find(">" + label + "<"), std::string::npos) << label;
    EXPECT_EQ(svg.find(">1: "), std::string::npos);
#else
    (void)labels;
#endif
    // A key that is no error is a usage error that names the keys.
    const Outcome bogus = Run({"report", "--error", "nothing", "r.jsonl"});
    EXPECT_EQ(bogus.status, 2);
    EXPECT_NE(bogus.err.find("--error needs one of error, error_norm, error_learned, "
                             "error_learned_norm, error_unseen, error_unseen_norm, not 'nothing'"),
              std::string::npos) << bogus.err;
}

// A sweep over the training settings: every value reaches its run (each record the run with
// the same options alone), and the report groups and labels the configurations by them.
TEST_F(SweepTest, TrainingSettingsSweepAndReportByThem) {
    const Outcome sweep = Run({"sweep", "--cycles", "10", "--seed", "1..2", "--learning-rate",
                               "0.1,0.2..0.3:0.1", "--weight-decay", "0,0.001", "--out",
                               "s.jsonl", "--jobs", "2"});
    ASSERT_EQ(sweep.status, 0) << sweep.err;
    const auto records = Records(ReadAll(dir / "s.jsonl"));
    ASSERT_EQ(records.size(), 12u);
    std::set<std::pair<double, double>> seen;
    for (const auto& [id, record] : records) {
        const json& c = record["config"];
        const double rate = c.value("learning_rate", 0.1), decay = c.value("weight_decay", 0.0);
        seen.insert({rate, decay});
        // The run alone, with its options as the sweep wrote them.
        std::vector<std::string> alone = {"--cycles", "10", "--seed",
                                          std::to_string(c["seed"].get<uint64_t>()), "--json"};
        if (c.contains("learning_rate"))
            alone.insert(alone.end(), {"--learning-rate", c["learning_rate"].dump()});
        if (c.contains("weight_decay"))
            alone.insert(alone.end(), {"--weight-decay", c["weight_decay"].dump()});
        const Outcome o = Run(alone);
        json single = json::parse(o.out.substr(o.out.rfind("\n{") + 1));
        for (const char* key : {"id", "wall_seconds", "cpu_seconds"}) single.erase(key);
        json swept = record;
        swept.erase("id");
        EXPECT_EQ(single, swept) << id;
    }
    EXPECT_EQ(seen, (std::set<std::pair<double, double>>{
                        {0.1, 0}, {0.1, 0.001}, {0.2, 0}, {0.2, 0.001}, {0.3, 0}, {0.3, 0.001}}));
    const Outcome report = Run({"report", "s.jsonl"});
    ASSERT_EQ(report.status, 0) << report.err;
    const auto lines = Lines(report.out);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_NE(lines[0].find("learning_rate"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("weight_decay"), std::string::npos) << lines[0];
    EXPECT_NE(report.out.find(" 0.001 "), std::string::npos) << report.out;
}

// Results and sweep files that are not plain files: devices that never end, pipes, FIFOs,
// folders. Nothing but a regular file is read; a device or a pipe as --out is written only.
TEST_F(SweepTest, NoTargetHangsOrFloodsTheSweepOrTheReport) {
    const BoundedCase cases[] = {
        {"\"$CLI\" sweep --seed 1..3 --cycles 3 --jobs 2 --out /dev/zero", 0, "3/3 runs, done", ""},
        {"\"$CLI\" sweep --seed 1..3 --cycles 3 --jobs 2 --out /dev/null", 0, "3/3 runs, done", ""},
        // Written only: the sweep stops after the runs in progress.
        {"\"$CLI\" sweep --seed 1..50 --cycles 3 --jobs 1 --out /dev/full", 1,
         "zarnlab-cli: cannot write '/dev/full' (No space left on device)\n"
         "sweep 1/50 runs, stopping\n"
         "zarnlab-cli: sweep stopped: its records cannot be written to '/dev/full'\n", ""},
        {"\"$CLI\" sweep --seed 1..3 --cycles 3 --jobs 2 --out /dev/stdout | grep -c '^{'", 0, "",
         "3\n"},
        {"\"$CLI\" sweep --seed 1..3 --cycles 3 --jobs 2 --out >(grep -c '^{' > counted); "
         "sleep 0.1; while [ ! -s counted ]; do sleep 0.05; done; cat counted", 0, "", "3\n"},
        {"mkfifo fifo; grep -c '^{' fifo & "
         "\"$CLI\" sweep --seed 1..3 --cycles 3 --jobs 2 --out fifo; wait", 0, "", "3\n"},
        // Nobody reads it: said after a wait of seconds, not waited for without end.
        {"mkfifo lonely; \"$CLI\" sweep --seed 1 --cycles 3 --out lonely", 1,
         "cannot write 'lonely' (a FIFO that no process reads)", ""},
        {"\"$CLI\" sweep --seed 1..3 --cycles 3 --jobs 2 > /dev/full", 1,
         "cannot write standard output (No space left on device)", ""},
        {"\"$CLI\" sweep --seed 1 --cycles 3 --out .", 1, "cannot write '.' (Is a directory)", ""},
        {"\"$CLI\" sweep /dev/zero", 2,
         "cannot read the sweep file '/dev/zero' (not a regular file)", ""},
        {"\"$CLI\" sweep .", 2, "cannot read the sweep file '.' (Is a directory)", ""},
        {"\"$CLI\" report /dev/zero", 1, "cannot read '/dev/zero' (not a regular file)", ""},
        {"\"$CLI\" report .", 1, "cannot read '.' (Is a directory)", ""},
        {"\"$CLI\" report - < /dev/zero", 1,
         "cannot read standard input (a device; give a file or a pipe)", ""},
        {"\"$CLI\" report - < /dev/null", 1, "no finished run has the error 'error'", ""},
        {"mkfifo unread; \"$CLI\" report unread", 1, "cannot read 'unread' (not a regular file)",
         ""},
        // A single run's files on a character device are written there directly.
        {"\"$CLI\" --cycles 3 --horizon /dev/null --history /dev/null", 0, "", "synapses=35\n"},
    };
    for (const BoundedCase& c : cases) ExpectCase(Bounded(c.script), c);
}

// Plans of any size take the same little memory to list or to run one run of; too large a
// plan is a usage error, and a value given twice runs once.
TEST_F(SweepTest, PlansAreExpandedOnlyRunByRun) {
    const std::string first = " --seed 1\n", last = " --seed 99999999\n";
    const BoundedCase cases[] = {
        {"ulimit -v 500000; \"$CLI\" sweep --seed 1..10000000 --task 0 --list", 0, "",
         first.c_str()},
        {"ulimit -v 500000; \"$CLI\" sweep --seed 1..99999999 --task 99999998 --list", 0, "",
         last.c_str()},
        {"ulimit -v 500000; \"$CLI\" sweep --seed 1..99999999 --list | head -2 | wc -l", 0, "",
         "2\n"},
        {"\"$CLI\" sweep --seed 1..100000 --cycles 1..100000 --list", 2,
         "the sweep holds more than 100000000 runs", ""},
        {"\"$CLI\" sweep --seed 1..99999999,5 --percent 1..2 --list | wc -l", 0,
         "the sweep holds more than", "0\n"},
        {"\"$CLI\" sweep --seed 1..60000000,5..60000005 --list", 2,
         "--seed: the range '5..60000005' repeats values given before it", ""},
        {"\"$CLI\" sweep --seed 1,1,2 --net 4-7-1,4-7-1 --list | wc -l", 0, "", "2\n"},
        {"\"$CLI\" sweep --seed 3,1..4,2 --cycles 2 --jobs 2 | grep -c '^{'", 0, "", "4\n"},
    };
    for (const BoundedCase& c : cases) ExpectCase(Bounded(c.script), c);
}

// A resumed plan of a hundred million runs looks each run up as it comes in the ids read once:
// its first runs start at once.
TEST_F(SweepTest, AResumeOfAHugePlanStartsAtOnce) {
    ASSERT_EQ(Run({"sweep", "--seed", "1..2", "--cycles", "2", "--out", "r.jsonl"}).status, 0);
    const pid_t pid = zarn_test::Start(
        Cli, {"sweep", "--seed", "1..99999999", "--cycles", "2", "--jobs", "1", "--out", "r.jsonl"},
        dir, dir);
    ASSERT_GT(pid, 0);
    // Waits for the event, a third record, with a limit only a hang meets.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (Lines(ReadAll(dir / "r.jsonl")).size() < 3 && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    const auto records = Records(ReadAll(dir / "r.jsonl"));
    ASSERT_GE(records.size(), 3u);
    std::set<uint64_t> seeds;
    for (const auto& [id, r] : records) seeds.insert(r["config"]["seed"].get<uint64_t>());
    EXPECT_EQ(*seeds.begin(), 1u);
    EXPECT_EQ(seeds.count(3), 1u);
}

// A full disk (here the file-size limit, as `ulimit -f` sets it): the sweep stops after the
// runs in progress with status 1, the file ends with its last whole line, and the resumed
// sweep then gives what an uninterrupted one gives, record for record.
TEST_F(SweepTest, AResultsFileThatCannotGrowStopsTheSweepWithWholeLines) {
    ASSERT_EQ(Run({"sweep", "sweep.txt", "--jobs", "2", "--out", "whole.jsonl"}).status, 0);
    const auto reference = Records(ReadAll(dir / "whole.jsonl"));
    ASSERT_EQ(reference.size(), SweepRuns);
    const size_t limit = ReadAll(dir / "whole.jsonl").size() / 3; // room for a few records
    const Outcome full = Bounded("trap '' XFSZ; ulimit -f " + std::to_string(limit / 1024 + 1) +
                                 "; exec \"$CLI\" sweep sweep.txt --jobs 2 --out r.jsonl");
    ASSERT_TRUE(full.exited) << full.Describe();
    EXPECT_EQ(full.status, 1);
    EXPECT_NE(full.err.find("cannot write 'r.jsonl' (File too large)"), std::string::npos)
        << full.err;
    EXPECT_NE(full.err.find("sweep stopped: its records cannot be written to 'r.jsonl'; the "
                            "same command resumes it once they can"),
              std::string::npos) << full.err;
    const std::string cut = ReadAll(dir / "r.jsonl");
    ASSERT_FALSE(cut.empty());
    EXPECT_EQ(cut.back(), '\n');
    for (const std::string& line : Lines(cut)) EXPECT_TRUE(json::accept(line)) << line;
    const size_t kept = Lines(cut).size();
    EXPECT_LT(kept, SweepRuns);
    // Not every remaining run was computed: at most the two in progress after the failure.
    EXPECT_NE(full.err.find("/12 runs, stopping"), std::string::npos) << full.err;

    const Outcome resumed = Run({"sweep", "sweep.txt", "--jobs", "2", "--out", "r.jsonl"});
    ASSERT_EQ(resumed.status, 0) << resumed.err;
    EXPECT_EQ(Lines(ReadAll(dir / "r.jsonl")).size(), SweepRuns);
    EXPECT_EQ(Records(ReadAll(dir / "r.jsonl")), reference);
}

// Two sweeps on one file, the second stopped: the report and the resume both count a finished
// run as finished, whatever stopped record of it comes later.
TEST_F(SweepTest, AFinishedRunStaysFinishedInTheReportAndTheResume) {
    ASSERT_EQ(Run({"sweep", "sweep.txt", "--jobs", "2", "--out", "r.jsonl"}).status, 0);
    const std::string whole = ReadAll(dir / "r.jsonl");
    // The same runs recorded again as stopped, after the finished ones.
    std::string stopped;
    for (const std::string& line : Lines(whole)) {
        json record = json::parse(line);
        record["exit"]["reason"] = "stopped";
        record["exit"]["signal"] = 2;
        stopped += record.dump() + "\n";
    }
    WriteAll(dir / "r.jsonl", whole + stopped);
    const Outcome report = Run({"report", "r.jsonl"});
    ASSERT_EQ(report.status, 0) << report.err;
    ASSERT_EQ(Lines(report.out).size(), 5u) << report.out;
    for (size_t i = 1; i < 5; ++i) {
        std::istringstream row(Lines(report.out)[i]);
        std::string rank, net, percent, runs, failed;
        row >> rank >> net >> percent >> runs >> failed;
        EXPECT_EQ(runs, "3") << report.out;
    }
    EXPECT_EQ(report.err, "");
    const Outcome resumed = Run({"sweep", "sweep.txt", "--out", "r.jsonl"});
    EXPECT_EQ(resumed.status, 0);
    EXPECT_NE(resumed.err.find("sweep 12/12 runs, done"), std::string::npos) << resumed.err;
    EXPECT_EQ(ReadAll(dir / "r.jsonl"), whole + stopped);
}

// The report reads what it is given and says in its last line what it left out and why.
TEST_F(SweepTest, TheReportSaysWhatItLeftOut) {
    ASSERT_EQ(Run({"sweep", "sweep.txt", "--jobs", "2", "--out", "r.jsonl"}).status, 0);
    const std::string whole = ReadAll(dir / "r.jsonl");
    const auto lines = Lines(whole);
    const Outcome plain = Run({"report", "r.jsonl"});
    ASSERT_EQ(plain.status, 0);
    EXPECT_EQ(plain.err, "");
    // The last record without its line end still counts.
    WriteAll(dir / "noend.jsonl", whole.substr(0, whole.size() - 1));
    // The last record stopped, another failed, one line of 40 MB, one with NaN, other output.
    json stopped = json::parse(lines.back()), failed = json::parse(lines[0]);
    stopped["exit"]["reason"] = "stopped";
    failed["exit"]["reason"] = "failed";
    std::string odd = failed.dump() + "\n";
    for (size_t i = 1; i + 1 < lines.size(); ++i) {
        odd += lines[i] + "\n";
        if (i == 3) odd += std::string(40 << 20, ' ') + "{}\n";
    }
    std::string nan = lines[1];
    const size_t number = nan.find("\"error\":") + 8;
    nan.replace(number, nan.find(',', number) - number, "NaN");
    odd += stopped.dump() + "\n" + nan + "\nsynapses=35\n";
    WriteAll(dir / "odd.jsonl", odd);
    WriteAll(dir / "huge.jsonl", "{\"id\":\"a\",\"config\":{\"net\":\"4-7-1\",\"seed\":1},"
                                 "\"results\":{\"error\":1e308},\"exit\":{\"reason\":\"finished\"}}\n"
                                 "{\"id\":\"b\",\"config\":{\"net\":\"4-7-1\",\"seed\":2},"
                                 "\"results\":{\"error\":1e307},\"exit\":{\"reason\":\"finished\"}}\n");
    const BoundedCase cases[] = {
        {"\"$CLI\" report noend.jsonl", 0, "", plain.out.c_str()},
        {"\"$CLI\" report - < noend.jsonl", 0, "", plain.out.c_str()},
        {"cat noend.jsonl | \"$CLI\" report -", 0, "", plain.out.c_str()},
        {"ulimit -v 300000; \"$CLI\" report odd.jsonl", 0,
         "zarnlab-cli: report left out 1 stopped run (a resumed sweep runs them again) and 1 run "
         "that failed or has no error; skipped 1 line longer than 16 MiB, 1 line with NaN or "
         "Infinity, which are no JSON numbers and 1 line that is no run record\n",
         "runs  failed"},
        {"\"$CLI\" report --error error_norm odd.jsonl 2>&1 >/dev/null | wc -l", 0, "", "1\n"},
        {"\"$CLI\" report huge.jsonl", 0, "", "5.5e+307    6.363961031e+307  1e+307"},
    };
    for (const BoundedCase& c : cases) ExpectCase(Bounded(c.script), c);
    const Outcome huge = Run({"report", "huge.jsonl"});
    EXPECT_EQ(huge.out.find("INF"), std::string::npos) << huge.out;
}

#ifdef ZARN_HAVE_CHART
// A chart helper that fails without a word: the message says that it failed and how.
TEST_F(SweepTest, AChartHelperThatSaysNothingIsNamedInTheMessage) {
    ASSERT_EQ(Run({"sweep", "--seed", "1..2", "--cycles", "3", "--out", "r.jsonl"}).status, 0);
    fs::create_directory(dir / "bin");
    fs::copy_file(Cli, dir / "bin" / "zarnlab-cli");
    WriteAll(dir / "bin" / "zarnlab-chart", "#!/bin/sh\nexit 1\n");
    fs::permissions(dir / "bin" / "zarnlab-chart", fs::perms::owner_all);
    const std::string helper = (dir / "bin" / "zarnlab-chart").string();
    const std::string says = "zarnlab-cli: --chart: the chart helper '" + helper +
                             "' ended with status 1 without giving a reason\n";
    const BoundedCase cases[] = {
        {"bin/zarnlab-cli report r.jsonl --chart r.svg", 1, says.c_str(), ""},
        {"bin/zarnlab-cli --cycles 3 --chart c.svg", 1, says.c_str(), ""},
    };
    for (const BoundedCase& c : cases) ExpectCase(Bounded(c.script), c);
}
#endif

// A function text longer than a command line can pass: --list still lists its run in its
// place and says which runs the listed lines cannot start, and how to run them.
TEST_F(SweepTest, ListedLinesTooLongForTheSystemAreSaid) {
    std::string function = "y=x";
    while (function.size() < 140000) function += "+0*x";
    WriteAll(dir / "long.txt", "--function " + function +
                                   "\n--function y=x\n--from 0\n--to 1\n--step 1\n--runs 0\n");
    const Outcome list = Bounded("\"$CLI\" sweep long.txt --list");
    ASSERT_TRUE(list.exited) << list.Describe();
    EXPECT_EQ(list.status, 1);
    EXPECT_EQ(Lines(list.out).size(), 2u);
    EXPECT_NE(list.err.find("zarnlab-cli: 1 run (the first: run 0) cannot be started from the "
                            "listed command line"), std::string::npos) << list.err;
    // The run itself works from the sweep file.
    const Outcome task = Bounded("\"$CLI\" sweep long.txt --task 0");
    EXPECT_EQ(task.status, 0) << task.err;
    EXPECT_EQ(Records(task.out).size(), 1u);
    // Short texts list as always.
    const Outcome plain = Bounded("\"$CLI\" sweep --function y=x --cycles 2 --list");
    EXPECT_EQ(plain.status, 0);
    EXPECT_EQ(plain.err, "");
}

// The README's GNU parallel recipe interrupted as Ctrl+C interrupts it (SIGINT to parallel,
// which stops the runs in progress with SIGTERM) and run again: the stopped runs and those
// not started run then, and the records are an uninterrupted sweep's, record for record.
TEST_F(SweepTest, TheParallelRecipeResumesAfterAnInterruption) {
    // Runs of about half a second each (in a sanitizer's build, whose training is some 80 times
    // slower, of fewer cycles), so that the signal finds runs in training.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    const std::string cycles = "2000";
#else
    const std::string cycles = "60000";
#endif
    WriteAll(dir / "long.txt", "--net 8-16-1\n--cycles " + cycles + "\n--seed 1..8\n");
    ASSERT_EQ(Run({"sweep", "long.txt", "--jobs", "2", "--out", "whole.jsonl"}).status, 0);
    const auto reference = Records(ReadAll(dir / "whole.jsonl"));
    ASSERT_EQ(reference.size(), 8u);
    const std::string recipe =
        "\"$CLI\" sweep long.txt --list | parallel --will-cite -j 2 --joblog sweep.log "
        "--resume-failed --results 'out/{#}'";
    const std::string gather = "cat out/*[0-9] | grep '^{' > results.jsonl";

    // parallel itself is the process started, so that the signal goes to it alone.
    ASSERT_EQ(Shell("\"$CLI\" sweep long.txt --list > list.txt").status, 0);
    const pid_t pid = zarn_test::Start(
        "/bin/bash", {"-c", "exec parallel --will-cite -j 2 --joblog sweep.log --resume-failed "
                            "--results 'out/{#}' < list.txt"}, dir, dir);
    ASSERT_GT(pid, 0);
    // Interrupted once a run has ended and another has trained for a tenth of a second of
    // processor time; a busy machine only makes that take longer.
    const long busy = sysconf(_SC_CLK_TCK) / 10;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    long seen = 0;
    while ((Lines(ReadAll(dir / "sweep.log")).size() < 2 || (seen = BusiestChildTicks(pid)) < busy) &&
           std::chrono::steady_clock::now() < limit && waitpid(pid, nullptr, WNOHANG) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_GE(seen, busy) << "no run was seen in progress";
    kill(pid, SIGINT);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);

    ASSERT_EQ(Shell(gather).status, 0);
    const auto interrupted = Records(ReadAll(dir / "results.jsonl"));
    size_t stopped = 0, finished = 0;
    for (const auto& [id, r] : interrupted) {
        stopped += r["exit"]["reason"] == "stopped";
        if (r["exit"]["reason"] != "finished") continue;
        ++finished;
        EXPECT_EQ(r, reference.at(id));
    }
    EXPECT_LT(finished, 8u);
    // The report on what is there says what it left out. (A run that parallel's second SIGTERM,
    // 200 ms after the first, ends before it has written its record leaves none.)
    const Outcome partial = Run({"report", "results.jsonl"});
    if (stopped > 0) {
        EXPECT_NE(partial.err.find("left out " + std::to_string(stopped) +
                                   (stopped == 1 ? " stopped run " : " stopped runs ")),
                  std::string::npos) << partial.err;
    }

    // The same command again: the stopped runs and the ones not started run now.
    const Outcome resumed = Shell(recipe + " && " + gather);
    ASSERT_EQ(resumed.status, 0) << resumed.err;
    EXPECT_EQ(Records(ReadAll(dir / "results.jsonl")), reference);
    const Outcome report = Run({"report", "results.jsonl"});
    EXPECT_EQ(report.status, 0);
    EXPECT_EQ(report.err, "");
}

} // namespace
