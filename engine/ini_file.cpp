#include "engine/ini_file.h"

#include "engine/ini_key_table.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <unistd.h>
#include <utility>

#include "text/cp1250.h"
#include "text/error.h"
#include "text/file_open.h"
#include "text/file_write.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Lower case of a Windows-1250 byte: ASCII letters and the code page's accented capitals.
const std::array<unsigned char, 256>& LowerTable() {
    static const std::array<unsigned char, 256> table = [] {
        std::array<unsigned char, 256> t{};
        for (int b = 0; b < 256; ++b) t[b] = static_cast<unsigned char>(b);
        for (int b = 'A'; b <= 'Z'; ++b) t[b] = static_cast<unsigned char>(b + 32);
        for (int b = 0xC0; b <= 0xDE; ++b)
            if (b != 0xD7) t[b] = static_cast<unsigned char>(b + 32);  // 0xD7 is the sign x
        const std::pair<int, int> pairs[] = {{0x8A, 0x9A}, {0x8C, 0x9C}, {0x8D, 0x9D},
                                             {0x8E, 0x9E}, {0x8F, 0x9F}, {0xA3, 0xB3},
                                             {0xA5, 0xB9}, {0xAA, 0xBA}, {0xAF, 0xBF},
                                             {0xBC, 0xBE}};
        for (auto [upper, lower] : pairs) t[upper] = static_cast<unsigned char>(lower);
        return t;
    }();
    return table;
}

// The folded bytes into `out`, whose memory is reused: no allocation per key of a file.
void FoldInto(std::string_view s, std::string& out) {
    const auto& lower = LowerTable();
    out.resize(s.size());
    for (size_t i = 0; i < s.size(); ++i)
        out[i] = static_cast<char>(lower[static_cast<unsigned char>(s[i])]);
}

std::string Fold(std::string_view s) {
    std::string out;
    FoldInto(s, out);
    return out;
}

// "key=value" split at the first "="; false for a line without one.
bool SplitKey(std::string_view line, std::string_view& key, std::string_view& value) {
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) return false;
    key = Trim(line.substr(0, eq));
    value = Trim(line.substr(eq + 1));
    return true;
}

// FNV-1a of the folded bytes, mixed.
uint64_t FoldedHash(std::string_view folded) {
    uint64_t h = 1469598103934665603ull;
    for (char c : folded) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    // Mixed, so that the low bits that pick a slot differ for keys that differ only at the end
    // (Key1, Key2, ...): without it their probes run into long clusters.
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return h;
}

std::string SystemReason(int err) { return std::string(" (") + std::strerror(err) + ")"; }

} // namespace

bool IniFile::SameKey(std::string_view a, std::string_view b) {
    const auto& lower = LowerTable();
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
               return lower[static_cast<unsigned char>(x)] == lower[static_cast<unsigned char>(y)];
           });
}

struct IniFile::Section {
    struct AddedKey {
        std::string key;
        std::string value;
    };
    std::string name;                         // as first written
    bool inFile = false;                      // false for a section added by a write
    size_t lastEnd = 0;       // in content_: the end of the line after which added keys go
    size_t lastEolSize = 0;   // that line's line end; 0 for a last line without one
    std::vector<AddedKey> added;
    std::unordered_map<std::string, size_t> addedIndex;  // folded key -> index in added
    IniKeyTable fileKeys;
    size_t headerEnd = 0;     // in content_: the end of its header line (first section)
    size_t keyLines = 0;      // its key lines in the file, repeated names included
};

IniFile::~IniFile() = default;

IniFile::IniFile(std::string fileName) : fileName_(std::move(fileName)) {
    int64_t size = 0;
    const int fd = OpenRegularFile(fileName_, &size);
    if (fd < 0) {
        readErrno_ = errno;
    } else {
        content_.reserve(size_t(size));
        char buffer[65536];
        for (;;) {
            ssize_t n = read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                readErrno_ = errno;
                content_.clear();
                break;
            }
            if (n == 0) break;
            content_.append(buffer, size_t(n));
        }
        close(fd);
    }
    Parse();
}

void IniFile::Parse() {
    // Two passes: the first counts the key lines of each section, so that each key table is
    // made at its final size once, instead of growing and reading every key again at each
    // growth; the second fills the tables.
    ScanLines(false);
    for (Section& sec : sections_) {
        size_t size = 16;
        while (sec.keyLines * 4 > size * 3) size *= 2;
        if (sec.keyLines > 0) sec.fileKeys.Init(size, content_.size());
    }
    ScanLines(true);
}

