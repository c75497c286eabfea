// ShellUi.cpp: the headless form of the user-interface requests, the choice of the
// form in use, and the remembered answers of the extended message box (ShellUi_V.h).
// Headless shell layer.
#include "app/shell/ShellUi_V.h"

#include "app/shell/DebugLog.h"
#include "app/shell/Options.h"
#include "base/util/Registry.h"

namespace
{

// The form installed by SetShellUi. While it is null, GetShellUi answers with the headless form.
ShellUi_V* g_installed = nullptr;

// Where ticked "Don't show again" answers are kept, one value per message id.
constexpr const char16_t* kXMsgBoxKey = u"Software\\Vornix Applications\\Zelvoran\\XMessageBox";
constexpr uint32_t kXMsgBoxAccess = kRegKeyQueryValue | kRegKeySetValue;

// A progress display nobody sees: it is never cancelled.  Each new position is written
// to the debug log with the step text last set, so that a headless run leaves a trace
// of how far a long operation came (one line per percent at most).
class i_HeadlessProgress_C : public UiProgress_V
{
public:
  void SetLine(int32_t line, const char16_t* text) override
  {
    if (line == 2)
      m_text = text;
  }
  void SetRange(int32_t, int32_t) override {}
  void SetPos(int32_t pos) override
  {
    // A repeated position logs nothing. m_lastPos starts at -1, so the first position, even 0, is
    // logged. SetRange is ignored, so the logged number is the caller's raw position.
    if (pos == m_lastPos)
      return;
    m_lastPos = pos;
    zqStrW_C line;
    line.Format(u"progress %d: %s\n", pos, m_text.GetText());
    WriteDebugLog(line.GetText());
  }
  bool IsCancelled() override { return false; }

private:
  zqStrW_C m_text;
  int32_t m_lastPos = -1;
};

// The value name is the id in decimal: message 42 is kept under "42".
zqStrW_C i_XMsgBoxValueName(int32_t messageId)
{
  zqStrW_C name;
  name.Format(u"%d", messageId);
  return name;
}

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
  // Bits 8..11 give the default button's index; an index above 2 falls back to the first button.
  // Each row repeats its last button, so kMbOkCancel | kMbDefButton3 answers kIdCancel, and
  // kMbYesNoCancel | kMbDefButton2 (0x103) gives type 3, index 1 and answers kIdNo.
  const uint32_t def = (style & kMbDefMask) >> 8;
  // A type past Retry Cancel has no row and answers kIdOk.
  if (type > 5)
    return kIdOk;
  return kButtons[type][def > 2 ? 0 : def];
}

void HeadlessUi_C::i_Record(UiRecord_S::Kind kind, const char16_t* text)
{
  // The sink receives the stored record, after it has been appended.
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
  // The dialog counts as cancelled: the paths are emptied and the call returns false.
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
  // Returns true with the text untouched, as if the user accepted what was offered.
  return true;
}

std::unique_ptr<UiProgress_V> HeadlessUi_C::BeginProgress(const char16_t* title, const char16_t*)
{
  i_Record(UiRecord_S::kProgress, title);
  return std::make_unique<i_HeadlessProgress_C>();
}

int32_t HeadlessUi_C::XMessageBox(const char16_t* text, const char16_t*, uint32_t style,
                                  const XMsgBoxParams_S&)
{
  i_Record(UiRecord_S::kMessage, text);
  return MbDefaultAnswer(style);
}

bool HeadlessUi_C::SelectTracks(const char16_t* prompt, const std::vector<qorvLine_C*>& lines,
                                std::vector<bool>& keep)
{
  i_Record(UiRecord_S::kTrackSelection, prompt);
  keep.assign(lines.size(), true);
  return true;
}

void HeadlessUi_C::ShowAboutBox()
{
  i_Record(UiRecord_S::kAboutBox, u"");
}

bool HeadlessUi_C::OpenWithDesktop(const char16_t* target)
{
  i_Record(UiRecord_S::kOpenWithDesktop, target);
  return true;
}

int32_t ShellUi_V::XMessageBox(const char16_t* text, const char16_t* caption, uint32_t style,
                               const XMsgBoxParams_S&)
{
  // Keeping the low 16 bits drops the check-box, to-all, caption, beep and timeout bits, so the
  // plain box gets only its type, icon, default-button and help bits. Its answer never carries a
  // check bit, so ShellXMessageBox remembers nothing from this form.
  return MessageBox(text, caption, style & 0xFFFF);
}

bool ShellUi_V::SelectTracks(const char16_t*, const std::vector<qorvLine_C*>& lines,
                             std::vector<bool>& keep)
{
  keep.assign(lines.size(), true);
  return true;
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

int32_t GetRememberedXMessageBoxAnswer(int32_t messageId)
{
  // Id 0 is never remembered, so the options store is not opened for it.
  if (messageId == 0)
    return 0;
  // The key is opened without the create flag; when it cannot be opened, there is no remembered
  // answer.
  CRegistry reg(0);
  if (!reg.Open(kXMsgBoxKey, RegRoot::kCurrentUser, kXMsgBoxAccess))
    return 0;
  CRegEntry* e = reg.GetEntry(i_XMsgBoxValueName(messageId).GetText());
  return e->HasValue() ? RegEntryToNumber(e) : 0;
}

void ForgetXMessageBoxAnswers()
{
  CRegistry reg(0);
  // Deleting the whole key forgets every id at once; when the key does not open, nothing is done.
  if (reg.Open(kXMsgBoxKey, RegRoot::kCurrentUser, kXMsgBoxAccess))
    reg.DeleteKey();
}

int32_t ShellXMessageBox(const char16_t* text, const char16_t* caption, uint32_t style,
                         const XMsgBoxParams_S& params)
{
  // Remembering needs one of the three check bits and a non-zero id; otherwise the box is always
  // shown.
  const bool remember = (style & kMbCheckMask) && params.messageId != 0;
  if (remember) {
    // Only a positive stored answer skips the box, since 0 means nothing is remembered.
    if (const int32_t answer = GetRememberedXMessageBoxAnswer(params.messageId); answer > 0)
      return answer;
  }
  const int32_t result = GetShellUi()->XMessageBox(text, caption, style, params);
  // The low 16 bits hold the button, and the check and timeout bits are stripped. For example,
  // 0x04000006 (Yes, ticked) gives kIdYes and stores "6".
  const int32_t answer = result & 0xFFFF;
  // The answer is stored only when the box came back ticked, so an unticked answer means the box
  // is shown again next time.
  if (remember && (result & kMbCheckMask)) {
    // The create flag lets the first remembered answer create the key.
    CRegistry reg(kRegFlagCreate);
    if (reg.Open(kXMsgBoxKey, RegRoot::kCurrentUser, kXMsgBoxAccess)) {
      zqStrW_C value;
      value.Format(u"%d", answer);
      reg.GetEntry(i_XMsgBoxValueName(params.messageId).GetText())->SetText(value.GetText());
    }
  }
  return answer;
}
