// UniFile_C.h: text files in UTF-8, UTF-8 with mark or UTF-16LE with mark, opened for
// reading or writing. Base library (text-file module); used by TextBuf_C::SaveToFile,
// the XML reader, the command journal and the HTML export's line reader.
// Encodings are numbered 1, 2, 3 everywhere (0 when reading: take what the mark says).
// Reading hands out UTF-16 units whatever the file's encoding (UTF-8 is decoded, bad
// bytes become U+FFFD); misuse is an error return, never an abort. UTF-8 output joins
// surrogate pairs (a lone one becomes U+FFFD).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// Text-file encodings.
enum : int {
    kTextEncAny = 0,      // reading only: take what the byte-order mark says
    kTextEncUtf8 = 1,     // UTF-8, no mark
    kTextEncUtf8Bom = 2,  // UTF-8 with the mark EF BB BF
    kTextEncUtf16Le = 3,  // UTF-16 little-endian with the mark FF FE
};

// Opens a file by UTF-16 path with a C library mode text ("rb", "wb", "a+"...); the path
// is converted to UTF-8 for the file system. Null when either is null or the open fails.
FILE* SysFOpen(const char16_t* path, const char16_t* mode);
// Closes a file got from SysFOpen; null is ignored. 0 on success, EOF on failure.
int SysFClose(FILE* file);

class UniFile_C {
public:
    enum : int { kModeRead = 1, kModeWrite = 2 };
    // ReadLine results below 0.
    enum : int { kEndOfFile = -1, kNotReadable = -2 };
    // ReadChar result when the file is not open for reading.
    static constexpr char16_t kBadChar = 0xFFFF;

    UniFile_C() { Init(); }
    ~UniFile_C() { Close(); }
    UniFile_C(const UniFile_C&) = delete;
    UniFile_C& operator=(const UniFile_C&) = delete;

    // Makes a closed handle with no file (does not close an open one).
    void Init();

    // mode kModeRead opens for reading, any other mode for writing. Fails when the file
    // is already open, when writing with encoding 0 (or an unknown one), when the file
    // cannot be opened, or when its mark does not match the requested encoding
    // (reading: FF FE is encoding 3; EF BB BF or no mark is encoding 2; a request for 1
    // is never accepted). After opening for reading, GetEncoding gives what was found.
    bool Open(const char16_t* path, int mode, int encoding);
    // Closes an open file. False when the file was open for writing and some bytes could
    // not be written (disk full, I/O error); true otherwise.
    bool Close();

    bool IsOpen() const { return m_open; }
    int GetMode() const { return m_mode; }
    int GetEncoding() const { return m_encoding; }

    // One UTF-16 unit; 0 at the end of the file; kBadChar when the file is not open for
    // reading.
    char16_t ReadChar();
    // Reads the next line: the units up to a line feed, which is consumed and not kept
    // (a carriage return before it is kept). *text points to the line, zero-terminated
    // and owned by this object until the next read. Returns the unit count (0 for an
    // empty line), kEndOfFile when nothing is left (*text null), or kNotReadable when
    // the file is not open for reading (*text null). No length limit.
    int ReadLine(const char16_t** text);
    // Reads up to max units into buf; 0 at the end of the file, -1 when not readable.
    // In UTF-16LE files an odd byte at the very end is dropped.
    int ReadUnits(char16_t* buf, int max);

    // Writes n units; returns n, or -1 when the file is not open for writing. In
    // encoding 3 each line feed is written as CR LF (so CR LF becomes CR CR LF); in
    // encodings 1 and 2 the text goes out as UTF-8 with bare line feeds.
    int WriteChars(const char16_t* units, int n);
    // Writes one unit under the same rules (a high surrogate waits for its low half).
    void WriteChar(char16_t unit);
    // True once some bytes could not be written.
    bool HasWriteError() const { return m_writeError; }

private:
    bool i_OpenRead(const char16_t* path, int encoding);
    bool i_OpenWrite(const char16_t* path, int encoding);
    bool i_CanRead() const;
    bool i_FillUnits();
    void i_DecodeBytes(bool atEnd);
    void i_PutBytes(const char* bytes, std::size_t n);
    std::size_t i_EncodeUtf16(const char16_t* units, int n, char* out);
    std::size_t i_EncodeUtf8(const char16_t* units, int n, char* out);

    bool m_open;
    int m_mode;
    int m_encoding;
    FILE* m_pFile;
    bool m_writeError;
    char16_t m_pendingHigh;  // UTF-8 output: a high surrogate waiting for its low half
    std::u16string m_line;   // the line ReadLine hands out
    std::string m_bytes;     // read side: bytes not yet decoded (a split character)
    std::u16string m_units;  // read side: decoded units not yet handed out
    std::size_t m_unitPos;
    bool m_eof;
};