void IniFile::ScanLines(bool fill) {
    const size_t n = content_.size();
    // A UTF-8 byte-order mark, as editors write one, is not part of the first line; it stays
    // in the file.
    if (content_.compare(0, 3, "\xEF\xBB\xBF") == 0) bom_ = 3;
    bool eolKnown = false;
    // Only lines that name a section or hold a key of one are kept: a line costs nothing
    // beyond its bytes in content_ otherwise, whatever the file holds.
    // Only the first section of a name counts; the keys of a later one are not seen.
    Section* current = nullptr;
    std::string folded;
    for (size_t pos = bom_; pos < n;) {
        const size_t end = LineEnd(pos);
        size_t eol = 0;
        if (end < n)
            eol = content_[end] == '\r' && end + 1 < n && content_[end + 1] == '\n' ? 2 : 1;
        if (eol > 0 && !eolKnown) {
            eol_ = content_.substr(end, eol);
            eolKnown = true;
        }
        const size_t begin = pos;
        pos = end + eol;
        std::string_view text = Trim(std::string_view(content_).substr(begin, end - begin));
        if (text.empty()) continue;
        if (text.front() == '[') {
            size_t close = text.find(']');
            std::string_view name = Trim(text.substr(1, close == std::string_view::npos
                                                            ? std::string_view::npos
                                                            : close - 1));
            FoldInto(name, folded);
            auto [it, fresh] = sectionIndex_.try_emplace(folded, sections_.size());
            if (fresh) {
                sections_.push_back(Section{std::string(name), true, end, eol, {}, {}, {}});
                sections_.back().headerEnd = end;
            }
            // The first section of the name is the one whose header ends here.
            current = sections_[it->second].headerEnd == end ? &sections_[it->second] : nullptr;
            if (current && fill) {
                current->lastEnd = end;
                current->lastEolSize = eol;
            }
            continue;
        }
        if (!current) continue;
        std::string_view key, value;
        const bool isKey = SplitKey(text, key, value) && !key.empty();
        if (!fill) {
            if (isKey) ++current->keyLines;
            continue;
        }
        current->lastEnd = end;
        current->lastEolSize = eol;
        if (isKey) {
            FoldInto(key, folded);
            if (FindLine(*current, folded) == std::string::npos)
                InsertLine(*current, FoldedHash(folded), begin);
        }
    }
}

size_t IniFile::LineEnd(size_t offset) const {
    // A plain scan: find_first_of asks memchr about the two line-end bytes for every byte of
    // the line, which made reading a long weight list cost more than parsing its numbers.
    const char* data = content_.data();
    const size_t n = content_.size();
    size_t end = offset;
    while (end < n && data[end] != '\n' && data[end] != '\r') ++end;
    return end;
}

std::string_view IniFile::LineKey(size_t offset) const {
    std::string_view key, value;
    SplitKey(Trim(std::string_view(content_).substr(offset, LineEnd(offset) - offset)), key, value);
    return key;
}

bool IniFile::LineHasKey(size_t offset, std::string_view foldedKey) const {
    // Compared in place, byte by byte: most probes of the table fail at the first bytes.
    const auto& lower = LowerTable();
    const size_t n = content_.size();
    size_t p = offset;
    while (p < n && IsBlank(content_[p])) ++p;
    for (char f : foldedKey) {
        if (p >= n || content_[p] == '\r' || content_[p] == '\n' ||
            static_cast<char>(lower[static_cast<unsigned char>(content_[p])]) != f)
            return false;
        ++p;
    }
    while (p < n && IsBlank(content_[p])) ++p;
    return p < n && content_[p] == '=';
}

size_t IniFile::FindLine(const Section& sec, std::string_view foldedKey) const {
    const IniKeyTable& t = sec.fileKeys;
    if (t.Size() == 0) return std::string::npos;
    const size_t mask = t.Size() - 1;
    const uint64_t hash = FoldedHash(foldedKey);
    for (size_t i = size_t(hash) & mask;; i = (i + 1) & mask) {
        const uint64_t entry = t.Get(i);
        if (entry == 0) return std::string::npos;
        if (t.TagOf(entry, hash) && LineHasKey(t.Offset(entry), foldedKey)) return t.Offset(entry);
    }
}

