#pragma once
// Replacing a whole file, all or nothing.
#include <string>
#include <string_view>

// Writes `data` as the whole new content of the file at `path`: into a temporary file beside
// it, synced, then renamed over it, so that a failure or a crash at any moment leaves either the
// old content or the new, never a mix. A symbolic link is written through (a dangling one
// creates its target); an existing file keeps its mode (and owner, where that is allowed); a
// new one gets 0644 less the umask. A target that is not a regular file, or is read-only, is
// refused (also for root, whom the system would let through). Gives 0, or the errno value of
// the failure; the temporary file is then removed and the old file stays as it was.
// Temporary files of earlier saves into the same folder whose process no longer runs (one
// killed in the middle of a save) are removed first.
int ReplaceFileContent(const std::string& path, std::string_view data);

// The temporary file of the save now running, removed; for a handler of SIGINT or SIGTERM
// that ends the program in the middle of a save. Async-signal-safe: it only reads a fixed
// buffer that each save fills before it creates the file and empties once the file is renamed
// or removed. Does nothing when no save is running.
void RemoveTemporaryFileOnSignal();
