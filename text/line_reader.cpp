/*
 * Next searches the buffered bytes for a newline and calls Fill for another chunk when there is
 * none. Both share the buffer and the position in it that parts the bytes given out from the
 * unread ones. The end and an error are remembered, so Fill does not read again after either.
 */
#include "text/line_reader.h"

#include <cerrno>
#include <unistd.h>

namespace {
constexpr size_t Chunk = 1 << 16;
}

bool LineReader::Fill() {
    if (end || error != 0) return false;
    if (at > 0) {
        buffer.erase(0, at);
        at = 0;
    }
    const size_t old = buffer.size();
    buffer.resize(old + Chunk);
    for (;;) {
        const ssize_t n = read(fd, buffer.data() + old, Chunk);
        if (n < 0 && errno == EINTR) continue;
        buffer.resize(old + size_t(n > 0 ? n : 0));
        if (n < 0) error = errno;
        if (n == 0) end = true;
        return n > 0;
    }
}

LineReader::Got LineReader::Next(std::string& line) {
    size_t searched = at;
    for (;;) {
        const size_t newline = buffer.find('\n', searched);
        if (newline != std::string::npos) {
            const size_t start = at;
            at = newline + 1;
            if (newline - start > maxLine) return Got::TooLong;
            line.assign(buffer, start, newline - start);
            return Got::Line;
        }
        if (buffer.size() - at > maxLine) {
            // Too long already: drop what there is and read on to the line's end.
            buffer.clear();
            at = 0;
            for (;;) {
                if (!Fill()) return error != 0 ? Got::Error : Got::TooLong;
                const size_t end = buffer.find('\n');
                if (end != std::string::npos) {
                    at = end + 1;
                    return Got::TooLong;
                }
                // Emptied before the next Fill, so skipping a long line holds one chunk at most.
                buffer.clear();
            }
        }
        searched = buffer.size();
        const size_t kept = at;
        if (!Fill()) {
            if (error != 0) return Got::Error;
            // Bytes still unread at the end are a last line without a newline.
            if (at == buffer.size()) return Got::End;
            line.assign(buffer, at, std::string::npos);
            at = buffer.size();
            return Got::Line;
        }
        // With at 4 and 10 bytes buffered, searched goes from 10 to 6, where the new bytes begin.
        searched -= kept; // Fill moved the unread bytes to the front
    }
}
