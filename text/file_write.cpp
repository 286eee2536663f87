#include "text/file_write.h"

#include "text/path.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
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

// The standard stream (STDOUT_FILENO or STDERR_FILENO) open on the file `st` describes, or -1.
int StandardStreamOf(const struct stat& st) {
    for (const int stream : {STDOUT_FILENO, STDERR_FILENO}) {
        struct stat open;
        if (fstat(stream, &open) == 0 && open.st_dev == st.st_dev && open.st_ino == st.st_ino)
            return stream;
    }
    return -1;
}

// The standard stream that the path names as such (/dev/stdout, /dev/fd/2, /proc/self/fd/1),
// or -1.
int StreamNamed(const std::string& path) {
    for (const int stream : {STDOUT_FILENO, STDERR_FILENO}) {
        const std::string number = std::to_string(stream);
        if (path == (stream == STDOUT_FILENO ? "/dev/stdout" : "/dev/stderr") ||
            path == "/dev/fd/" + number || path == "/proc/self/fd/" + number)
            return stream;
    }
    return -1;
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
// used: a save must not shift the sequence that a fixed seed reproduces. The counter is shared
// by every thread that writes files (an ensemble's members, a sweep's runs).
std::string TemporaryName(const std::string& dir, const std::string& base, int attempt) {
    static std::atomic<unsigned> counter{0};
    auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    std::string name = dir + "/." + base.substr(0, 64) + "." + std::to_string(getpid()) + "-" +
                       std::to_string(++counter) + "-" +
                       std::to_string((static_cast<unsigned long long>(ticks) + attempt) % 1000000) +
                       ".tmp";
    return name;
}

// The temporary files being written, for RemoveTemporaryFileOnSignal. A slot is claimed,
// its path stored, and only then published; it is unpublished before the path changes, so a
// handler that sees a published slot reads a whole path. Enough slots for every file that one
// process writes at once (a streamed CSV and a save beside it); a save that finds none free
// goes unregistered, and a signal then leaves its file to the next save's clean-up.
struct TempSlot {
    std::atomic<int> state{0}; // 0 free, 1 claimed, 2 published
    char path[PATH_MAX + 1];
};
constexpr int TempSlotCount = 8;
TempSlot tempSlots[TempSlotCount];

static_assert(std::atomic<int>::is_always_lock_free, "read from a signal handler");

// The slot of the path, or -1 when it was not registered.
int RegisterTemp(const std::string& temp) {
    if (temp.size() > PATH_MAX) return -1;
    for (int i = 0; i < TempSlotCount; ++i) {
        int expected = 0;
        if (!tempSlots[i].state.compare_exchange_strong(expected, 1)) continue;
        std::memcpy(tempSlots[i].path, temp.c_str(), temp.size() + 1);
        tempSlots[i].state.store(2);
        return i;
    }
    return -1;
}

void UnregisterTemp(int& slot) {
    if (slot >= 0) tempSlots[slot].state.store(0);
    slot = -1;
}

// Whether a name is one that TemporaryName gives:
// "." + name + "." + pid + "-" + digits + "-" + digits + ".tmp".
bool IsTemporaryName(const std::string& name) {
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
        if (start == end || start == 0 || core[start - 1] != before) return false;
        end = start - 1;
        return true;
    };
    return digitsBack('-') && digitsBack('-') && digitsBack('.') && end > 0;
}

// An open-file-description lock on the whole file (the writer's a write lock, the cleaner's a
// read lock, which the writer's excludes). Unlike flock, which NFS turns into a per-process
// POSIX lock, it belongs to the one descriptor on every file system, so that a cleaner in the
// same process cannot take it, and closing another descriptor of the file does not drop it.
int LockFile(int fd, short type, bool wait) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock);
}

// Whether the open file is the one that `name` in the folder names now.
bool SameFile(int fd, int dirFd, const char* name) {
    struct stat open, named;
    return fstat(fd, &open) == 0 && fstatat(dirFd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// Removes the temporary files of our saves in `dir` that no save holds any more: a save killed
// in the middle leaves one, and nothing else would ever remove it. Every save holds a lock on
// its temporary file until it is renamed or removed, so a file whose lock can be taken at once
// is stale, whichever process, container or machine made it (its pid says nothing across pid
// namespaces). The lock is kept while the file is removed; a save that has just created its
// file and waits for its own lock then finds the name gone and makes another.
void RemoveStaleTemporaries(const std::string& dir) {
    DIR* folder = opendir(dir.c_str());
    if (!folder) return;
    const int dirFd = dirfd(folder);
    while (const dirent* entry = readdir(folder)) {
        if (!IsTemporaryName(entry->d_name)) continue;
        const int fd =
            openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st;
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
            LockFile(fd, F_RDLCK, false) == 0 && SameFile(fd, dirFd, entry->d_name))
            unlinkat(dirFd, entry->d_name, 0);
        close(fd);
    }
    closedir(folder);
}

// Creates a new temporary file in `dir` named for `base`, registered before it exists so that
// no moment leaves it unknown to a signal. Gives its descriptor (and its name and slot), or -1
// with errno set.
int CreateTemporary(const std::string& dir, const std::string& base, mode_t mode,
                    std::string& temp, int& slot) {
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temp = TemporaryName(dir, base, attempt);
        slot = RegisterTemp(temp);
        fd = open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        const int err = errno;
        if (fd >= 0) {
            // Held until the file is renamed or removed: it tells a cleaner of another save
            // that this file is alive. A cleaner may have taken the new file for a stale one
            // before the lock: then its name is gone, and another is made.
            int locked;
            while ((locked = LockFile(fd, F_WRLCK, true)) != 0 && errno == EINTR) {}
            if (locked == 0 && SameFile(fd, AT_FDCWD, temp.c_str())) break;
            close(fd);
            fd = -1;
            UnregisterTemp(slot);
            continue;
        }
        UnregisterTemp(slot);
        errno = err;
        if (errno != EEXIST) break;
    }
    if (fd < 0) temp.clear();
    return fd;
}

} // namespace

