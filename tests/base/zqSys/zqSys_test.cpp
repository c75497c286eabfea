// zqSys_test.cpp: tests of the system layer: memory and text primitives, number
// conversions (also under a locale with a decimal comma), the path test on real files,
// the program's own folder and the system object's single-instance contract.
#include "base/zqSys/zqSys.h"

#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>

#include <gtest/gtest.h>

#include "base/zqSys/zqUtf.h"
#include "tests/base/zqSys/CommaLocale.h"
#include "tests/support/ZvTest.h"

namespace fs = std::filesystem;

TEST(ZqSys, MallocAndReallocFollowTheZeroSizeRules)
{
    // A zero-size request returns null even when zeroed memory is asked for.
    EXPECT_EQ(SysMalloc(0, true), nullptr);
    auto* p = static_cast<unsigned char*>(SysMalloc(64, true));
    ASSERT_NE(p, nullptr);
    // The second argument true asks for zeroed memory, and every one of the 64 bytes is checked.
    for (int i = 0; i < 64; ++i) ASSERT_EQ(p[i], 0);
    SysMemSet(p, 0x5A, 64);
    // Growing from 64 to 128 bytes with false must keep the first 64 bytes of 0x5A; the new tail
    // is not checked because zeroing was not requested.
    p = static_cast<unsigned char*>(SysRealloc(p, 128, false));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[63], 0x5A);  // the old part is kept
    EXPECT_EQ(SysRealloc(p, 0, false), nullptr);  // frees; ASan would report a leak otherwise
    // Reallocating null acts as a fresh allocation, zeroed here because of true.
    void* q = SysRealloc(nullptr, 16, true);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(static_cast<unsigned char*>(q)[15], 0);
    SysFree(q);
    // Null destinations are expected to return without touching memory or crashing.
    SysMemSet(nullptr, 0, 10);
    SysMemCpy(nullptr, "x", 1);
}

TEST(ZqSys, TextAllocationsHoldTheEmptyTextAndRoomForTheTerminator)
{
    // An allocation of 3 has room for 3 units plus the terminator and starts as an empty text, as
    // the zero lengths and the later copy of "abc" show.
    char* a = SysStrAlloc(3);
    char16_t* w = SysWcsAlloc(3);
    ASSERT_TRUE(a && w);
    EXPECT_EQ(SysStrLen(a), 0);
    EXPECT_EQ(SysWcsLen(w), 0);
    SysStrCpy(a, "abc");
    SysWcsCpy(w, u"abc");
    EXPECT_STREQ(a, "abc");
    EXPECT_EQ(std::u16string(w), u"abc");
    SysStrFree(a);
    SysWcsFree(w);
    // A negative length gives null rather than an allocation.
    EXPECT_EQ(SysStrAlloc(-1), nullptr);
}

TEST(ZqSys, NullTextsCountAsEmpty)
{
    // A null text has length 0 and gives no duplicate or search result. Two nulls do not compare
    // equal, and an empty text is not equal to null.
    EXPECT_EQ(SysStrLen(nullptr), 0);
    EXPECT_EQ(SysWcsLen(nullptr), 0);
    EXPECT_EQ(SysWcsDup(nullptr), nullptr);
    EXPECT_EQ(SysStrChr(nullptr, 'a'), nullptr);
    EXPECT_EQ(SysWcsChr(nullptr, u'a'), nullptr);
    EXPECT_FALSE(SysStrEqual(nullptr, nullptr));
    EXPECT_FALSE(SysWcsEqual(u"", nullptr, false));
    char buf[4] = "xyz";
    // Copying null writes just the terminator, and SysWcsNCpy with n of 0 still writes a
    // terminator at wbuf[0].
    SysStrCpy(buf, nullptr);
    EXPECT_STREQ(buf, "");
    char16_t wbuf[4] = u"xyz";
    SysWcsNCpy(wbuf, u"abc", 0);
    EXPECT_EQ(wbuf[0], 0);
}

