// TestShellUi.h: the window form of the user-interface requests for tests: every box,
// progress window and dialog is the real one (driven by UiDriver_C), except GTK's
// native file chooser, which a test cannot drive: AskFile answers from a queue of
// scripted paths (an empty queue answers Cancel) and records each dialog's request.
// Message boxes can be answered from a queue too, when a test is not about the box:
// a queued answer is returned without a window and the text is recorded.
// Test-only; install it with SetShellUi for the length of a test (TestShellUiScope_C).
#pragma once

#include <deque>
#include <vector>

#include "app/shell/ui/CShellUi_C.h"

namespace zvtest
{

class TestShellUi_C : public CShellUi_C
{
public:
  bool AskFile(const FileDialog_S& dialog, std::vector<zqStrW_C>& paths) override;
  int32_t XMessageBox(const char16_t* text, const char16_t* caption, uint32_t style,
                      const XMsgBoxParams_S& params) override;

  // The next AskFile returns these paths (one call per entry).
  void QueueFileAnswer(std::vector<zqStrW_C> paths) { m_fileAnswers.push_back(std::move(paths)); }
  const std::vector<FileDialog_S>& GetFileRequests() const { return m_fileRequests; }
  // The next message box (plain or extended) answers this (kIdYes..., with any result
  // bits) without showing.
  void QueueBoxAnswer(int32_t answer) { m_boxAnswers.push_back(answer); }
  // The texts of the boxes answered from the queue.
  const std::vector<zqStrW_C>& GetAnsweredBoxes() const { return m_answeredBoxes; }

private:
  std::deque<int32_t> m_boxAnswers;
  std::vector<zqStrW_C> m_answeredBoxes;
  std::deque<std::vector<zqStrW_C>> m_fileAnswers;
  std::vector<FileDialog_S> m_fileRequests;
};

// Installs a TestShellUi_C (and the text lookup) for its life; back to the headless
// form afterwards.
class TestShellUiScope_C
{
public:
  TestShellUiScope_C();
  ~TestShellUiScope_C();
  TestShellUi_C& Ui() { return m_ui; }

private:
  TestShellUi_C m_ui;
};

} // namespace zvtest
