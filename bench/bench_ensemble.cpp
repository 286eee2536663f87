// Seed ensembles on the real zarnlab-cli (the whole run: start-up, training, the mean
// prediction), the best of a few rounds of each (the machine is shared):
//   ratio ensemble8-vs-one-SHAPE  wall time of 8 members on 8 threads over that of one member
//                                 (4-7-1 and 32-128-128-1; at most 1.25 where 8 cores are idle)
//   ratio ensemble-jobs2-vs-jobs1 wall time of 2 members on 1 thread over that on 2 (4-7-1; at
//                                 least 1.8 on 2 idle cores)
// and the peak resident memory of a run of one member and of 8, with what each further member
// adds (its network, its predictions of each row while the mean is taken, and its thread's
// stack; the table and its patterns are the first member's, shared).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Runs zarnlab-cli with `args` (output thrown away); gives its wall seconds, or -1, and its
// own peak resident memory in `peakKb` when asked.
double Run(const std::vector<std::string>& args, long* peakKb = nullptr) {
    std::vector<std::string> all = {ZARN_BIN_DIR "/zarnlab-cli"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::fflush(stdout); // the child must not write this process's buffered lines again
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (!freopen("/dev/null", "w", stdout)) _exit(127);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return -1;
    if (peakKb) *peakKb = usage.ru_maxrss;
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double Best(const std::vector<std::string>& args, int rounds = 3) {
    double best = 1e30;
    for (int r = 0; r < rounds; ++r) {
        const double s = Run(args);
        if (s < 0) {
            std::fprintf(stderr, "zarnlab-cli failed\n");
            std::exit(1);
        }
        best = std::min(best, s);
    }
    return best;
}

std::vector<std::string> Task(const char* net, const char* cycles, int members, int jobs) {
    return {"--net", net, "--cycles", cycles, "--seed", "1", "--ensemble", std::to_string(members),
            "--jobs", std::to_string(jobs)};
}

// The peak resident memory of one run of zarnlab-cli, in KB.
long PeakKb(const std::vector<std::string>& args) {
    long kb = 0;
    if (Run(args, &kb) < 0) {
        std::fprintf(stderr, "zarnlab-cli failed\n");
        std::exit(1);
    }
    return kb;
}

} // namespace

int main() {
    std::printf("cores: %u\n", std::thread::hardware_concurrency());
    // Peak memory: each run's own, not the largest of all children so far.
    const long oneKb = PeakKb(Task("32-128-128-1", "1", 1, 1));
    const long eightKb = PeakKb(Task("32-128-128-1", "1", 8, 8));
    std::printf("peak memory 32-128-128-1: one member %ld KB, 8 members %ld KB, %.0f KB a further "
                "member\n", oneKb, eightKb, double(eightKb - oneKb) / 7);
    // A long table, which the members share: a further member adds its network and, while the
    // mean is taken, its own predictions of each row, not a copy of the table.
    const std::vector<std::string> longTable = {"--from", "0", "--to", "100", "--step", "0.0002"};
    std::vector<std::string> longOne = Task("4-7-1", "1", 1, 1), longEight = Task("4-7-1", "1", 8, 8);
    longOne.insert(longOne.end(), longTable.begin(), longTable.end());
    longEight.insert(longEight.end(), longTable.begin(), longTable.end());
    const long longOneKb = PeakKb(longOne);
    const long longEightKb = PeakKb(longEight);
    std::printf("peak memory 4-7-1 on 500001 rows: one member %ld KB, 8 members %ld KB, %.0f KB a "
                "further member (%.1f bytes a row)\n", longOneKb, longEightKb,
                double(longEightKb - longOneKb) / 7, double(longEightKb - longOneKb) * 1024 / 7 / 500001);
    struct Shape {
        const char *net, *cycles;
    };
    for (const Shape& s : {Shape{"4-7-1", "100000"}, Shape{"32-128-128-1", "2000"}}) {
        const double one = Best(Task(s.net, s.cycles, 1, 1));
        const double eight = Best(Task(s.net, s.cycles, 8, 8));
        std::printf("%s, %s cycles: one member %.3f s, 8 members on 8 threads %.3f s\n", s.net,
                    s.cycles, one, eight);
        std::printf("ratio ensemble8-vs-one-%s %.3f\n", s.net, eight / one);
    }
    const double jobs1 = Best(Task("4-7-1", "100000", 2, 1));
    const double jobs2 = Best(Task("4-7-1", "100000", 2, 2));
    std::printf("4-7-1, 2 members: 1 thread %.3f s, 2 threads %.3f s\n", jobs1, jobs2);
    std::printf("ratio ensemble-jobs2-vs-jobs1 %.3f\n", jobs1 / jobs2);

    return 0;
}