TEST(ZqSys, NCpyFollowsTheCLibraryRule)
{
    char buf[8];
    std::memset(buf, 'Z', sizeof buf);
    // With n of 3 and a longer source, exactly 3 units are written and no terminator, so the
    // fourth byte keeps its 'Z'.
    SysStrNCpy(buf, "abcdef", 3);  // n reached: no terminator
    EXPECT_EQ(std::string(buf, 4), "abcZ");
    // A source shorter than n is padded with terminators up to n bytes; byte 5 onwards stays 'Z'.
    SysStrNCpy(buf, "ab", 5);      // short source: padded with terminators up to n
    EXPECT_EQ(std::string(buf, 6), std::string("ab\0\0\0Z", 6));
    char16_t w[4] = {u'Z', u'Z', u'Z', u'Z'};
    SysWcsNCpy(w, u"abc", 2);
    EXPECT_EQ(std::u16string(w, 3), u"abZ");
}

TEST(ZqSys, WcsCatWithNullSourceLeavesDestination)
{
    char16_t buf[16] = u"abc";
    // A null source makes the append a no-op.
    SysWcsCat(buf, nullptr);
    EXPECT_EQ(std::u16string(buf), u"abc");
    SysWcsCat(buf, u"de");
    EXPECT_EQ(std::u16string(buf), u"abcde");
}

TEST(ZqSys, ChrNeverFindsTheTerminator)
{
    const char16_t* t = u"abca";
    EXPECT_EQ(SysWcsChr(t, u'c'), t + 2);
    EXPECT_EQ(SysWcsChr(t, u'z'), nullptr);
    // Searching for the terminator returns null, unlike strchr, which returns a pointer to the
    // terminator.
    EXPECT_EQ(SysWcsChr(t, 0), nullptr);
    EXPECT_EQ(SysStrChr("abc", '\0'), nullptr);
    EXPECT_STREQ(SysStrChr("abc", 'b'), "bc");
}

TEST(ZqSys, StrStrMatchesTheCLibrarySearch)
{
    // Every haystack is crossed with every needle and checked against std::strstr. The repeating
    // prefixes in "abcabcabd" and "mississippi" catch a search that restarts too late after a
    // partial match.
    const char* hay[] = {"", "a", "aaab", "abcabcabd", "mississippi", "xyz"};
    const char* needle[] = {"a", "ab", "abd", "issip", "ppi", "xyzz", "b", "z"};
    for (const char* h : hay) {
        for (const char* n : needle) {
            const char* want = *h ? std::strstr(h, n) : nullptr;
            EXPECT_EQ(SysStrStr(h, n), want) << h << " / " << n;
            // The wide search is compared by offset, because its pointers point into a different
            // buffer; -1 stands for no match on both sides.
            std::u16string wh = SysStrToWcs(h), wn = SysStrToWcs(n);
            const char16_t* got = SysWcsStr(wh.c_str(), wn.c_str());
            EXPECT_EQ(got ? got - wh.c_str() : -1, want ? want - h : -1) << h << " / " << n;
        }
    }
    // An empty or null needle gives null, unlike strstr, which returns the haystack for an empty
    // needle.
    EXPECT_EQ(SysWcsStr(u"abc", u""), nullptr);
    EXPECT_EQ(SysStrStr("abc", nullptr), nullptr);
}

TEST(ZqSys, WcsEqualFoldsOnlyAsciiLetters)
{
    struct Case { const char16_t* a; const char16_t* b; bool ignore; bool equal; };
    // Folding pairs only A..Z with a..z. "a[" against "A{" tests that: '[' and '{' are 0x20 apart
    // just like upper and lower case letters, but they must not fold.
    const Case cases[] = {
        {u"ABC", u"abc", true, true},
        {u"ABC", u"abc", false, false},
        {u"\u00C9", u"\u00E9", true, false},   // no folding outside A..Z
        {u"abc", u"abcd", true, false},
        {u"", u"", false, true},
        {u"a[", u"A{", true, false},           // '[' and '{' are not letters
    };
    for (const auto& c : cases) EXPECT_EQ(SysWcsEqual(c.a, c.b, c.ignore), c.equal);
    EXPECT_TRUE(SysStrEqual("ab", "ab"));
    EXPECT_FALSE(SysStrEqual("ab", "aB"));
    EXPECT_EQ(SysToLowerAscii(u'Q'), u'q');
    EXPECT_EQ(SysToLowerAscii(u'\u00C9'), u'\u00C9');
}

