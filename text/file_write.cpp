#include "text/file_write.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// Folder and name of a path; the folder of a bare name is ".".
std::pair<std::string, std::string> SplitPath(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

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

} // namespace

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

    auto [dir, base] = SplitPath(target);
    std::string temp;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temp = TemporaryName(dir, base, attempt);
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return errno;

    auto abandon = [&](int err) {
        if (fd >= 0) close(fd);
        unlink(temp.c_str());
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

    // The rename itself reaches the disk with the folder.
    const int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        fsync(dirFd);
        close(dirFd);
    }
    return 0;
}