void IniFile::InsertLine(Section& sec, uint64_t hash, size_t offset) {
    IniKeyTable& t = sec.fileKeys;
    if ((t.used + 1) * 4 > t.Size() * 3) {
        IniKeyTable old = std::move(t);
        t = IniKeyTable{};
        t.Init(old.Size() == 0 ? 16 : old.Size() * 2, content_.size());
        std::string folded;
        for (size_t i = 0; i < old.Size(); ++i) {
            const uint64_t entry = old.Get(i);
            if (entry == 0) continue;
            FoldInto(LineKey(old.Offset(entry)), folded);
            InsertLine(sec, FoldedHash(folded), old.Offset(entry));
        }
    }
    const size_t mask = t.Size() - 1;
    size_t i = size_t(hash) & mask;
    while (t.Get(i) != 0) i = (i + 1) & mask;
    t.Set(i, t.Entry(offset, hash));
    ++t.used;
}

std::vector<size_t> IniFile::KeyLines(std::string_view section) const {
    std::vector<size_t> lines;
    auto s = sectionIndex_.find(Fold(Trim(section)));
    if (s == sectionIndex_.end()) return lines;
    const IniKeyTable& t = sections_[s->second].fileKeys;
    for (size_t i = 0; i < t.Size(); ++i)
        if (const uint64_t entry = t.Get(i); entry != 0) lines.push_back(t.Offset(entry));
    return lines;
}

void IniFile::RemoveLines(std::string_view section, const std::vector<size_t>& lines) {
    if (lines.empty()) return;
    Section& sec = sections_[sectionIndex_.at(Fold(Trim(section)))];
    // The table without them, so that the key reads as missing.
    std::vector<size_t> kept = KeyLines(section);
    std::vector<size_t> gone = lines;
    std::sort(gone.begin(), gone.end());
    std::erase_if(kept, [&](size_t o) { return std::binary_search(gone.begin(), gone.end(), o); });
    sec.fileKeys = IniKeyTable{};
    for (size_t offset : kept) InsertLine(sec, FoldedHash(Fold(LineKey(offset))), offset);
    for (size_t offset : gone) replaced_.erase(offset);
    removed_.insert(removed_.end(), gone.begin(), gone.end());
    dirty_ = true;
}

bool IniFile::HasKey(std::string_view section, std::string_view key) const {
    auto s = sectionIndex_.find(Fold(Trim(section)));
    if (s == sectionIndex_.end()) return false;
    const Section& sec = sections_[s->second];
    const std::string folded = Fold(Trim(key));
    return sec.addedIndex.count(folded) > 0 || FindLine(sec, folded) != std::string::npos;
}

std::string_view IniFile::LineText(size_t offset) const {
    auto r = replaced_.find(offset);
    if (r != replaced_.end()) return replacedTexts_[r->second];
    return std::string_view(content_).substr(offset, LineEnd(offset) - offset);
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view def) const {
    auto s = sectionIndex_.find(Fold(Trim(section)));
    if (s == sectionIndex_.end()) return std::string(def);
    const Section& sec = sections_[s->second];
    const std::string folded = Fold(Trim(key));
    const size_t line = FindLine(sec, folded);
    if (line == std::string::npos) {
        auto a = sec.addedIndex.find(folded);
        if (a == sec.addedIndex.end()) return std::string(def);
        return std::string(Trim(sec.added[a->second].value));
    }
    std::string_view name, value;
    SplitKey(LineText(line), name, value);
    return std::string(value);
}

