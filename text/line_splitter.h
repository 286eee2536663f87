#pragma once
// Lines of a text fed piece by piece, as ReadLine reads them from a file: CR, LF, CR LF and
// LF CR each end one line, NUL bytes are dropped, and a last line without its line end counts
// when it holds a byte that is not NUL. A reader that looks at the bytes as they pass (to take
// their digest) splits them here and gets ReadLine's lines, with the same numbers.
#include <string>
#include <string_view>

class LineSplitter {
public:
    // Calls onLine(const std::string&) for every line that these bytes end.
    template <class OnLine>
    void Feed(std::string_view bytes, OnLine&& onLine) {
        for (const char c : bytes) {
            if (partner != 0) {
                const char p = partner;
                partner = 0;
                if (c == p) continue; // the second half of CR LF or LF CR
            }
            if (c == '\0') continue;
            if (c == '\r' || c == '\n') {
                onLine(static_cast<const std::string&>(line));
                line.clear();
                partner = c == '\r' ? '\n' : '\r';
                continue;
            }
            line += c;
        }
    }
    // The end of the text: the last line, when it has no line end and is not empty.
    template <class OnLine>
    void Finish(OnLine&& onLine) {
        if (!line.empty()) onLine(static_cast<const std::string&>(line));
        line.clear();
        partner = 0;
    }

private:
    std::string line;
    char partner = 0; // the byte that would complete the line end just read
};
