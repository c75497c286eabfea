// TestShellUi.cpp: the test window form (TestShellUi.h).
#include "tests/support/ui/TestShellUi.h"

#include "tests/support/ui/UiDriver.h"

namespace zvtest
{

// Each request is recorded even with nothing queued; an empty queue or a queued empty list both
// read as Cancel.
bool TestShellUi_C::AskFile(const FileDialog_S& dialog, std::vector<zqStrW_C>& paths)
{
  m_fileRequests.push_back(dialog);
  paths.clear();
  if (m_fileAnswers.empty())
    return false;
  paths = std::move(m_fileAnswers.front());
  m_fileAnswers.pop_front();
  return !paths.empty();
}

int32_t TestShellUi_C::XMessageBox(const char16_t* text, const char16_t* caption, uint32_t style,
                                   const XMsgBoxParams_S& params)
{
  // With no queued answer the real box is shown and its text is not recorded.
  if (m_boxAnswers.empty())
    return CShellUi_C::XMessageBox(text, caption, style, params);
  m_answeredBoxes.push_back(zqStrW_C(text));
  const int32_t answer = m_boxAnswers.front();
  m_boxAnswers.pop_front();
  return answer;
}

TestShellUiScope_C::TestShellUiScope_C()
{
  // The toolkit must be up before the window form is installed.
  EnsureUiApp();
  InstallWindowShellUi(); // the text lookup
  SetShellUi(&m_ui);
}

TestShellUiScope_C::~TestShellUiScope_C()
{
  // The headless form is back before m_ui is destroyed.
  SetShellUi(nullptr);
}

} // namespace zvtest
