// Md5_test.cpp: CMd5 against the RFC 1321 test suite and against the system's md5sum
// on random data of awkward lengths (around the 55/56/64-byte padding boundaries) fed
// in random pieces.
#include "base/util/CMd5.h"

#include <cstdio>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/ZvTest.h"

namespace {

// Runs md5sum on the file and keeps the first 32 characters of its output, which is the hex digest
// that comes before the file name.
std::string Md5sumOfFile(const std::filesystem::path& path)
{
    return zvtest::RunCapture("md5sum '" + path.string() + "'").substr(0, 32);
}

// Each byte takes the generator's low 8 bits, so any value from 0 to 255 can occur, zero included,
// which a C string would cut short.
std::string RandomBytes(std::mt19937& rng, std::size_t n)
{
    std::string s(n, '\0');
    for (char& c : s)
        c = char(rng() & 0xFF);
    return s;
}

} // namespace

TEST(Md5, Rfc1321TestSuite)
{
    const struct {
        const char* text;
        const char* digest;
    } suite[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& t : suite)
        EXPECT_EQ(Md5HexOfString(t.text), t.digest) << '"' << t.text << '"';
}

TEST(Md5, AgreesWithMd5sumOnRandomDataFedInPieces)
{
    std::mt19937 rng(1321);
    // 55 is the longest message whose padding byte and 8-byte length still fit in one 64-byte
    // block, and 56 spills into a second block. 119/120 and 127/128 repeat that edge one block
    // later, and 4096 and 1 << 20 cover many whole blocks.
    std::vector<std::size_t> sizes = {1, 55, 56, 57, 63, 64, 65, 119, 120, 121, 127, 128, 129,
                                      4095, 4096, 1 << 20};
    // Twenty more sizes below 3000 come from the same seeded generator, so every run hashes the
    // same data.
    for (int i = 0; i < 20; ++i)
        sizes.push_back(rng() % 3000);
    zvtest::TempDir dir;
    for (std::size_t size : sizes) {
        const std::string data = RandomBytes(rng, size);
        // The same file is overwritten for each size, so md5sum always reads only the current
        // data.
        const auto path = dir / "data.bin";
        zvtest::WriteFileBytes(path, data);
        const std::string want = Md5sumOfFile(path);
        // This stops the test when md5sum is missing or prints too little, since substr would then
        // give a short string and every comparison would fail in a misleading way.
        ASSERT_EQ(want.size(), 32u);

        EXPECT_EQ(Md5HexOfString(data), want) << size;
        CMd5 pieces;
        for (std::size_t pos = 0; pos < data.size();) {
            // Piece lengths run from 0 to 149 and are capped at what remains, so zero-length
            // Updates and pieces that cross block edges both occur. For example, with 10 bytes
            // left and a draw of 87, n is 10.
            const std::size_t n = std::min<std::size_t>(data.size() - pos, rng() % 150);
            pieces.Update(data.data() + pos, n);
            pos += n;
        }
        // HexDigest stays empty until Finalize has run, as the last test shows.
        pieces.Finalize();
        EXPECT_EQ(pieces.HexDigest(), want) << size;
    }
}

TEST(Md5, HighBytesAreHashedAsBytes)
{
    zvtest::TempDir dir;
    // Bytes at 0x80 and above are negative where char is signed; the digest must still match
    // md5sum's reading of the raw file.
    const std::string data = "\x80\xff\xe9 caf\xc3\xa9";
    zvtest::WriteFileBytes(dir / "hi.bin", data);
    EXPECT_EQ(Md5HexOfString(data), Md5sumOfFile(dir / "hi.bin"));
}

TEST(Md5, DigestIsEmptyUntilFinalizedAndFrozenAfter)
{
    CMd5 md5;
    md5.Update("abc", 3);
    EXPECT_EQ(md5.HexDigest(), "");
    EXPECT_FALSE(md5.IsFinalized());
    md5.Finalize();
    EXPECT_EQ(md5.HexDigest(), "900150983cd24fb0d6963f7d28e17f72");
    md5.Update("more", 4);  // ignored
    md5.Finalize();         // does nothing
    EXPECT_EQ(md5.HexDigest(), "900150983cd24fb0d6963f7d28e17f72");
    // Nothing is checked here: the test only needs this call with a null pointer and zero length
    // to return.
    md5.Update(nullptr, 0);
}