void RemoveStaleTemporaryFiles(const std::string& dir) {
    RemoveStaleTemporaries(dir);
}

void RemoveTemporaryFileOnSignal() {
    for (TempSlot& slot : tempSlots)
        if (slot.state.load() == 2) unlink(slot.path);
}

int FileReplacement::Fail(int err) {
    if (error == 0) error = err;
    return error;
}

bool WritesDirectly(const std::string& path) {
    if (StreamNamed(path) >= 0) return true;
    struct stat st;
    if (path.empty() || stat(path.c_str(), &st) != 0) return false;
    return S_ISCHR(st.st_mode) || StandardStreamOf(st) >= 0;
}

int FileReplacement::Open(const std::string& requested) {
    Abandon();
    error = 0;
    size = 0;
    path = requested;
    if (WritesDirectly(path)) return OpenDirect();
    target = ResolveLinks(path);
    if (target.empty()) return Fail(errno);
    struct stat st;
    const bool exists = stat(target.c_str(), &st) == 0;
    if (exists) {
        if (!S_ISREG(st.st_mode)) return Fail(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
        // Checked by hand as well: a rename replaces even a read-only file, and for root the
        // system's own check lets everything through.
        if ((st.st_mode & 0222) == 0 || access(target.c_str(), W_OK) != 0) return Fail(EACCES);
    }

    const std::string dir = ExtractFileDir(target), base = ExtractFileName(target);
    RemoveStaleTemporaries(dir);
    fd = CreateTemporary(dir, base, 0644, temp, slot);
    if (fd < 0) return Fail(errno);
    if (exists) {
        // Owner first: a change of owner may clear the set-id bits that the mode restores.
        if (fchown(fd, st.st_uid, st.st_gid) != 0) { /* only root may give a file away */ }
        if (fchmod(fd, st.st_mode & 07777) != 0) return Fail(errno);
    }
    return 0;
}

int FileReplacement::OpenDirect() {
    direct = true;
    target = path;
    // What the standard streams' buffers hold goes first, whichever way the bytes go.
    std::fflush(stdout);
    std::fflush(stderr);
    // A standard stream, named or found behind the path, is written through its own open file,
    // so that the bytes land where the stream stands (a file opened anew would write from its
    // start) and a closed stream fails; a device named as such is opened anew (it has no
    // position, and a stream on it may be closed).
    int stream = StreamNamed(path);
    struct stat st;
    if (stream < 0) {
        if (stat(path.c_str(), &st) != 0) return Fail(errno);
        if (!S_ISCHR(st.st_mode)) stream = StandardStreamOf(st);
    }
    fd = stream >= 0 ? fcntl(stream, F_DUPFD_CLOEXEC, 0)
                     : open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    return fd < 0 ? Fail(errno) : 0;
}

int FileReplacement::OpenScratch(const std::string& dir, const std::string& base) {
    Abandon();
    error = 0;
    size = 0;
    path.clear();
    target.clear();
    RemoveStaleTemporaries(dir);
    fd = CreateTemporary(dir, base, 0600, temp, slot);
    return fd < 0 ? Fail(errno) : 0;
}

int FileReplacement::Write(std::string_view data) {
    if (error != 0) return error;
    if (fd < 0) return Fail(EBADF);
    if (!WriteAll(fd, data)) return Fail(errno);
    size += long(data.size());
    return 0;
}

int FileReplacement::Rewind() {
    if (error != 0) return error;
    if (fd < 0) return Fail(EBADF);
    if (direct) return Fail(ESPIPE);
    if (ftruncate(fd, 0) != 0 || lseek(fd, 0, SEEK_SET) != 0) return Fail(errno);
    size = 0;
    return 0;
}

long FileReplacement::ReadAt(char* data, size_t count, long offset) const {
    if (fd < 0 || direct) {
        errno = fd < 0 ? EBADF : ESPIPE;
        return -1;
    }
    for (;;) {
        const ssize_t n = pread(fd, data, count, off_t(offset));
        if (n >= 0 || errno != EINTR) return long(n);
    }
}

int FileReplacement::Commit() {
    if (error != 0) {
        Abandon();
        return error;
    }
    if (fd < 0 || target.empty()) return Fail(EBADF);
    if (direct) {
        const int closed = close(fd);
        fd = -1;
        direct = false;
        return closed != 0 ? Fail(errno) : 0;
    }
    // Renamed while the file is still open, so its lock keeps it from every cleaner until then.
    int err = fsync(fd) != 0 ? errno : 0;
    if (err == 0 && rename(temp.c_str(), target.c_str()) != 0) err = errno;
    if (err != 0) {
        Fail(err);
        Abandon();
        return err;
    }
    UnregisterTemp(slot);
    temp.clear();
    const int closed = close(fd);
    fd = -1;
    if (closed != 0) return Fail(errno);
    // The rename itself reaches the disk with the folder.
    const int dirFd = open(ExtractFileDir(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        fsync(dirFd);
        close(dirFd);
    }
    return 0;
}

void FileReplacement::Abandon() {
    if (!temp.empty()) unlink(temp.c_str()); // before the lock goes with the descriptor
    temp.clear();
    if (fd >= 0) close(fd);
    fd = -1;
    direct = false;
    UnregisterTemp(slot);
}

int ReplaceFileContent(const std::string& path, std::string_view data) {
    FileReplacement file;
    if (const int err = file.Open(path); err != 0) return err;
    if (const int err = file.Write(data); err != 0) return err;
    return file.Commit();
}
