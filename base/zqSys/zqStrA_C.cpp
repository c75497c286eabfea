// zqStrA_C.cpp: the narrow string (temporary bodies while the class is being written).
#include "base/zqSys/zqStrA_C.h"

zqFmtArg_S::zqFmtArg_S(const zqStrA_C& s) : m_kind(kAText), m_p(s.GetText()), m_len(s.GetLength()) {}
zqStrA_C::zqStrA_C(const char* text) { if (text) m_text = text; }
zqStrA_C::zqStrA_C(const char*, int32_t, int32_t) {}
zqStrA_C::zqStrA_C(const char16_t*) {}
zqStrA_C::zqStrA_C(std::string_view b) : m_text(b) {}
void zqStrA_C::Empty() { m_text.clear(); }
char* zqStrA_C::GetBuffer() { return nullptr; }
const char* zqStrA_C::GetBuffer() const { return nullptr; }
char zqStrA_C::GetAt(int32_t) const { return 0; }
zqStrA_C zqStrA_C::Mid(int32_t, int32_t) const { return {}; }
int32_t zqStrA_C::Find(const char*, int32_t) const { return -1; }
int32_t zqStrA_C::ToInt() const { return 0; }
void zqStrA_C::Trim() {}
void zqStrA_C::TrimLeft() {}
void zqStrA_C::TrimRight() {}
void zqStrA_C::AssignText(const char*) {}
void zqStrA_C::AssignStr(const zqStrA_C&) {}
void zqStrA_C::AppendText(const char*) {}
void zqStrA_C::AppendStr(const zqStrA_C&) {}
void zqStrA_C::AppendBytes(std::string_view) {}
int32_t zqStrA_C::FormatV(const char*, va_list) { return -1; }
int32_t zqStrA_C::i_Format(const char*, const zqFmtArg_S*, std::size_t) { return -1; }
int32_t zqStrA_C::i_FormatLength(const char*, const zqFmtArg_S*, std::size_t) { return -1; }
bool zqStrA_C::operator==(const char*) const { return false; }
