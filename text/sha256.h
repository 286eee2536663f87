#pragma once
// SHA-256 (FIPS 180-4), for naming the exact content of a data file in a run's record.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class Sha256 {
public:
    Sha256();
    // Adds bytes to the message.
    void Update(std::string_view bytes);
    // The digest as 64 lower-case hexadecimal digits; ends the message (call once).
    std::string HexDigest();

private:
    void Block(const unsigned char* block);

    std::array<uint32_t, 8> h;
    unsigned char pending[64];
    size_t pendingSize = 0;
    uint64_t totalBytes = 0;
};

// The digest of `bytes` as 64 lower-case hexadecimal digits.
std::string Sha256Hex(std::string_view bytes);

// The digest of the regular file at `path` (a file-system path), read in pieces; false with an
// errno value in `err` when it cannot be opened or read.
bool Sha256OfFile(const std::string& path, std::string& hex, int& err);