TEST(ZqSys, WcsToIntReadsSignAndDigitsOnly)
{
    struct Case { const char16_t* text; int32_t value; };
    // Only an optional sign followed by ASCII digits is read. A leading blank stops it, "12.7"
    // stops at the dot, and the value wraps modulo 2^32, so 4294967297 (2^32 + 1) gives 1.
    const Case cases[] = {
        {u"+12x", 12}, {u" 12", 0}, {u"-0", 0}, {u"-45", -45}, {u"", 0}, {u"-", 0},
        {u"2147483647", INT32_MAX}, {u"-2147483648", INT32_MIN},
        {u"4294967297", 1},  // wraps in 32 bits
        {u"12.7", 12}, {u"\uFF11", 0},  // a full-width digit is not a digit
    };
    for (const auto& c : cases) EXPECT_EQ(SysWcsToInt(c.text), c.value) << SysUtf16ToUtf8(c.text);
    EXPECT_EQ(SysWcsToInt(nullptr), 0);
}

TEST(ZqSys, AtoiSkipsBlanksAndSaturates)
{
    // Unlike SysWcsToInt, SysAtoi skips leading blanks and clamps out-of-range values to INT32_MAX
    // or INT32_MIN instead of wrapping.
    EXPECT_EQ(SysAtoi("  -42abc"), -42);
    EXPECT_EQ(SysAtoi("+7"), 7);
    EXPECT_EQ(SysAtoi("99999999999"), INT32_MAX);
    EXPECT_EQ(SysAtoi("-99999999999"), INT32_MIN);
    EXPECT_EQ(SysAtoi(nullptr), 0);
    EXPECT_EQ(SysAtof(nullptr), 0.0);
    // SysAtof accepts an exponent and stops at the first character that cannot continue the
    // number.
    EXPECT_DOUBLE_EQ(SysAtof(" 2.5e3x"), 2500.0);
    EXPECT_DOUBLE_EQ(SysWcsToDouble(u"-0.125"), -0.125);
    EXPECT_EQ(SysWcsToDouble(nullptr), 0.0);
}


TEST(ZqSys, NumberConversionsIgnoreTheProcessLocale)
{
    // loc is expected to put a decimal-comma locale in force for this scope; when Ok() is false
    // the test is skipped rather than passed.
    CommaLocale loc;
    if (!loc.Ok()) GTEST_SKIP() << "no de_DE locale definition to build a comma locale";
    EXPECT_DOUBLE_EQ(SysAtof("1.5"), 1.5);
    EXPECT_DOUBLE_EQ(SysWcsToDouble(u"1.5"), 1.5);
    // Under the comma locale, "1,5" still reads as 1.0: the comma ends the number, so the dot
    // stays the only decimal mark.
    EXPECT_DOUBLE_EQ(SysAtof("1,5"), 1.0);
}

TEST(ZqSys, PathTestsTellFoldersFromFiles)
{
    zvtest::TempDir tmp;
    // The folder name holds a non-ASCII letter, so the UTF-8 to UTF-16 path conversion is
    // exercised.
    fs::path folder = tmp / "Cr\u00E8me folder";
    fs::create_directory(folder);
    fs::path file = folder / "trip.bin";
    std::ofstream(file) << "x";
    // locked is made read-only (0555) to show that permissions do not change the folder answer;
    // its mode is restored at the end so the scratch folder can be removed.
    fs::path locked = tmp / "locked";
    fs::create_directory(locked);
    ::chmod(locked.c_str(), 0555);
    fs::path hidden = tmp / ".hidden";
    fs::create_directory(hidden);

    std::u16string wFolder = SysUtf8ToUtf16(folder.string());
    std::u16string wFile = SysUtf8ToUtf16(file.string());
    // folderLen is GetFolderLength's expected value. For the file it is the folder's length plus
    // one separator, which is where the file name starts; every case that is not an existing file
    // expects -1.
    struct Case { std::u16string path; bool folder; bool file; int32_t folderLen; };
    const Case cases[] = {
        {wFolder, true, false, -1},
        {wFile, false, true, static_cast<int32_t>(wFolder.size() + 1)},
        // Read-only and hidden folders are still folders (Windows took their attribute
        // bits as "not a folder"; Linux has no such bits).
        {SysUtf8ToUtf16(locked.string()), true, false, -1},
        {SysUtf8ToUtf16(hidden.string()), true, false, -1},
        {wFolder + u"/missing", false, false, -1},
        {u"", false, false, -1},
        // Longer than Windows' 260 units: still answered.
        {wFolder + u"/" + std::u16string(300, u'x'), false, false, -1},
    };
    for (const auto& c : cases) {
        // The second argument is the separator used to split off the folder part.
        zqPath_C p(c.path.c_str(), u'/');
        EXPECT_EQ(p.IsFolder(), c.folder) << SysUtf16ToUtf8(c.path);
        EXPECT_EQ(p.IsFile(), c.file) << SysUtf16ToUtf8(c.path);
        EXPECT_EQ(p.GetFolderLength(), c.folderLen) << SysUtf16ToUtf8(c.path);
    }
    // A null path answers false to both tests.
    zqPath_C none(nullptr, u'/');
    EXPECT_FALSE(none.IsFolder());
    EXPECT_FALSE(none.IsFile());
    // A separator that never occurs gives folder length 0.
    zqPath_C other(wFile.c_str(), u'\\');
    EXPECT_EQ(other.GetFolderLength(), 0);
    ::chmod(locked.c_str(), 0755);
}

