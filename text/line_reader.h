#pragma once
// A file's lines read through a descriptor, none kept longer than a limit: a longer line is
// passed over as it is read, so that no input (a line of a gigabyte, a device that never ends
// a line) takes more memory than the limit.
#include <cstddef>
#include <string>

class LineReader {
public:
    enum class Got { Line, TooLong, End, Error };

    // Reads `fd` (not closed here) from where it stands.
    LineReader(int fd, size_t maxLine) : fd(fd), maxLine(maxLine) {}
    // The next line without its "\n" (a "\r" before it stays), also a last line without one;
    // TooLong for a line of more than maxLine bytes, which is skipped; End after the last
    // line; Error when read(2) failed (errno in Error()).
    Got Next(std::string& line);
    int Error() const { return error; }

private:
    // Reads more into `buffer`; false at the end of the file or on an error.
    bool Fill();

    int fd;
    size_t maxLine;
    std::string buffer;
    size_t at = 0;  // the first byte of `buffer` not given out yet
    bool end = false;
    int error = 0;
};
