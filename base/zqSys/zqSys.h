// zqSys.h: the lowest layer of the base library: null-tolerant memory and text
// functions, integer and text comparisons, a small path test class, the process's
// single system object (program file name and folder) and the fatal assertion report.
// Everything above (strings, hash table, JSON, XML, database) allocates and compares
// through these. Text arguments may be null and then count as empty; nothing here
// depends on the process locale. The pool allocators live in zqMemPool.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// ---- Memory (sizes in bytes) --------------------------------------------------------

// Null for size 0 or when nothing can be had; zero-filled when zero is set.
void* SysMalloc(std::size_t size, bool zero);
// A null block is allocated as by SysMalloc; size 0 frees the block and gives null;
// otherwise the C library's reallocation (a grown part is not cleared; zero only
// matters for a null block).
void* SysRealloc(void* block, std::size_t size, bool zero);
void SysFree(void* block);
// The C library's fill / copy; a null destination (or source for the copy) is ignored.
void SysMemSet(void* dst, int value, std::size_t size);
void SysMemCpy(void* dst, const void* src, std::size_t size);

// Text buffers for len characters plus the terminator, zero-filled (so they hold the
// empty text); freed with SysStrFree / SysWcsFree. Null for a negative len.
char* SysStrAlloc(int32_t len);
void SysStrFree(char* text);
char16_t* SysWcsAlloc(int32_t len);
void SysWcsFree(char16_t* text);

// ---- Text (char and UTF-16 twins) -----------------------------------------------------

// Length in units; 0 for null.
int32_t SysStrLen(const char* text);
int32_t SysWcsLen(const char16_t* text);
// Heap copy freed with SysFree; null for null.
char16_t* SysWcsDup(const char16_t* text);
// Copy; a null source writes the empty text. dst must hold the source and terminator.
void SysStrCpy(char* dst, const char* src);
void SysWcsCpy(char16_t* dst, const char16_t* src);
// Copy of at most n units, the C library's rule (no terminator when n is reached,
// the rest up to n filled with terminators). A null source writes the empty text, and
// so does n = 0 for the wide one (dst must then hold one unit).
void SysStrNCpy(char* dst, const char* src, int32_t n);
void SysWcsNCpy(char16_t* dst, const char16_t* src, int32_t n);
// Appends src to dst; a null source leaves dst as it was.
void SysWcsCat(char16_t* dst, const char16_t* src);
// First occurrence of c before the terminator (never the terminator itself); null when
// absent or for a null text.
const char* SysStrChr(const char* text, char c);
const char16_t* SysWcsChr(const char16_t* text, char16_t c);
// First occurrence of what in text; null when either is null or empty.
const char* SysStrStr(const char* text, const char* what);
const char16_t* SysWcsStr(const char16_t* text, const char16_t* what);
// Same length and bytes; false when either is null.
bool SysStrEqual(const char* a, const char* b);
// Same length and units; with ignoreCase only 'A'..'Z' fold onto 'a'..'z'. False when
// either is null.
bool SysWcsEqual(const char16_t* a, const char16_t* b, bool ignoreCase);
// 'A'..'Z' become 'a'..'z'; every other unit is unchanged.
char16_t SysToLowerAscii(char16_t c);

// The C library's text-to-number conversions in the "C" locale (leading blanks skipped,
// optional sign); 0 for null. SysAtoi saturates at the 32-bit limits instead of
// overflowing.
int32_t SysAtoi(const char* text);
double SysAtof(const char* text);
// Wide decimal integer: optional '+' or '-' at the very start, then '0'..'9' up to the
// first other unit; no blank skipping; wraps in 32 bits; 0 for null.
int32_t SysWcsToInt(const char16_t* text);
// The text narrowed (SysWcsToStrStatic) and read as SysAtof does; 0.0 for null.
double SysWcsToDouble(const char16_t* text);

// ---- Path test ------------------------------------------------------------------------

// A path under test: kept as a copy, converted to UTF-8 for the file system.
class zqPath_C {
public:
    // separator: the unit that ends a folder name in this path (normally '/').
    zqPath_C(const char16_t* path, char16_t separator);
    zqPath_C(const zqPath_C&) = delete;
    zqPath_C& operator=(const zqPath_C&) = delete;
    ~zqPath_C() = default;

    // True when the path names an existing folder (links followed).
    bool IsFolder() const;
    // True when the path exists and is anything but a folder.
    bool IsFile() const;
    // For an existing non-folder: units up to and including the last separator (0 when
    // there is none); -1 otherwise.
    int32_t GetFolderLength() const;

private:
    bool i_Stat(bool* isDir) const;

    char16_t m_sep;
    bool m_null;
    std::u16string m_path;
};

// ---- The program's own location --------------------------------------------------------

// Folder of the running executable (from /proc/self/exe) with its trailing '/'; empty
// when it cannot be read. An owned copy: safe from any thread.
std::u16string SysGetAppFolder();
// Full path of the running executable; empty when it cannot be read.
std::u16string SysGetAppPath();

// The process's single system object: created once at start-up by the command registry,
// destroyed at exit. Constructing a second one while the first lives is a fatal contract
// breach (SysAssertFailed).
class zqSys_C {
public:
    zqSys_C();
    ~zqSys_C();
    zqSys_C(const zqSys_C&) = delete;
    zqSys_C& operator=(const zqSys_C&) = delete;

    // The live instance, or null when none exists.
    static zqSys_C* Get();

    const std::u16string& GetDate() const { return m_date; }      // "2006/07/30"
    const std::u16string& GetBanner() const { return m_banner; }
    const std::u16string& GetFileName() const { return m_fileName; }  // "zelvoran"
    const std::u16string& GetFolder() const { return m_folder; }      // ends with '/'

private:
    std::u16string m_date;
    std::u16string m_banner;
    std::u16string m_fileName;
    std::u16string m_folder;
};

// ---- Fatal report (broken contracts only; never for input) ----------------------------

// Formats a char message (printf style), writes it and a line end to stderr and ends the
// process abnormally.
[[noreturn]] void SysReportFatal(const char* format, ...)
    __attribute__((format(printf, 1, 2)));
// "Assertion failed in file %s, line %d.\n", or "Assertion failed.\n" for a null path.
[[noreturn]] void SysAssertFailed(const char* sourcePath, int line);

// Checks a contract in every build.
#define ZQ_ASSERT(cond) \
    do { if (!(cond)) SysAssertFailed(__FILE__, __LINE__); } while (0)
