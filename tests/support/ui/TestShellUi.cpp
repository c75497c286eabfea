// TestShellUi.cpp: the test window form (TestShellUi.h).
#include "tests/support/ui/TestShellUi.h"

#include "tests/support/ui/UiDriver.h"

namespace zvtest
{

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

TestShellUiScope_C::TestShellUiScope_C()
{
  EnsureUiApp();
  InstallWindowShellUi(); // the text lookup
  SetShellUi(&m_ui);
}

TestShellUiScope_C::~TestShellUiScope_C()
{
  SetShellUi(nullptr);
}

} // namespace zvtest
