/*
 * Writes and reads the list that ties an ensemble's files together. Writing strips folders from
 * the members' names and reading resolves them against the index's own folder, so index and
 * members can move together.
 */
#include "workbench/ensemble/ensemble_index.h"

#include "engine/ini_file.h"
#include "text/file_write.h"
#include "text/path.h"

namespace {

const char Section[] = "ENSEMBLE";

} // namespace

std::string MemberFileName(const std::string& indexPath, int member) {
    std::string stem = ChangeFileExt(indexPath, ".ini");
    // Drops the four characters of ".ini" just put there: "run.ini" and member 2 give "run-2.ini".
    stem.resize(stem.size() - 4);
    return stem + "-" + std::to_string(member) + ".ini";
}

int WriteEnsembleIndex(const std::string& indexPath, const std::vector<std::string>& members) {
    std::string text = std::string("[") + Section + "]\nMembers=" + std::to_string(members.size()) +
                       "\n";
    for (size_t m = 0; m < members.size(); ++m)
        text += "Member" + std::to_string(m + 1) + "=" + ExtractFileName(members[m]) + "\n";
    return ReplaceFileContent(indexPath, text);
}

std::optional<std::vector<std::string>> ReadEnsembleIndex(const std::string& path) {
    const IniFile ini(path);
    if (ini.ReadErrno() != 0 || !ini.HasKey(Section, "Members")) return std::nullopt;
    const std::string count = ini.ReadString(Section, "Members", "");
    // Digits alone, at most four of them, keep std::stoi from throwing on text or overflow.
    if (count.empty() || count.size() > 4 || count.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int members = std::stoi(count);
    if (members < 1) return std::nullopt;
    std::vector<std::string> files;
    const std::string folder = ExtractFileDir(path);
    for (int m = 1; m <= members; ++m) {
        const std::string name = ini.ReadString(Section, "Member" + std::to_string(m), "");
        // A gap in the numbering rejects the whole index rather than giving a smaller ensemble.
        if (name.empty()) return std::nullopt;
        files.push_back(ResolvePath(folder, name));
    }
    return files;
}
