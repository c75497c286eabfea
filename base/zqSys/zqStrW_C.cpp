// zqStrW_C.cpp: the wide string (temporary bodies while the class is being written).
#include "base/zqSys/zqStrW_C.h"

zqFmtArg_S::zqFmtArg_S(const zqStrW_C& s) : m_kind(kWText), m_p(s.GetText()), m_len(s.GetLength()) {}
zqStrW_C::zqStrW_C(const char16_t* text) { if (text) m_text = text; }
zqStrW_C::zqStrW_C(const char*) {}
zqStrW_C::zqStrW_C(std::u16string_view text) : m_text(text) {}
zqStrW_C zqStrW_C::FromUtf8(std::string_view) { return {}; }
std::string zqStrW_C::ToUtf8() const { return {}; }
void zqStrW_C::Empty() { m_text.clear(); }
const char16_t* zqStrW_C::GetText() const { return m_text.c_str(); }
char16_t zqStrW_C::GetAt(int32_t) const { return 0; }
zqStrW_C zqStrW_C::Mid(int32_t, int32_t) const { return {}; }
int32_t zqStrW_C::Find(const char16_t*, int32_t) const { return -1; }
void zqStrW_C::AssignText(const char16_t*) {}
void zqStrW_C::AssignStr(const zqStrW_C&) {}
void zqStrW_C::AppendChar(char16_t) {}
void zqStrW_C::AppendText(const char16_t*) {}
void zqStrW_C::AppendStr(const zqStrW_C&) {}
void zqStrW_C::AppendView(std::u16string_view) {}
int32_t zqStrW_C::FormatV(const char16_t*, va_list) { return -1; }
int32_t zqStrW_C::i_Format(const char16_t*, const zqFmtArg_S*, std::size_t) { return -1; }
int32_t zqStrW_C::i_FormatLength(const char16_t*, const zqFmtArg_S*, std::size_t) { return -1; }
void zqStrW_C::Replace(const char16_t*, const char16_t*) {}
int32_t zqStrW_C::Tokenize(const char16_t*, char16_t***) const { return 0; }
void zqStrW_C::FreeTokens(char16_t***) {}
void zqStrW_C::Trim(char16_t) {}
void zqStrW_C::TrimLeft(char16_t) {}
void zqStrW_C::TrimRight(char16_t) {}
void zqStrW_C::HtmlEncode() {}
void zqStrW_C::StripTags() {}
void zqStrW_C::EscapeForScript() {}
int32_t zqStrW_C::ToInt() const { return 0; }
bool zqStrW_C::operator==(const char16_t*) const { return false; }
