#pragma once
// Replacing a whole file, all or nothing; writing directly what cannot be replaced.
#include <string>
#include <string_view>

// Whether the file at `path` is written directly instead of replaced: a character device
// (/dev/null, a terminal, /dev/full), or the file, pipe or terminal that this process's
// standard output or standard error is open on (/dev/stdout, /dev/fd/2, /proc/self/fd/1):
// such a file has no folder to hold a temporary file beside it, and replacing the file behind
// an open standard stream would leave the stream writing to the old one. False for anything
// else, a path that does not exist included.
bool WritesDirectly(const std::string& path);

// Writes `data` as the whole new content of the file at `path`: into a temporary file beside
// it, synced, then renamed over it, so that a failure or a crash at any moment leaves either the
// old content or the new, never a mix. A symbolic link is written through (a dangling one
// creates its target); an existing file keeps its mode (and owner, where that is allowed); a
// new one gets 0644 less the umask. A target that is not a regular file, or is read-only, is
// refused (also for root, whom the system would let through). A file that WritesDirectly names
// is written directly instead, through the standard stream it is open on (after the stream's
// buffered output) or opened for writing: what a failure wrote there stays. Gives 0, or the
// errno value of the failure; the temporary file is then removed and the old file stays as it
// was.
// Temporary files of earlier saves into the same folder that no save holds any more (one
// killed in the middle of a save) are removed first: each save holds an advisory lock (an
// open-file-description lock) on its temporary file, and a file whose lock is free is stale,
// in whatever process, pid namespace or machine it was made.
int ReplaceFileContent(const std::string& path, std::string_view data);

// Removes the temporary files of `dir` that no save or scratch file holds any more, as a save
// into that folder does first.
void RemoveStaleTemporaryFiles(const std::string& dir);

// The same replacement written piece by piece, for content too long to hold in memory (the
// learning history's CSV of a long run): Open creates the temporary file beside the target with
// the same checks, Write appends, Commit syncs it and renames it over the target. Until Commit
// the old file stays as it was; Abandon (and the destructor) removes the temporary file. Each
// call gives 0 or an errno value; after a failure every later call gives the first one. A
// target that WritesDirectly names is written as it comes (Rewind and ReadAt then fail with
// ESPIPE, and Commit only closes it).
// A replacement opened with OpenScratch has no target: a scratch file, named and locked as a
// save's temporary file is, that only Abandon (and the destructor) ends, removing it; a signal
// handler's RemoveTemporaryFileOnSignal removes it too, and one that a crash left is stale,
// removed by the next OpenScratch or save into its folder.
class FileReplacement {
public:
    FileReplacement() = default;
    ~FileReplacement() { Abandon(); }
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    int Open(const std::string& path);
    // A scratch file in the folder `dir` (which must exist), named for `base`.
    int OpenScratch(const std::string& dir, const std::string& base);
    int Write(std::string_view data);
    // Drops what was written, so that the content starts over.
    int Rewind();
    // Reads `size` bytes written at `offset`; gives the count read, or -1 with errno set.
    long ReadAt(char* data, size_t size, long offset) const;
    // Bytes written so far.
    long Size() const { return size; }
    int Commit();
    void Abandon();
    // The path given to Open (empty for a scratch file).
    const std::string& Path() const { return path; }

private:
    int Fail(int err);
    int OpenDirect();

    std::string path, target, temp;
    int fd = -1;
    bool direct = false; // fd is the target itself
    int slot = -1; // in the registry of temporary files for RemoveTemporaryFileOnSignal
    int error = 0;
    long size = 0;
};

// The temporary files of the saves now running, removed; for a handler of SIGINT or SIGTERM
// that ends the program in the middle of a save. Async-signal-safe: it only reads fixed
// buffers that each save fills before it creates its file and empties once the file is renamed
// or removed. Does nothing when no save is running.
void RemoveTemporaryFileOnSignal();
