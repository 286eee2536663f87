#pragma once
// The INI file object behind the network file: sections in square brackets, "key=value" lines.
//
// The whole file is read when the object is made; reads and writes then work on that copy, and
// UpdateFile puts the written keys into the file in one go. The rules:
// - Section names and keys match without regard to letter case (ASCII and Windows-1250
//   letters); the first section of a name and the first key of a name in it are the ones used.
// - A value reads without blanks (space, TAB) at its ends, whatever its length.
// - Writing a key replaces its value in place when the section has it, and otherwise adds the
//   key after the section's last non-blank line; a missing section is added at the end of the
//   file, a missing file is created. Nothing is deleted but what RemoveKeys names.
// - Lines end in CR LF, LF or CR when read; lines added get the line end of the file's first
//   line, CR LF in a new file. Lines not written keep their bytes.
// - A UTF-8 byte-order mark at the start is not part of the first line, and is kept.
// - The memory of a read file is its bytes plus a record for each section and each key of a
//   section; blank lines, comments and the lines of a repeated section cost nothing more.
// Texts are bytes (Windows-1250) and pass through unchanged; the file name is a file-system
// path.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "text/message.h"

class IniFile {
public:
    // Reads the file. A missing or unreadable file reads as empty (an unreadable one that
    // exists is refused later by UpdateFile, so that a save never discards its content).
    explicit IniFile(std::string fileName);

    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    const std::string& FileName() const { return fileName_; }

    // 0 when the file was read, else the errno value of the failure (ENOENT for a missing
    // file, EISDIR for a folder, EINVAL for anything else that is not a regular file).
    int ReadErrno() const { return readErrno_; }

    // The section has the key (of any value, the empty one too).
    bool HasKey(std::string_view section, std::string_view key) const;

    // The value of key in section, without blanks at its ends; def when the file, the section
    // or the key is missing.
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view def) const;

    // Sets the key's value by the rules above, in memory only. A line end in the section, key
    // or value, a "]" in the section, a "=" in the key or an empty key would not read back as
    // written: ZarnError naming the file, and nothing changes.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);

    // Whether the file takes two keys (or section names) for one: equal but for letter case.
    static bool SameKey(std::string_view a, std::string_view b);

    // Removes the lines of the keys of `section` for which `stale(key)` (the key as the file
    // spells it) is true, in memory only; the first line of each key name is asked, as the
    // reads see it. Every other line stays as it is.
    template <class Stale>
    void RemoveKeys(std::string_view section, Stale stale) {
        std::vector<size_t> lines = KeyLines(section);
        std::erase_if(lines, [&](size_t offset) { return !stale(LineKey(offset)); });
        RemoveLines(section, lines);
    }

    // Writes the content with every WriteString applied into the file, all or nothing: into a
    // temporary file beside it, flushed to the disk, then renamed over it. A symbolic link is
    // written through (the link stays, its target gets the content); the file keeps its
    // permission bits, a new one gets 0644 less the umask. A read-only or unreadable file, a
    // missing folder or a failed write: ZarnError naming the file, the file is left as it was
    // and no temporary file remains. Does nothing when nothing was written.
    void UpdateFile();

    // The content as UpdateFile would write it.
    std::string Content() const;

private:
    // A section's keys: those of the file in a hash table of their lines, those added by
    // writes (ini_file.cpp).
    struct Section;

    void Parse();
    // One pass over the lines: counts each section's key lines, or fills its key table.
    void ScanLines(bool fill);
    // The offsets of the first line of each key of the section in the file.
    std::vector<size_t> KeyLines(std::string_view section) const;
    void RemoveLines(std::string_view section, const std::vector<size_t>& lines);
    // The offset of the key's line in the section, or npos; foldedKey is trimmed and folded.
    size_t FindLine(const Section& sec, std::string_view foldedKey) const;
    void InsertLine(Section& sec, uint64_t hash, size_t offset);
    // The key of the line at offset (as in the file), and its end without the line end.
    std::string_view LineKey(size_t offset) const;
    bool LineHasKey(size_t offset, std::string_view foldedKey) const;
    size_t LineEnd(size_t offset) const;
    // The line's text now: as the file has it or as a write replaced it.
    std::string_view LineText(size_t offset) const;
    // Throws ZarnError "Nelze zapsat soubor" with the reason after it.
    [[noreturn]] void Fail(MessagePart reason) const;

    std::string fileName_;
    int readErrno_ = 0;
    size_t bom_ = 0;          // bytes of a byte-order mark at the start of content_
    bool dirty_ = false;
    std::string content_;
    std::string eol_ = "\r\n";
    std::vector<std::string> replacedTexts_;
    std::unordered_map<size_t, size_t> replaced_;  // line offset -> index in replacedTexts_
    std::vector<size_t> removed_;                  // offsets of removed lines
    std::vector<Section> sections_;
    std::unordered_map<std::string, size_t> sectionIndex_;  // folded name -> sections_ index
};