TEST(ZqSys, AppFolderIsTheExecutablesFolderWithTrailingSlash)
{
    // /proc/self/exe names the running executable on Linux, and both calls are checked against it.
    fs::path exe = fs::read_symlink("/proc/self/exe");
    std::u16string folder = SysGetAppFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), u'/');
    EXPECT_EQ(SysUtf16ToUtf8(folder), exe.parent_path().string() + "/");
    EXPECT_EQ(SysUtf16ToUtf8(SysGetAppPath()), exe.string());

    std::u16string fromThread;
    // The main thread and a second thread read the folder at the same time, and both must get the
    // same answer.
    std::thread t([&] { fromThread = SysGetAppFolder(); });
    std::u16string here = SysGetAppFolder();
    t.join();
    EXPECT_EQ(fromThread, here);
}

TEST(ZqSys, SystemObjectSplitsTheProgramPath)
{
    // Get returns the live system object, or null when none exists.
    EXPECT_EQ(zqSys_C::Get(), nullptr);
    {
        zqSys_C sys;
        EXPECT_EQ(zqSys_C::Get(), &sys);
        EXPECT_EQ(sys.GetDate(), u"2006/07/30");
        EXPECT_FALSE(sys.GetBanner().empty());
        // GetFileName holds the executable's name alone, without its folder.
        EXPECT_EQ(sys.GetFolder(), SysGetAppFolder());
        EXPECT_EQ(sys.GetFileName(), u"test_base_zqSys");
    }
    // Leaving the scope destroys sys, and Get is back to null.
    EXPECT_EQ(zqSys_C::Get(), nullptr);
    zqSys_C again;  // a new one may be made once the first is gone
    EXPECT_EQ(zqSys_C::Get(), &again);
}

TEST(ZqSysDeathTest, SecondSystemObjectIsFatal)
{
    // The threadsafe style re-runs the test binary for each death check instead of only forking a
    // process that may already have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Constructing a second zqSys_C while the first is alive must end the process with the
    // assertion message naming zqSys.cpp and a line.
    EXPECT_DEATH(
        {
            zqSys_C first;
            zqSys_C second;
        },
        "Assertion failed in file .*zqSys.cpp, line [0-9]+\\.");
}

TEST(ZqSysDeathTest, FatalReportWritesTheWholeMessage)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A 5000-character argument checks that the fatal message is not cut: the pattern needs all
    // 5000 'w's followed by the 7.
    std::string longWord(5000, 'w');
    EXPECT_DEATH(SysReportFatal("broken %s %d", longWord.c_str(), 7),
                 "broken w{5000} 7");
    // A null file name drops the "in file ... line" part, so the message ends with a plain period.
    EXPECT_DEATH(SysAssertFailed(nullptr, 3), "Assertion failed\\.");
    // ZQ_ASSERT reports the file it is used in, so the message names this test file and not
    // zqSys.cpp.
    EXPECT_DEATH(ZQ_ASSERT(1 + 1 == 3), "Assertion failed in file .*zqSys_test.cpp");
}
