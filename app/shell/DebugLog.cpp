// DebugLog.cpp: the debug trace log (DebugLog.h).
// Headless shell layer.  UTF-16LE is written unit by unit in little-endian order,
// so the bytes do not depend on the machine.
#include "app/shell/DebugLog.h"

#include <cstdlib>
#include <string>
#include <system_error>

#include "base/zqSys/zqUtf.h"
#include "platform/ZvPaths.h"

namespace
{

DebugLog_C* g_log = nullptr;
bool g_exitHookSet = false;
bool g_atExit = false; // the process is ending: a late trace call must not empty the log

void i_WriteUnits(std::FILE* f, std::u16string_view text)
{
  std::string bytes;
  bytes.reserve(text.size() * 2);
  for (char16_t u : text) {
    bytes.push_back(static_cast<char>(u & 0xFF));
    bytes.push_back(static_cast<char>(u >> 8));
  }
  std::fwrite(bytes.data(), 1, bytes.size(), f);
}

void i_CloseAtExit()
{
  CloseDebugLog();
  g_atExit = true;
}

} // namespace

bool DebugLog_C::Open(const std::filesystem::path& path)
{
  Close();
  std::error_code ec;
  ZvPaths::EnsurePrivateDir(path.parent_path(), ec);
  m_file = std::fopen(path.c_str(), "wb");
  if (!m_file)
    return false;
  std::fwrite("\xFF\xFE", 1, 2, m_file);
  std::fflush(m_file);
  return true;
}

void DebugLog_C::Write(const char16_t* text)
{
  if (!m_file || !text)
    return;
  i_WriteUnits(m_file, text);
  // A failed write is forgotten; the next line is tried again.
  std::fflush(m_file);
  std::clearerr(m_file);
}

void DebugLog_C::Close()
{
  if (m_file) {
    std::fclose(m_file);
    m_file = nullptr;
  }
}

std::filesystem::path GetDebugLogPath()
{
  return ZvPaths::StateDir() / "debug.log";
}

void OpenDebugLog()
{
  if (!g_log)
    g_log = new DebugLog_C;
  if (g_log->Open(GetDebugLogPath()))
    g_log->Write(u">> Start debug dumping\n");
}

DebugLog_C* GetDebugLog()
{
  if (!g_log) {
    OpenDebugLog();
    if (!g_exitHookSet) {
      g_exitHookSet = true;
      std::atexit(i_CloseAtExit);
    }
  }
  return g_log;
}

void WriteDebugLog(const char16_t* text)
{
  if (!g_atExit)
    GetDebugLog()->Write(text);
}

void WriteDebugLog(const char* text)
{
  const std::u16string wide = SysUtf8ToUtf16(text);
  WriteDebugLog(wide.c_str());
}

void CloseDebugLog()
{
  if (!g_log)
    return;
  g_log->Write(u">> End of debug dumping\n");
  delete g_log;
  g_log = nullptr;
}
