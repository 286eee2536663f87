/*
 * Opens first and then checks the descriptor itself with fstat, so the file examined is the one
 * handed out even if the path changes meanwhile.
 */
#include "text/file_open.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int OpenRegularFile(const std::string& path, int64_t* size) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat info;
    int err = 0;
    if (fstat(fd, &info) != 0)
        err = errno;
    else if (!S_ISREG(info.st_mode))
        err = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    else if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        err = errno;
    // close may overwrite errno, so the reason waits in err and is put back afterwards.
    if (err != 0) {
        close(fd);
        errno = err;
        return -1;
    }
    if (size) *size = static_cast<int64_t>(info.st_size);
    return fd;
}

std::string OpenRegularFileReason(int err) {
    return err == EINVAL ? "not a regular file" : std::strerror(err);
}