void IniFile::WriteString(std::string_view section, std::string_view key,
                          std::string_view value) {
    auto hasLineEnd = [](std::string_view s) { return s.find_first_of("\r\n") != s.npos; };
    if (hasLineEnd(section) || hasLineEnd(key) || hasLineEnd(value))
        Fail(Message{QT_TRANSLATE_NOOP("Messages", " (konec řádku v hodnotě klíče %1)"), {std::string(key)}});
    if (section.find(']') != section.npos || key.find('=') != key.npos || Trim(key).empty() ||
        Trim(key).front() == '[')
        Fail(Message{QT_TRANSLATE_NOOP("Messages", " (neplatný název sekce nebo klíče %1)"), {std::string(key)}});

    auto [s, fresh] = sectionIndex_.try_emplace(Fold(Trim(section)), sections_.size());
    if (fresh) sections_.push_back(Section{std::string(Trim(section)), false, 0, 0, {}, {}, {}});
    Section& sec = sections_[s->second];
    dirty_ = true;

    const std::string folded = Fold(Trim(key));
    const size_t offset = FindLine(sec, folded);
    if (offset == std::string::npos) {
        auto [a, newKey] = sec.addedIndex.try_emplace(folded, sec.added.size());
        if (newKey) sec.added.push_back(Section::AddedKey{std::string(key), std::string(value)});
        else sec.added[a->second].value = std::string(value);
        return;
    }
    // In place: the line keeps the key as the file spells it.
    std::string_view oldKey, oldValue;
    SplitKey(LineText(offset), oldKey, oldValue);
    std::string text = std::string(oldKey) + "=" + std::string(value);
    auto [r, freshLine] = replaced_.try_emplace(offset, replacedTexts_.size());
    if (freshLine) replacedTexts_.push_back(std::move(text));
    else replacedTexts_[r->second] = std::move(text);
}

std::string IniFile::Content() const {
    // What goes into the file's bytes, in the order of its offsets: each replaced key line
    // (its text; its line end stays) and, after the last non-blank line of each section of
    // the file that got new keys, those keys.
    struct Change {
        size_t offset;
        const std::string* text;  // the new text of a replaced line, or
        const Section* section;   // the section whose keys go here; neither: a removed line
    };
    std::vector<Change> changes;
    size_t extra = 0;
    for (const Section& sec : sections_) {
        for (const Section::AddedKey& a : sec.added) extra += a.key.size() + a.value.size() + 3;
        if (sec.inFile && !sec.added.empty())
            changes.push_back(Change{sec.lastEnd + sec.lastEolSize, nullptr, &sec});
        if (!sec.inFile) extra += sec.name.size() + 4;
    }
    for (const auto& [offset, index] : replaced_)
        changes.push_back(Change{offset, &replacedTexts_[index], nullptr});
    for (const std::string& t : replacedTexts_) extra += t.size();
    for (size_t offset : removed_) changes.push_back(Change{offset, nullptr, nullptr});
    // At one offset the keys added after a section's last line come before the line that
    // follows it.
    std::stable_sort(changes.begin(), changes.end(), [](const Change& a, const Change& b) {
        return a.offset < b.offset || (a.offset == b.offset && a.section && !b.section);
    });

    std::string out;
    out.reserve(content_.size() + extra);
    size_t copied = 0;
    auto copyTo = [&](size_t end) {
        out.append(content_, copied, end - copied);
        copied = end;
    };
    auto addKeys = [&](const Section& sec) {
        for (const Section::AddedKey& a : sec.added)
            out.append(a.key).append("=").append(a.value).append(eol_);
    };
    for (const Change& c : changes) {
        copyTo(c.offset);
        if (c.text) {
            out += *c.text;
            copied = LineEnd(c.offset);
        } else if (!c.section) {
            // The line and its line end.
            const size_t end = LineEnd(c.offset);
            copied = end + (end < content_.size() && content_[end] == '\r' &&
                                    end + 1 < content_.size() && content_[end + 1] == '\n'
                                ? 2
                                : end < content_.size() ? 1 : 0);
        } else {
            if (c.section->lastEolSize == 0) out += eol_;  // the file's last line had none
            addKeys(*c.section);
        }
    }
    copyTo(content_.size());

    // A file whose last line has no line end gets one before the sections added after it.
    bool owesEol = out.size() > bom_ && out.back() != '\n' && out.back() != '\r';
    for (const Section& sec : sections_) {
        if (sec.inFile) continue;
        if (owesEol) out += eol_;
        owesEol = false;
        out.append("[").append(sec.name).append("]").append(eol_);
        addKeys(sec);
    }
    return out;
}

void IniFile::Fail(MessagePart reason) const {
    throw ZarnError(
        Message{QT_TRANSLATE_NOOP("Messages", "Nelze zapsat soubor '%1'.%2"), {Win1250(fileName_), std::move(reason)}});
}

void IniFile::UpdateFile() {
    if (!dirty_) return;
    if (readErrno_ != 0 && readErrno_ != ENOENT) Fail(SystemReason(readErrno_));
    if (const int err = ReplaceFileContent(fileName_, Content())) Fail(SystemReason(err));
    dirty_ = false;
}
