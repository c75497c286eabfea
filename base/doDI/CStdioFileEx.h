// CStdioFileEx.h: a line-oriented text file that writes UTF-16LE with a byte-order mark
// (the Unicode-write flag) or multibyte text in a chosen code page, and reads either,
// telling them apart by the mark. Base library (text-file module); the writer of the
// debug trace log and of the generated HTML pages. Errors are return values (false),
// never exceptions. Writes go straight to the file descriptor, so a line is in the file
// as soon as WriteString returns; Unicode-write files are also written through to disk.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/zqSys/zqStrW_C.h"

class CStdioFileEx {
public:
    // Open flags (the classic file flags plus the Unicode-write flag).
    enum : unsigned {
        modeRead = 0x0,
        modeWrite = 0x1,
        modeReadWrite = 0x2,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
        modeWriteUnicode = 0x20000,  // write UTF-16LE with mark; written through to disk
    };
    // Code page value meaning "the system's ANSI code page" (see LocaleAnsiCodePage).
    static constexpr int kAnsiCodePage = -1;

    CStdioFileEx();
    // Opens like Open; check IsOpen for the result.
    CStdioFileEx(const char16_t* fileName, unsigned openFlags);
    CStdioFileEx(const CStdioFileEx&) = delete;
    CStdioFileEx& operator=(const CStdioFileEx&) = delete;
    virtual ~CStdioFileEx();

    // Text-mode opens for reading (neither create nor write) first probe the file: one
    // starting with FF FE is read as UTF-16LE (and opened in binary mode). False when the
    // object is already open or the file cannot be opened.
    virtual bool Open(const char16_t* fileName, unsigned openFlags);
    // Unicode-write: writes the mark first when at position 0, then the UTF-16LE units
    // without a terminator. Otherwise converts to the code page (characters it lacks
    // become '#') and writes the bytes. No line-end translation. False on a write error.
    virtual bool WriteString(const char16_t* text);
    // Reads one line (no length limit) and drops a trailing CR LF, or else one CR or LF.
    // False at the end of the file or when the file is not open.
    virtual bool ReadString(zqStrW_C& text);

    void Close();
    bool IsOpen() const { return m_fd >= 0; }
    // Pushes written data to the disk (fdatasync). False on failure or when not open.
    bool Flush();

    void UseCodePage(int codePage) { m_nCodePage = codePage; }
    int GetCodePage() const { return m_nCodePage; }
    bool IsUnicode() const { return m_bUnicode; }
    unsigned GetOpenFlags() const { return m_nOpenFlags; }
    const zqStrW_C& GetFileName() const { return m_fileName; }

    // 0 without an open file; for a Unicode file (file length - 2) / 2; else the length.
    int64_t CountChars() const;
    // The code page of the user's locale (LC_CTYPE from the environment): 65001 for
    // UTF-8 and for a locale without a code set of its own, else the Windows number of
    // its code set (1252, 28592, 932...).
    static int LocaleAnsiCodePage();

private:
    bool i_WriteAll(const void* bytes, std::size_t n);
    bool i_FillBuffer();
    bool i_ReadUnicodeLine(std::u16string& line);
    bool i_ReadByteLine(std::string& line);
    void i_DropReadBuffer();
    int64_t i_Tell() const;  // the caller's position: read-ahead bytes not counted

    bool m_bUnicode = false;
    unsigned m_nOpenFlags = 0;
    int m_nCodePage = kAnsiCodePage;
    int m_fd = -1;
    zqStrW_C m_fileName;
    std::string m_readBuf;     // bytes read ahead of the caller
    std::size_t m_readPos = 0;
};

// Narrow text in a code page (-1: the ANSI code page) to UTF-16. buf (bufChars units) is
// zeroed first; returns the units converted without the terminator, 0 on failure, for a
// missing buffer or when the result and its terminator do not fit.
int ToWideText(const char* text, char16_t* buf, int bufChars, int codePage);
// UTF-16 to a code page: composed forms are used where the code page has them and
// characters it lacks become '#'. buf (bufBytes) is zeroed first; returns the bytes
// converted without the terminator (0 on failure or when they do not fit).
int ToCodePageText(const char16_t* text, char* buf, int bufBytes, int codePage);
// Bytes ToCodePageText needs, terminator included; 0 for an unknown code page.
int CodePageTextSize(const char16_t* text, int codePage);
// The same conversions on owned strings, without size limits; false (out empty) for a
// code page that is not known.
bool CodePageFromWide(std::u16string_view text, int codePage, std::string& out);
bool CodePageToWide(std::string_view text, int codePage, std::u16string& out);
