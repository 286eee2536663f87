// zarnlab-cli sweep as a user runs it: the same records by every road (the sweep's own
// threads, each listed command alone, GNU parallel, the Slurm array script), resuming after a
// stop or a kill, and the usage errors.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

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

    zarn_test::TempDir temp{"zarn_sweep"};
    fs::path dir = temp.Path();
};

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
    for (size_t i = 1; i < lines.size(); ++i) {
        std::istringstream row(lines[i]);
        std::string rank, net, percent, runs, failed;
        double mean = 0;
        row >> rank >> net >> percent >> runs >> failed >> mean;
        EXPECT_EQ(rank, std::to_string(i));
        EXPECT_EQ(runs, "3");
        EXPECT_GE(mean, previous);
        previous = mean;
    }
#ifdef ZARN_HAVE_CHART
    const Outcome chart = Run({"report", "r.jsonl", "--chart", "r.svg"});
    EXPECT_EQ(chart.status, 0) << chart.err;
    EXPECT_NE(ReadAll(dir / "r.svg").find("<svg"), std::string::npos);
#endif
    // A key that is no error is a usage error that names the keys.
    const Outcome bogus = Run({"report", "--error", "nothing", "r.jsonl"});
    EXPECT_EQ(bogus.status, 2);
    EXPECT_NE(bogus.err.find("--error needs one of error, error_norm, error_learned, "
                             "error_learned_norm, error_unseen, error_unseen_norm, not 'nothing'"),
              std::string::npos) << bogus.err;
}

} // namespace
