// FrameTestUtil.h: helpers of the frame-command, options and help tests: a started
// shell (headless start-up in a fresh home, torn down after), a scripted user
// interface that answers questions, file dialogs and the track selection as a test
// says, tracks made in the open project, and the journal read back.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/shell/ShellUi_V.h"
#include "tests/app/shell/ShellTestUtil.h"

class qorvLine_C;

namespace shelltest
{

// Answers as set; records like the headless form.
class ScriptedUi_C : public HeadlessUi_C
{
public:
  int32_t m_answer = 0;               // message boxes: 0 gives the default button
  std::vector<std::string> m_files;   // file dialogs: these paths (UTF-8); none: cancelled
  std::string m_folder;               // folder dialog: this folder; empty: cancelled
  std::vector<bool> m_keep;           // track selection: these checks; empty: cancelled
  FileDialog_S m_lastDialog;
  int32_t m_filterChoice = -1;        // file dialogs: the filter chosen (-1: the one offered)

  int32_t MessageBox(const char16_t* text, const char16_t* caption, uint32_t style) override;
  bool AskFile(const FileDialog_S& dialog, std::vector<zqStrW_C>& paths) override;
  bool AskFolder(const char16_t* title, const char16_t* initial, zqStrW_C& folder) override;
  bool SelectTracks(const char16_t* prompt, const std::vector<qorvLine_C*>& lines,
                    std::vector<bool>& keep) override;
};

// A started shell (StartedShellTest) with the scripted form installed.
class StartedShell : public StartedShellTest
{
protected:
  void SetUp() override;
  void TearDown() override;

  // The journal so far, UTF-8.
  std::string Journal() const;
  // The texts recorded by the scripted form, in order.
  std::vector<std::string> Records() const;
  // Adds a track of that name (no points) to the open project.
  static qorvLine_C* AddTrack(const char16_t* name);

  ScriptedUi_C m_ui;
};

} // namespace shelltest
