// cmdMgr_C.cpp: the command registry, journal and replay (cmdMgr_C.h).
// Headless shell layer.  Journal text is encoded to UTF-16LE here unit by unit, so
// the bytes never depend on the machine or the locale.
#include "app/shell/cmdMgr_C.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include "base/doDI/UniFile_C.h"
#include "base/util/JsonReader_C.h"
#include "base/zqSys/zqSys.h"
#include "base/zqSys/zqUtf.h"
#include "platform/OsFile.h"

namespace
{

void i_PutUtf16Le(std::string& out, std::u16string_view text)
{
  for (char16_t u : text) {
    out.push_back(static_cast<char>(u & 0xFF));
    out.push_back(static_cast<char>(u >> 8));
  }
}

// A new file beside path holding the mark FF FE, renamed over path once the mark is on
// the disk: a journal or dump that cannot be written (a full disk) leaves the previous
// run's file as it was. Null when it cannot be had. A path that is not a regular file
// (a device such as /dev/null) is opened as it stands.
std::FILE* i_OpenUtf16(const char16_t* path)
{
  if (!path || !*path)
    return nullptr;
  const std::string target = SysUtf16ToUtf8(path);
  ZvFs::FileStat_S old;
  if (ZvFs::StatPath(target, old) && !old.isRegular) {
    std::FILE* f = SysFOpen(path, u"wb");
    if (f && (std::fwrite("\xFF\xFE", 1, 2, f) != 2 || std::fflush(f) != 0)) {
      std::fclose(f);
      return nullptr;
    }
    return f;
  }
  ZvFs::OsFile_C side;
  std::string sidePath;
  if (!ZvFs::CreateSideFile(side, target, 0666, sidePath))
    return nullptr;
  const bool written =
      side.WriteAll("\xFF\xFE", 2) && side.Sync() && ::rename(sidePath.c_str(), target.c_str()) == 0;
  if (!written) {
    ZvFs::DiscardSideFile(side, sidePath);
    return nullptr;
  }
  // The stream takes the descriptor over; its lock goes with the name it no longer has.
  std::FILE* f = ::fdopen(side.Fd(), "ab");
  if (f)
    side.Release();
  return f;
}

bool i_ReadBytes(const char16_t* path, std::string& bytes)
{
  std::FILE* f = SysFOpen(path, u"rb");
  if (!f)
    return false;
  char buf[65536];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
    bytes.append(buf, n);
  const bool ok = !std::ferror(f);
  SysFClose(f);
  return ok;
}

} // namespace

cmdMgr_C* cmdMgr_C::GetInstance()
{
  static cmdMgr_C s_mgr;
  return &s_mgr;
}

cmdMgr_C::~cmdMgr_C()
{
  CloseFiles();
}

bool cmdMgr_C::Open(const char16_t* recordPath, const char16_t* dumpPath, int, char**)
{
  CloseFiles();
  m_pRecordFile = i_OpenUtf16(recordPath);
  m_pDumpFile = i_OpenUtf16(dumpPath);
  const bool ok = (!recordPath || !*recordPath || m_pRecordFile) && (!dumpPath || !*dumpPath || m_pDumpFile);
  // The system object exists once per process; a second Open keeps the first.
  if (!m_pSys && !zqSys_C::Get())
    m_pSys = std::make_unique<zqSys_C>();
  return ok;
}

void cmdMgr_C::CloseFiles()
{
  if (m_pRecordFile) {
    std::fclose(m_pRecordFile);
    m_pRecordFile = nullptr;
  }
  if (m_pDumpFile) {
    std::fclose(m_pDumpFile);
    m_pDumpFile = nullptr;
  }
}

bool cmdMgr_C::RegisterCmd(const char16_t* name, CmdHandler handler)
{
  if (!name)
    return false;
  return m_table.emplace(std::u16string(name), handler).second;
}

void cmdMgr_C::AddCmdTable(int32_t count, const CmdEntry_S* table)
{
  for (int32_t i = 0; table && i < count; ++i)
    RegisterCmd(table[i].name, table[i].handler);
}

