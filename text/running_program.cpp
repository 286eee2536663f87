/*
 * Resolves the /proc/self/exe link inside a function-local static, so a failed first read stays
 * empty for later calls.
 */
#include "text/running_program.h"

#include <filesystem>
#include <system_error>

const std::string& RunningProgramPath() {
    static const std::string path = [] {
        std::error_code ec;
        const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
        return ec ? std::string() : self.string();
    }();
    return path;
}
