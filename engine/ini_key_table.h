#pragma once
// Inside the INI file only: the key lines of a section in the file, the first of each name, as
// an open-addressing hash table of their offsets in the file's content plus 1 (0 marks a free
// slot), at most three quarters full. The key is read from the line itself, so a key costs one
// slot, whatever its length. Offsets are kept in 32 bits while the file is below 4 GB, in 64
// bits beyond. The low bits of a slot hold the offset plus 1 (as many bits as the file's size
// needs), the bits above it the top bits of the key's hash: a probe that meets another key's
// line mostly tells it by those bits, without reading the line.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

struct IniKeyTable {
    std::vector<uint32_t> slots32;
    std::vector<uint64_t> slots64;
    bool wide = false;
    int offsetBits = 32;
    size_t used = 0;

    // size free slots (a power of two) for the lines of a content of contentSize bytes.
    void Init(size_t size, size_t contentSize) {
        wide = contentSize >= UINT32_MAX;
        offsetBits = std::max(1, int(std::bit_width(uint64_t(contentSize) + 1)));
        if (wide) slots64.assign(size, 0);
        else slots32.assign(size, 0);
    }
    size_t Size() const { return wide ? slots64.size() : slots32.size(); }
    uint64_t Get(size_t i) const { return wide ? slots64[i] : slots32[i]; }
    void Set(size_t i, uint64_t v) {
        if (wide) slots64[i] = v;
        else slots32[i] = uint32_t(v);
    }
    uint64_t Tag(uint64_t hash) const {
        const int tagBits = (wide ? 64 : 32) - offsetBits;
        return tagBits > 0 ? hash >> (64 - tagBits) : 0;
    }
    uint64_t Entry(size_t offset, uint64_t hash) const {
        return (uint64_t(offset) + 1) | (offsetBits < 64 ? Tag(hash) << offsetBits : 0);
    }
    size_t Offset(uint64_t entry) const {
        return size_t((offsetBits < 64 ? entry & ((uint64_t(1) << offsetBits) - 1) : entry) - 1);
    }
    bool TagOf(uint64_t entry, uint64_t hash) const {
        return offsetBits >= 64 || (entry >> offsetBits) == Tag(hash);
    }
};
