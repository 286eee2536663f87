/*
 * Compares the last four characters of the bare file name with the lower-case extension, so
 * "Run.INI" loads a network.
 */
#include "workbench/dropped_file.h"

#include <cctype>

#include "text/path.h"

DroppedFileCommand DroppedFileCommandOf(const std::string& path) {
    const std::string name = ExtractFileName(path);
    static constexpr char Extension[] = ".ini";
    constexpr size_t length = sizeof Extension - 1;
    if (name.size() < length) return DroppedFileCommand::ReadData;
    for (size_t i = 0; i < length; ++i) {
        // Through unsigned char, because std::tolower is undefined for negative values other than
        // EOF.
        const auto c = static_cast<unsigned char>(name[name.size() - length + i]);
        if (std::tolower(c) != Extension[i]) return DroppedFileCommand::ReadData;
    }
    return DroppedFileCommand::LoadNetwork;
}