bool cmdMgr_C::IsRegistered(const char16_t* name) const
{
  return name && m_table.count(std::u16string(name)) != 0;
}

bool cmdMgr_C::Dispatch(const char16_t* name, JsonValue_C* args, CmdResult_S** result)
{
  if (result)
    *result = nullptr;
  auto it = m_table.find(std::u16string(name ? name : u""));
  if (it == m_table.end() || !it->second)
    return false;
  CmdResult_S* r = it->second(args);
  if (result)
    *result = r;
  return true;
}

void cmdMgr_C::RecordCmd(const char16_t* name, const JsonValue_C& args)
{
  if (!m_pRecordFile)
    return;
  std::u16string line = name ? name : u"";
  line += u'(';
  args.WriteText(line, u"", true);
  // The format's "\r\n" went through text-mode output, which made it CR CR LF.
  line += u");\r\r\n";
  std::string bytes;
  bytes.reserve(line.size() * 2);
  i_PutUtf16Le(bytes, line);
  std::fwrite(bytes.data(), 1, bytes.size(), m_pRecordFile);
  std::fflush(m_pRecordFile);
}

void cmdMgr_C::SetLastResult(int32_t status, const JsonValue_C& values)
{
  m_lastResult.status = status;
  m_lastResult.values.Clear();
  m_lastResult.values.Assign(values);
}

bool cmdMgr_C::ReadJournalText(const char16_t* path, std::u16string& text)
{
  text.clear();
  std::string bytes;
  if (!path || !*path || !i_ReadBytes(path, bytes))
    return false;
  return DecodeJournalBytes(bytes, text);
}

bool cmdMgr_C::DecodeJournalBytes(std::string_view bytes, std::u16string& text)
{
  text.clear();
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFE &&
      static_cast<unsigned char>(bytes[1]) == 0xFF)
    return false;
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    text = SysUtf8ToUtf16(bytes.substr(3));
    return true;
  }
  std::size_t pos = 0;
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xFE)
    pos = 2;
  text.reserve((bytes.size() - pos) / 2);
  for (; pos + 1 < bytes.size(); pos += 2) // an odd byte at the very end is dropped
    text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[pos]) |
                                         static_cast<unsigned char>(bytes[pos + 1]) << 8));
  return true;
}

bool cmdMgr_C::ReadCmdLine(std::u16string_view text, std::size_t& pos, std::u16string& name,
                           std::u16string& args)
{
  name.clear();
  args.clear();
  if (pos >= text.size())
    return false;
  bool sawParen = false;
  std::u16string* out = &name;
  while (pos < text.size()) {
    const char16_t c = text[pos++];
    if (c == u'\n')
      break;
    if (c == u'\r')
      continue; // never stored: CR LF and CR CR LF end a line like LF alone
    if (c == u'(' && !sawParen) {
      sawParen = true;
      out = &args;
      continue;
    }
    out->push_back(c);
  }
  return sawParen && !args.empty();
}

PlayReport_S cmdMgr_C::PlayFile(const char16_t* path)
{
  std::u16string text;
  if (!ReadJournalText(path, text))
    return PlayReport_S{};
  return PlayText(text);
}

PlayReport_S cmdMgr_C::PlayText(std::u16string_view text)
{
  PlayReport_S report;
  report.opened = true;
  ++m_replayDepth;
  std::size_t pos = 0;
  std::u16string name;
  std::u16string argText;
  int32_t lineNo = 0;
  while (pos < text.size()) {
    ++lineNo;
    if (!ReadCmdLine(text, pos, name, argText)) {
      report.badLine = lineNo;
      break;
    }
    ++report.lines;
    JsonReader_C reader;
    std::unique_ptr<JsonValue_C> args = reader.ParseText(argText);
    CmdResult_S* result = nullptr;
    if (!Dispatch(name.c_str(), args.get(), &result)) {
      report.skipped.emplace_back(std::u16string_view(name));
      continue;
    }
    ++report.dispatched;
    if (!result || !result->IsTrue())
      ++report.notTrue;
  }
  --m_replayDepth;
  return report;
}
