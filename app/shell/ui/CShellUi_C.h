// CShellUi_C.h: the window form of the user-interface requests (ShellUi_V): message
// boxes and questions as the extended message box, file dialogs as GTK's file chooser,
// the folder picker, text prompts on the dialog base, progress windows, the busy
// cursor, the about box and the desktop opener.  Window shell layer; the program
// installs it (InstallWindowShellUi) before its start-up runs.
#pragma once

#include <functional>

#include "app/shell/ShellUi_V.h"

class wxWindow;

class CShellUi_C : public ShellUi_V
{
public:
  int32_t MessageBox(const char16_t* text, const char16_t* caption, uint32_t style) override;
  bool AskFile(const FileDialog_S& dialog, std::vector<zqStrW_C>& paths) override;
  bool AskFolder(const char16_t* title, const char16_t* initial, zqStrW_C& folder) override;
  int32_t AskChoice(const char16_t* question, const std::vector<zqStrW_C>& choices, int32_t def) override;
  bool AskText(const char16_t* prompt, zqStrW_C& text) override;
  std::unique_ptr<UiProgress_V> BeginProgress(const char16_t* title, const char16_t* cancelText) override;
  void BeginWaitCursor() override;
  void EndWaitCursor() override;
  int32_t XMessageBox(const char16_t* text, const char16_t* caption, uint32_t style,
                      const XMsgBoxParams_S& params) override;
  void ShowAboutBox() override;
  // Files and http/https addresses only; the opener gets the target as one argument.
  bool OpenWithDesktop(const char16_t* target) override;

  // The track selection after a log read: the window a subsystem installed with
  // SetTrackSelectionForm, else the headless rule (every track kept).
  bool SelectTracks(const char16_t* prompt, const std::vector<qorvLine_C*>& lines,
                    std::vector<bool>& keep) override;
  using TrackSelectionForm = std::function<bool(const char16_t*, const std::vector<qorvLine_C*>&,
                                                std::vector<bool>&)>;
  // The track windows install their dialog here (the shell cannot know them); every
  // window form of the process uses it.
  static void SetTrackSelectionForm(TrackSelectionForm form);

  // The window dialogs and boxes belong to: the active top-level window, else the
  // application's top window, never a progress window or one being destroyed (null
  // when none is fit).
  static wxWindow* DialogOwner();
};

// Installs the process's window form with SetShellUi and the string-table lookup of
// the window layer (SetUiTextLookup).
void InstallWindowShellUi();
// The process's window form (tests derive their own from CShellUi_C).
CShellUi_C* GetWindowShellUi();
