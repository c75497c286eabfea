// ShellUi.cpp: the headless form of the user-interface requests and the choice of
// the form in use (ShellUi_V.h).  Headless shell layer.
#include "app/shell/ShellUi_V.h"

namespace
{

ShellUi_V* g_installed = nullptr;

// A progress display nobody sees: it is never cancelled.
class i_HeadlessProgress_C : public UiProgress_V
{
public:
  void SetLine(int32_t, const char16_t*) override {}
  void SetRange(int32_t, int32_t) override {}
  void SetPos(int32_t) override {}
  bool IsCancelled() override { return false; }
};

} // namespace

int32_t MbDefaultAnswer(uint32_t style)
{
  static const int32_t kButtons[][3] = {
    {kIdOk, kIdOk, kIdOk},              // OK
    {kIdOk, kIdCancel, kIdCancel},      // OK Cancel
    {kIdAbort, kIdRetry, kIdIgnore},    // Abort Retry Ignore
    {kIdYes, kIdNo, kIdCancel},         // Yes No Cancel
    {kIdYes, kIdNo, kIdNo},             // Yes No
    {kIdRetry, kIdCancel, kIdCancel},   // Retry Cancel
  };
  const uint32_t type = style & kMbTypeMask;
  const uint32_t def = (style & kMbDefMask) >> 8;
  if (type > 5)
    return kIdOk;
  return kButtons[type][def > 2 ? 0 : def];
}

void HeadlessUi_C::i_Record(UiRecord_S::Kind kind, const char16_t* text)
{
  m_records.push_back(UiRecord_S{kind, zqStrW_C(text)});
  if (m_sink)
    m_sink(m_records.back());
}

int32_t HeadlessUi_C::MessageBox(const char16_t* text, const char16_t*, uint32_t style)
{
  i_Record(UiRecord_S::kMessage, text);
  return MbDefaultAnswer(style);
}

bool HeadlessUi_C::AskFile(const FileDialog_S& dialog, std::vector<zqStrW_C>& paths)
{
  i_Record(UiRecord_S::kFileDialog, dialog.title.GetText());
  paths.clear();
  return false;
}

bool HeadlessUi_C::AskFolder(const char16_t* title, const char16_t*, zqStrW_C&)
{
  i_Record(UiRecord_S::kFolderDialog, title);
  return false;
}

int32_t HeadlessUi_C::AskChoice(const char16_t* question, const std::vector<zqStrW_C>&, int32_t def)
{
  i_Record(UiRecord_S::kQuestion, question);
  return def;
}

bool HeadlessUi_C::AskText(const char16_t* prompt, zqStrW_C&)
{
  i_Record(UiRecord_S::kTextPrompt, prompt);
  return true;
}

std::unique_ptr<UiProgress_V> HeadlessUi_C::BeginProgress(const char16_t* title, const char16_t*)
{
  i_Record(UiRecord_S::kProgress, title);
  return std::make_unique<i_HeadlessProgress_C>();
}

HeadlessUi_C* GetHeadlessUi()
{
  static HeadlessUi_C s_ui;
  return &s_ui;
}

ShellUi_V* GetShellUi()
{
  return g_installed ? g_installed : GetHeadlessUi();
}

void SetShellUi(ShellUi_V* ui)
{
  g_installed = ui;
}

int32_t ShellMessageBox(const char16_t* text, uint32_t style)
{
  return GetShellUi()->MessageBox(text, nullptr, style);
}
