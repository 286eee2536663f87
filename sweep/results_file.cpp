/*
 * Keeps a file to which lines are only ever appended and reads such a file back for the ids of
 * finished runs. Until Open succeeds, Append writes to descriptor 1, which the destructor leaves
 * open because it is not owned. Append holds a mutex during its write, and DoneRunIds works on a
 * separate stream and shares no state with the class.
 */
#include "sweep/results_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "sweep/run_record.h"

ResultsFile::~ResultsFile() {
    if (owned) close(fd);
}

int ResultsFile::Open(const std::string& path) {
    // Read access is needed besides appending, because the last byte is read back below.
    const int opened = open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (opened < 0) return errno;
    struct stat info {};
    if (fstat(opened, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int err = S_ISREG(info.st_mode) ? errno : EINVAL;
        close(opened);
        return err;
    }
    // The old descriptor is given up only now, so a path that cannot be opened leaves the previous
    // target in use.
    if (owned) close(fd);
    fd = opened;
    owned = true;
    if (info.st_size > 0) {
        char last = '\n';
        if (pread(fd, &last, 1, info.st_size - 1) != 1) return errno ? errno : EIO;
        if (last != '\n') return Append("\n");
    }
    return 0;
}

int ResultsFile::Append(std::string_view line) {
    std::lock_guard<std::mutex> lock(writing);
    for (;;) {
        const ssize_t n = write(fd, line.data(), line.size());
        if (n == ssize_t(line.size())) return 0;
        if (n < 0 && errno == EINTR) continue;
        // A part of the line went out (a full disk): the resumed sweep skips it as torn.
        return n < 0 ? errno : ENOSPC;
    }
}

std::unordered_set<std::string> DoneRunIds(std::istream& in) {
    std::unordered_set<std::string> ids;
    std::string line;
    while (std::getline(in, line)) {
        // getline gives the last line also without its line end: that one was torn.
        if (in.eof()) break;
        if (line.empty() || line.front() != '{') continue;
        const auto record = ParseRecordLine(line);
        if (!record) continue;
        const auto id = record->find("id");
        const auto exit = record->find("exit");
        if (id == record->end() || !id->is_string() || exit == record->end() ||
            !exit->is_object())
            continue;
        // An exit object without a reason reads as empty text here and counts as done.
        if (exit->value("reason", std::string()) == "stopped") continue;
        ids.insert(id->get<std::string>());
    }
    return ids;
}
