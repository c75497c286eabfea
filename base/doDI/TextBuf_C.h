// TextBuf_C.h: the growable UTF-16 text buffer every text writer (XML, KML, GPX, NMEA,
// CSV, map and export pages) appends to before saving in one piece, and ByteBuf_C, the
// growable byte buffer of the logger protocols. Base library (text-file module).
// TextBuf_C's capacity is always a multiple of 8192 characters and grows geometrically,
// so building a 200 MB export copies the text only a few times.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

class TextBuf_C {
public:
    static constexpr int kGranule = 8192;

    // Always starts with 8192 zeroed characters, whatever the hint.
    explicit TextBuf_C(int sizeHint = 0);
    TextBuf_C(const TextBuf_C&) = delete;
    TextBuf_C& operator=(const TextBuf_C&) = delete;
    ~TextBuf_C() = default;

    // Appends n units, or the whole zero-terminated text when n is 0. False, with the
    // text unchanged, for a null text, a negative n, or when the buffer cannot grow.
    bool Append(const char16_t* text, int n = 0);
    bool Append(std::u16string_view text);
    // Zero-fills the whole capacity and empties the text; the capacity stays.
    void Clear();
    // Writes the text to path through UniFile_C in encoding 1 (UTF-8), 2 (UTF-8 with
    // mark) or 3 (UTF-16LE with mark, every LF written as CR LF). True when the file was
    // created and every byte of at least one character was written; an empty buffer
    // gives false although the file is created holding only its mark.
    bool SaveToFile(const char16_t* path, int encoding) const;

    // The text, always zero-terminated; valid until the next Append or Clear.
    const char16_t* GetText() const { return m_pText.get(); }
    int GetLength() const { return m_length; }
    int GetCapacity() const { return m_capacity; }
    std::u16string_view View() const { return {m_pText.get(), static_cast<std::size_t>(m_length)}; }

private:
    bool i_Grow(int64_t need);

    struct FreeText {
        void operator()(char16_t* p) const;
    };

    int m_capacity = 0;  // characters, a multiple of kGranule
    int m_length = 0;    // characters in use
    // malloc'ed so that growing can use realloc, which moves large blocks by remapping
    // their pages instead of copying them.
    std::unique_ptr<char16_t, FreeText> m_pText;
};

class ByteBuf_C {
public:
    ByteBuf_C() = default;
    ByteBuf_C(const ByteBuf_C&) = delete;
    ByteBuf_C& operator=(const ByteBuf_C&) = delete;
    ~ByteBuf_C() = default;

    // Appends n bytes. False when n is 0 (or negative), bytes is null, or no storage can
    // be had; the bytes already held are then kept.
    bool Append(int n, const void* bytes);
    // Zero-fills the storage and sets the used count to 0; the capacity stays.
    void Clear();

    const uint8_t* GetData() const { return m_pData.get(); }
    int GetUsed() const { return m_used; }
    int GetCapacity() const { return m_capacity; }

private:
    int m_capacity = 0;
    int m_used = 0;
    std::unique_ptr<uint8_t[]> m_pData;
};
