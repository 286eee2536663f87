#include "text/file_write.h"

#include "text/path.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// The file that the path finally names, symbolic links followed (also a dangling last link,
// whose target a save creates). Empty with errno set on a loop or an unreadable link.
std::string ResolveLinks(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::string target(st.st_size > 0 ? size_t(st.st_size) + 1 : 4096, '\0');
        ssize_t n = readlink(path.c_str(), target.data(), target.size());
        if (n < 0) return {};
        target.resize(size_t(n));
        if (target.empty()) {
            errno = ENOENT;
            return {};
        }
        if (target.front() != '/') {
            size_t slash = path.rfind('/');
            if (slash != std::string::npos) target = path.substr(0, slash + 1) + target;
        }
        path = std::move(target);
    }
    errno = ELOOP;
    return {};
}

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(size_t(n));
    }
    return true;
}

// A name for the temporary file beside the target. The program's seedable generator is not
// used: a save must not shift the sequence that a fixed seed reproduces.
std::string TemporaryName(const std::string& dir, const std::string& base, int attempt) {
    static unsigned counter = 0;
    auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    std::string name = dir + "/." + base.substr(0, 64) + "." + std::to_string(getpid()) + "-" +
                       std::to_string(++counter) + "-" +
                       std::to_string((static_cast<unsigned long long>(ticks) + attempt) % 1000000) +
                       ".tmp";
    return name;
}

// The temporary file being written, for RemoveTemporaryFileOnSignal. The path is stored
// before the flag is raised and the flag lowered before the path changes, so a handler that
// sees the flag reads a whole path. One save at a time registers (the later of two concurrent
// saves goes unregistered, and a signal leaves its file to the next save's clean-up).
char registeredTemp[PATH_MAX + 1];
std::atomic<int> tempRegistered{0};
std::atomic_flag registryBusy = ATOMIC_FLAG_INIT;

// True when the path was registered.
bool RegisterTemp(const std::string& temp) {
    if (temp.size() > PATH_MAX || registryBusy.test_and_set()) return false;
    std::memcpy(registeredTemp, temp.c_str(), temp.size() + 1);
    tempRegistered.store(1);
    return true;
}

void UnregisterTemp() {
    tempRegistered.store(0);
    registryBusy.clear();
}

// Whether a name is one that TemporaryName gives, and then the process that made it:
// "." + name + "." + pid + "-" + digits + "-" + digits + ".tmp".
bool TemporaryNamePid(const std::string& name, long& pid) {
    const std::string suffix = ".tmp";
    if (name.size() < 2 + suffix.size() || name[0] != '.' ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    const std::string core = name.substr(0, name.size() - suffix.size());
    // From the end: digits "-" digits "-" pid "."
    size_t end = core.size();
    auto digitsBack = [&](char before) {
        size_t start = end;
        while (start > 0 && core[start - 1] >= '0' && core[start - 1] <= '9') --start;
        if (start == end || start == 0 || core[start - 1] != before) return std::string();
        std::string digits = core.substr(start, end - start);
        end = start - 1;
        return digits;
    };
    if (digitsBack('-').empty() || digitsBack('-').empty()) return false;
    const std::string pidText = digitsBack('.');
    if (pidText.empty() || pidText.size() > 9 || end == 0) return false;
    pid = std::stol(pidText);
    return pid > 0;
}

// Removes the temporary files of our saves in `dir` whose process has ended: a save killed in
// the middle leaves one, and nothing else would ever remove it. A file of a running process,
// or of one we may not signal, is left alone.
void RemoveStaleTemporaries(const std::string& dir) {
    DIR* folder = opendir(dir.c_str());
    if (!folder) return;
    const int dirFd = dirfd(folder);
    while (const dirent* entry = readdir(folder)) {
        long pid = 0;
        if (!TemporaryNamePid(entry->d_name, pid) || pid == long(getpid())) continue;
        if (kill(pid_t(pid), 0) == 0 || errno != ESRCH) continue;
        struct stat st;
        if (fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != geteuid())
            continue;
        unlinkat(dirFd, entry->d_name, 0);
    }
    closedir(folder);
}

} // namespace

void RemoveTemporaryFileOnSignal() {
    if (tempRegistered.load() != 0) unlink(registeredTemp);
}

int ReplaceFileContent(const std::string& path, std::string_view data) {
    const std::string target = ResolveLinks(path);
    if (target.empty()) return errno;
    struct stat st;
    const bool exists = stat(target.c_str(), &st) == 0;
    if (exists) {
        if (!S_ISREG(st.st_mode)) return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        // Checked by hand as well: a rename replaces even a read-only file, and for root the
        // system's own check lets everything through.
        if ((st.st_mode & 0222) == 0 || access(target.c_str(), W_OK) != 0) return EACCES;
    }

    const std::string dir = ExtractFileDir(target), base = ExtractFileName(target);
    RemoveStaleTemporaries(dir);
    std::string temp;
    int fd = -1;
    bool registered = false;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temp = TemporaryName(dir, base, attempt);
        // Registered before the file exists, so that no moment leaves it unknown to a signal.
        registered = RegisterTemp(temp);
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        const int err = errno;
        if (fd < 0 && registered) UnregisterTemp();
        errno = err;
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return errno;

    auto abandon = [&](int err) {
        if (fd >= 0) close(fd);
        unlink(temp.c_str());
        if (registered) UnregisterTemp();
        return err;
    };
    if (exists) {
        // Owner first: a change of owner may clear the set-id bits that the mode restores.
        if (fchown(fd, st.st_uid, st.st_gid) != 0) { /* only root may give a file away */ }
        if (fchmod(fd, st.st_mode & 07777) != 0) return abandon(errno);
    }
    if (!WriteAll(fd, data)) return abandon(errno);
    if (fsync(fd) != 0) return abandon(errno);
    const int closed = close(fd);
    fd = -1;
    if (closed != 0) return abandon(errno);
    if (rename(temp.c_str(), target.c_str()) != 0) return abandon(errno);
    if (registered) UnregisterTemp();

    // The rename itself reaches the disk with the folder.
    const int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        fsync(dirFd);
        close(dirFd);
    }
    return 0;
}
