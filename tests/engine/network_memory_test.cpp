// Running out of memory while building: every allocation of a build fails in turn, and each
// time the build must leave an empty, working network and say so.
//
// The test binary's allocation functions are replaced by ones that can be told to fail the
// n-th allocation from now; untold, they behave as the standard ones.
#include "engine/network.h"

#include "text/cp1250.h"
#include "text/error.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <new>
#include <string>

namespace {

long failCountdown = -1; // fail when it reaches 0; below 0: never

void* Allocate(std::size_t size, std::size_t alignment) {
    if (failCountdown >= 0 && failCountdown-- == 0) throw std::bad_alloc();
    if (size == 0) size = 1;
    void* p = alignment > alignof(std::max_align_t)
                  ? std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)
                  : std::malloc(size);
    if (!p) throw std::bad_alloc();
    return p;
}

void* TryAllocate(std::size_t size, std::size_t alignment) noexcept {
    try {
        return Allocate(size, alignment);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

} // namespace

void* operator new(std::size_t size) { return Allocate(size, 0); }
void* operator new[](std::size_t size) { return Allocate(size, 0); }
void* operator new(std::size_t size, std::align_val_t a) { return Allocate(size, size_t(a)); }
void* operator new[](std::size_t size, std::align_val_t a) { return Allocate(size, size_t(a)); }
// The nothrow forms too (std::stable_sort's temporary buffer uses them): left to the library,
// they would allocate where the replaced deletes below cannot free.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return TryAllocate(size, 0); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return TryAllocate(size, 0); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return TryAllocate(size, size_t(a));
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return TryAllocate(size, size_t(a));
}
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

TEST(NetworkBuild, RunningOutOfMemoryLeavesAnEmptyNetwork) {
    long failures = 0;
    for (long n = 0;; ++n) {
        ZARN_NETWORK net;
        net.Build("3-5-2");
        std::string message;
        failCountdown = n;
        try {
            net.Build("4-7-1");
        } catch (const ZarnError& e) {
            message = e.what();
        }
        failCountdown = -1;
        const bool failed = !message.empty();
        if (!failed) {
            ASSERT_EQ(net.layerCount, 3);
            EXPECT_EQ(net.synapseCount, 35);
            break;
        }
        ++failures;
        SCOPED_TRACE("allocation " + std::to_string(n));
        EXPECT_EQ(message, Win1250("Síť 4-7-1 je příliš velká: není dost paměti."));
        EXPECT_EQ(net.layerCount, 0);
        EXPECT_EQ(net.layers, nullptr);
        EXPECT_EQ(net.synapseCount, 0);
        EXPECT_EQ(net.shape, "");
        EXPECT_FALSE(net.busy);
        ZARN_DATA in(4), out(2);
        net.Forward(in, out);
        EXPECT_EQ(out.count, 2);
        net.Build("2-1");
        EXPECT_EQ(net.layerCount, 2);
    }
    // The tokens, the blocks, the layers and every layer's neurons: each a point of failure.
    EXPECT_GE(failures, 7);
}

} // namespace
