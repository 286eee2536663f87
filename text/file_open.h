#pragma once
// Opening a file for reading that must be a regular file, without ever waiting: a FIFO would
// block the open until some writer came, and a device such as /dev/zero never ends.
#include <cstdint>
#include <string>

// Opens the file at `path` (a file-system path) for reading, close-on-exec, in blocking mode
// once it is known to be a regular file. Gives the descriptor, and its size in `size` when
// given; or -1 with errno set: the open's or fstat's own errno, EISDIR for a folder, EINVAL
// for any other kind of file. Nothing stays open on failure.
int OpenRegularFile(const std::string& path, int64_t* size = nullptr);

// The reason of an OpenRegularFile failure for a message: "not a regular file" for EINVAL,
// else the system's text of `err`.
std::string OpenRegularFileReason(int err);
