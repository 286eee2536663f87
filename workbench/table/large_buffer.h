#pragma once
// Large buffers of the data table and the evaluation (a million rows take tens of megabytes per
// column) are asked for in huge pages where the system offers them on request: the first
// writes into fresh memory then fault a few dozen times instead of thousands, which otherwise
// costs more than the numbers written. Advice only: nothing changes where it is not honoured.
#include <cstddef>
#include <vector>

// Advises the whole 2 MB pages inside [data, data + bytes), before they are first written.
void AdviseLargeBuffer(const void* data, size_t bytes);

// Reserves room for `count` elements and advises it when it is large.
template <typename T> void ReserveLarge(std::vector<T>& v, size_t count) {
    if (count <= v.capacity()) return;
    v.reserve(count);
    AdviseLargeBuffer(v.data(), v.capacity() * sizeof(T));
}
