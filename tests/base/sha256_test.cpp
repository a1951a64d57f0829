/*
 * Checks the hash against fixed digests, against itself when fed in pieces, and against the
 * system's sha256sum program for a file. The file test writes its payload under the test home and
 * runs the tool through a shell, so the tool must be on the path. If it cannot run, the helper
 * returns an empty string and the comparison fails.
 */
#include "base/sha256.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

namespace orvane::base {
namespace {

TEST(Sha256, KnownVectors) {
    struct Case {
        std::string input;
        const char* digest;
    };
    // The 56-byte input leaves no room in its 64-byte block for the padding byte and 8-byte
    // length, forcing a second block. The last case gives its length explicitly, or the string
    // would end at the NUL.
    const std::array cases = {
        Case{"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        Case{"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        Case{"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
             "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        Case{std::string("\0\xff", 2), "06eb7d6a69ee19e5fbdf749018d3d2abfa04bcbd1365db312eb86dc7169389b8"},
    };
    for (const Case& c : cases) EXPECT_EQ(sha256Hex(c.input), c.digest) << c.input;
}

TEST(Sha256, IncrementalEqualsOneShot) {
    const std::string text(10'000, 'x');
    Sha256 hasher;
    // 3333 is 52 blocks of 64 plus 5 bytes, so the second update must complete a partly filled
    // block.
    hasher.update(std::string_view(text).substr(0, 3333));
    hasher.update(std::string_view(text).substr(3333));
    EXPECT_EQ(hasher.finishHex(), sha256Hex(text));
}

std::string sha256sumOf(const std::filesystem::path& path) {
    // A stream from popen must be closed with pclose, which also waits for the child.
    struct PipeCloser {
        void operator()(std::FILE* pipe) const { ::pclose(pipe); }
    };
    const std::string command = "sha256sum '" + path.string() + "'";
    std::unique_ptr<std::FILE, PipeCloser> pipe(::popen(command.c_str(), "r"));
    std::array<char, 65> digest{};
    if (!pipe || std::fread(digest.data(), 1, 64, pipe.get()) != 64) return {};
    return std::string(digest.data(), 64);
}

TEST(Sha256, FileDigestMatchesSha256sum) {
    // Spans several read chunks and ends mid-chunk.
    const auto path = orvane::testing::testHome() / "payload.bin";
    {
        std::ofstream out(path, std::ios::binary);
        // The product's low byte alone repeats every 256 bytes; the shifted term varies it every
        // 512.
        for (int i = 0; i < 3 * 1024 * 1024 + 17; ++i) out.put(static_cast<char>((i * 131) ^ (i >> 9)));
    }
    const auto digest = sha256HexOfFile(path);
    ASSERT_TRUE(digest.has_value());
    EXPECT_EQ(*digest, sha256sumOf(path));
}

TEST(Sha256, MissingFileHasNoDigest) {
    // A missing file must differ from an empty one, which has a digest.
    EXPECT_FALSE(sha256HexOfFile(orvane::testing::testHome() / "absent").has_value());
}

}  // namespace
}  // namespace orvane::base
