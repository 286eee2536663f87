// SHA-256 against the published test vectors, whole and fed in uneven pieces.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>

#include "text/sha256.h"

namespace {

struct Vector {
    std::string message;
    const char* digest;
};

const std::vector<Vector>& Vectors() {
    // Built once, on the first call, and shared by reference, so the million-byte message is not
    // made again for each test. At 55 bytes the message, one marker byte and the eight-byte length
    // fill a 64-byte block exactly; a 56th byte forces a second block.
    static const std::vector<Vector> vectors = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        // 55, 56 and 64 bytes: the padding's edges.
        {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
        {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
        {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
    };
    return vectors;
}

TEST(Sha256, GivesThePublishedDigests) {
    for (const Vector& v : Vectors()) {
        // Cut to 60 characters so that a failure does not print the million-byte message.
        SCOPED_TRACE(v.message.substr(0, 60));
        EXPECT_EQ(Sha256Hex(v.message), v.digest);
    }
}

TEST(Sha256, PiecesOfAnySizeGiveTheSameDigest) {
    for (const Vector& v : Vectors()) {
        // Sizes around the 64-byte block leave part of a block waiting between calls: with 63, the
        // second piece gives one byte to finish the first block and 62 stay over.
        for (size_t piece : {1u, 3u, 63u, 64u, 65u, 1000u}) {
            SCOPED_TRACE(std::to_string(v.message.size()) + " bytes in pieces of " +
                         std::to_string(piece));
            Sha256 sha;
            // An empty message makes no Update call at all, and the digest must still be that of
            // no bytes.
            for (size_t at = 0; at < v.message.size(); at += piece)
                sha.Update(std::string_view(v.message).substr(at, piece));
            EXPECT_EQ(sha.HexDigest(), v.digest);
        }
    }
}

TEST(Sha256, OfAFileIsTheDigestOfItsBytesOrTheReasonItCannotBeRead) {
    const std::string path = ::testing::TempDir() + "sha256_test.bin";
    std::string bytes(200000, '\0');
    // With i * 7 alone the bytes would repeat every 256; i / 300 shifts the pattern, so that
    // swapping two neighbouring 4096-byte chunks, for example, would change the digest.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 300);
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    std::string hex;
    int err = 0;
    ASSERT_TRUE(Sha256OfFile(path, hex, err));
    EXPECT_EQ(hex, Sha256Hex(bytes));
    std::remove(path.c_str());
    EXPECT_FALSE(Sha256OfFile(path, hex, err));
    EXPECT_EQ(err, ENOENT);
}

} // namespace
