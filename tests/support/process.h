#pragma once
// Test support: zarnlab-cli in a process of its own, as a user starts it, bounded in time (the
// outcome says whether it exited, with which status, died of a signal, or ran out of time), and
// temporary folders that clean up after themselves.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace zarn_test {

namespace fs = std::filesystem;

inline const std::string Cli = ZARN_BIN_DIR "/zarnlab-cli";

struct Outcome {
    bool exited = false;   // ended by exit with `status`
    int status = -1;
    int signal = 0;        // the signal that ended it, 0 when it exited
    bool timedOut = false; // killed by us when its time was up
    std::string out, err;

    std::string Describe() const {
        if (timedOut) return "ran out of time";
        if (!exited) return "died of signal " + std::to_string(signal);
        return "exited with " + std::to_string(status);
    }
};

inline std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteAll(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Variables set in the started program's environment, over the test's own.
using Environment = std::vector<std::pair<std::string, std::string>>;
// The messages in Czech, the texts' own language, whatever the machine's locale: the tests
// that compare Czech bytes run under it.
inline const Environment CzechMessages = {{"LC_ALL", "C"}};

// Starts `program` with `args` in the folder `cwd`, with `env` in its environment; standard
// input is empty, standard output and error go to files in `scratch`.
inline pid_t Start(const std::string& program, const std::vector<std::string>& args,
                   const fs::path& cwd, const fs::path& scratch,
                   const Environment& env = CzechMessages) {
    const std::string outPath = (scratch / ".stdout").string();
    const std::string errPath = (scratch / ".stderr").string();
    pid_t pid = fork();
    if (pid == 0) {
        int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int in = open("/dev/null", O_RDONLY);
        if (out < 0 || err < 0 || in < 0 || chdir(cwd.c_str()) != 0) _exit(127);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    return pid;
}

// Runs the program to its end, or kills it when `limit` has passed.
inline Outcome RunCli(const std::vector<std::string>& args, const fs::path& cwd,
                   const fs::path& scratch, std::chrono::seconds limit = std::chrono::seconds(60),
                   const std::string& program = Cli, const Environment& env = CzechMessages) {
    Outcome o;
    const pid_t pid = Start(program, args, cwd, scratch, env);
    if (pid < 0) return o;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            o.timedOut = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!o.timedOut) {
        o.exited = WIFEXITED(status);
        o.status = o.exited ? WEXITSTATUS(status) : -1;
        o.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }
    o.out = ReadAll(scratch / ".stdout");
    o.err = ReadAll(scratch / ".stderr");
    fs::remove(scratch / ".stdout");
    fs::remove(scratch / ".stderr");
    return o;
}

// The signals that `pid` catches (its handlers are installed), from /proc: a program is up
// to a given point of its start once it handles what it installs there.
inline bool Catches(pid_t pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("SigCgt:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    explicit TempDir(const std::string& prefix = "zarn") {
        std::string pattern = (fs::temp_directory_path() / (prefix + "_XXXXXX")).string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        // Read-only folders made by a test would stop the removal of their content.
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        for (auto it = fs::recursive_directory_iterator(path_, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (it->is_directory(ec)) fs::permissions(it->path(), fs::perms::owner_all,
                                                      fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

} // namespace zarn_test
