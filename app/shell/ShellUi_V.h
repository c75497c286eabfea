// ShellUi_V.h: how headless code asks the user something: message boxes (plain and
// extended, with a remembered "Don't show again"), file and folder dialogs, questions,
// text prompts, progress displays, the track selection and the wait cursor.
// Headless shell layer; used by command bodies, the document and start-up.  The
// window form (ui/) installs itself with SetShellUi; until then, and always in
// zvtool, the headless form answers: it records each message and question and gives
// the default answer (the default button; a file or folder dialog is cancelled; a
// question takes its default choice; a text prompt keeps its text; a progress
// display is never cancelled and writes its steps to the debug log; the track
// selection keeps every track).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/zqSys/zqStrW_C.h"

// Message box styles (the Windows values, so texts and callers keep their meaning).
enum : uint32_t {
  kMbOk = 0x0,
  kMbOkCancel = 0x1,
  kMbAbortRetryIgnore = 0x2,
  kMbYesNoCancel = 0x3,
  kMbYesNo = 0x4,
  kMbRetryCancel = 0x5,
  kMbTypeMask = 0xF,
  kMbIconError = 0x10,
  kMbIconQuestion = 0x20,
  kMbIconWarning = 0x30,
  kMbIconInfo = 0x40,
  kMbIconMask = 0xF0,
  kMbDefButton1 = 0x000,
  kMbDefButton2 = 0x100,
  kMbDefButton3 = 0x200,
  kMbDefMask = 0xF00,
  kMbHelp = 0x4000, // a Help button (id 300)
  // Extended message box only (ShellXMessageBox): a check box whose ticked answer is
  // remembered under the message id ("Don't ask me again", "Don't tell me again",
  // "Don't show again"; the first set wins).  Also the bit added to the answer when
  // the box was ticked.
  kMbCheckDontAsk = 0x01000000,
  kMbCheckDontTell = 0x02000000,
  kMbCheckDontShow = 0x04000000,
  kMbCheckMask = 0x07000000,
  kMbYesToAll = 0x08000000, // Yes to All in the Yes/No and Yes/No/Cancel sets
  kMbNoToAll = 0x10000000,  // No to All in the same sets
  kMbEnglishCaptions = 0x20000000,
  kMbNoBeep = 0x40000000,
  // Added to the answer when the countdown pressed the default button.
  kMbTimedOut = 0x80000000,
};

// Message box answers.
enum : int32_t {
  kIdOk = 1,
  kIdCancel = 2,
  kIdAbort = 3,
  kIdRetry = 4,
  kIdIgnore = 5,
  kIdYes = 6,
  kIdNo = 7,
  kIdTryAgain = 10,
  kIdContinue = 11,
  kIdSkip = 14,
  kIdSkipAll = 15,
  kIdIgnoreAll = 16,
  kIdYesToAll = 19,
  kIdNoToAll = 20,
  kIdCustom1 = 23, // custom buttons 23..26, left to right
  kIdHelp = 300,
  kIdReport = 301,
};

// The answer of the default button of a style.
int32_t MbDefaultAnswer(uint32_t style);

// An open or save dialog.
struct FileDialog_S {
  bool save = false;
  zqStrW_C title;
  zqStrW_C filter;      // "Project File (*.qjm)|*.qjm||"
  zqStrW_C defaultExt;  // "qjm"
  zqStrW_C initialPath; // the folder or file offered first
  bool multiSelect = false;
  bool mustExist = false;
  bool overwritePrompt = false;
  int32_t filterIndex = 0;          // the filter offered first
  int32_t* chosenFilter = nullptr;  // when set, receives the filter chosen at OK
};

// A progress display run by a long operation on the UI thread.
class UiProgress_V
{
public:
  virtual ~UiProgress_V() = default;
  // Line 1 or 2 of the message.
  virtual void SetLine(int32_t line, const char16_t* text) = 0;
  virtual void SetRange(int32_t low, int32_t high) = 0;
  virtual void SetPos(int32_t pos) = 0;
  // True once the user pressed Cancel.
  virtual bool IsCancelled() = 0;
  // Moves the display out of sight (before an error message); it ends as usual.
  virtual void Hide() {}
  // The caption; the button hidden from the next range update on; ending the display
  // at once (another dialog follows), after which calls only store their values.
  virtual void SetTitle(const char16_t* /*text*/) {}
  virtual void HideCancelButton() {}
  virtual void Close() {}
};

class qorvLine_C;

// The extra settings of an extended message box.
struct XMsgBoxParams_S {
  // The key under which a ticked "Don't show again" answer is remembered; 0: never
  // remembered (the box is always shown).
  int32_t messageId = 0;
  zqStrW_C checkText;     // the check box's caption; empty: the kind's own text
  int32_t timeoutSec = 0; // the default button presses itself after this; 0: never (1000+: 10)
  int32_t disabledSec = 0; // the buttons stay disabled this long; 0: never (1000+: 10)
  zqStrW_C customButtons; // up to 4 captions separated by line feeds, in place of the set

  void Reset() { *this = XMsgBoxParams_S(); }
};

// What the headless form records, in order.
struct UiRecord_S {
  enum Kind : uint8_t {
    kMessage, kQuestion, kFileDialog, kFolderDialog, kTextPrompt, kProgress,
    kTrackSelection, // text: the prompt
    kAboutBox,       // text: empty
    kOpenWithDesktop, // text: the file or address handed to the desktop
  };
  Kind kind;
  zqStrW_C text; // the message, question, dialog title or progress title
};

class ShellUi_V
{
public:
  virtual ~ShellUi_V() = default;

  // Shows text with a caption (null: the program's title); returns the answer (kIdOk...).
  virtual int32_t MessageBox(const char16_t* text, const char16_t* caption, uint32_t style) = 0;
  // True and the chosen paths (one unless multiSelect), false when cancelled.
  virtual bool AskFile(const FileDialog_S& dialog, std::vector<zqStrW_C>& paths) = 0;
  virtual bool AskFolder(const char16_t* title, const char16_t* initial, zqStrW_C& folder) = 0;
  // Index of the chosen answer; def when the user gives none.
  virtual int32_t AskChoice(const char16_t* question, const std::vector<zqStrW_C>& choices,
                            int32_t def) = 0;
  // A text the user edits; false when cancelled (text unchanged).
  virtual bool AskText(const char16_t* prompt, zqStrW_C& text) = 0;
  // Starts a progress display with title and the cancel button's text; it ends when
  // the returned object is destroyed.
  virtual std::unique_ptr<UiProgress_V> BeginProgress(const char16_t* title,
                                                      const char16_t* cancelText) = 0;
  virtual void BeginWaitCursor() {}
  virtual void EndWaitCursor() {}

  // The extended message box: text, caption, style (kMb* bits, kMbCheckDontShow for
  // the check box) and its settings; returns the button pressed, plus kMbCheckDontShow
  // when the check box was ticked.  Callers go through ShellXMessageBox, which keeps
  // the remembered answers.  This form shows a plain box without check box.
  virtual int32_t XMessageBox(const char16_t* text, const char16_t* caption, uint32_t style,
                              const XMsgBoxParams_S& params);
  // The track selection after a log read: one checked row per line under the prompt.
  // True for OK, with keep[i] telling whether lines[i] stays; false when cancelled.
  // This form keeps every line.
  virtual bool SelectTracks(const char16_t* prompt, const std::vector<qorvLine_C*>& lines,
                            std::vector<bool>& keep);
  // The main frame's left tab container shows its first page (the area map view);
  // nothing without a main frame.
  virtual void ShowFirstMapPage() {}
  // The program's about box.
  virtual void ShowAboutBox() {}
  // Hands a file or an http/https address to the desktop's opener (xdg-open); true
  // when the opener was started.
  virtual bool OpenWithDesktop(const char16_t* /*target*/) { return false; }
};

// The form without windows (see the head of this file).
class HeadlessUi_C : public ShellUi_V
{
public:
  using Sink = std::function<void(const UiRecord_S&)>;

  int32_t MessageBox(const char16_t* text, const char16_t* caption, uint32_t style) override;
  bool AskFile(const FileDialog_S& dialog, std::vector<zqStrW_C>& paths) override;
  bool AskFolder(const char16_t* title, const char16_t* initial, zqStrW_C& folder) override;
  int32_t AskChoice(const char16_t* question, const std::vector<zqStrW_C>& choices,
                    int32_t def) override;
  bool AskText(const char16_t* prompt, zqStrW_C& text) override;
  std::unique_ptr<UiProgress_V> BeginProgress(const char16_t* title,
                                              const char16_t* cancelText) override;
  // Records the text (kMessage) and answers the default button, never ticked.
  int32_t XMessageBox(const char16_t* text, const char16_t* caption, uint32_t style,
                      const XMsgBoxParams_S& params) override;
  // Records the prompt (kTrackSelection) and keeps every line.
  bool SelectTracks(const char16_t* prompt, const std::vector<qorvLine_C*>& lines,
                    std::vector<bool>& keep) override;
  // Record only (kAboutBox, kOpenWithDesktop); opening reports true.
  void ShowAboutBox() override;
  bool OpenWithDesktop(const char16_t* target) override;

  const std::vector<UiRecord_S>& GetRecords() const { return m_records; }
  void ClearRecords() { m_records.clear(); }
  // Called with each record as it is made (zvtool prints them).
  void SetSink(Sink sink) { m_sink = std::move(sink); }

private:
  void i_Record(UiRecord_S::Kind kind, const char16_t* text);

  std::vector<UiRecord_S> m_records;
  Sink m_sink;
};

// The interface in use: the one installed, else the process's headless form.
ShellUi_V* GetShellUi();
// Installs ui (not owned); null goes back to the headless form.
void SetShellUi(ShellUi_V* ui);
// The process's headless form.
HeadlessUi_C* GetHeadlessUi();

// Shorthand: GetShellUi()->MessageBox(text, null, style).
int32_t ShellMessageBox(const char16_t* text, uint32_t style);

// The extended message box with remembered answers: with kMbCheckDontShow and a
// message id, an answer remembered for that id is returned without showing anything;
// otherwise the box is shown, and a ticked answer is remembered (in the options store,
// key "...\Zelvoran\XMessageBox", value named by the id).  Returns the button
// pressed (kIdOk...), without the check-box bit.
int32_t ShellXMessageBox(const char16_t* text, const char16_t* caption, uint32_t style,
                         const XMsgBoxParams_S& params);
// The remembered answer of a message id, 0 when none; ForgetXMessageBoxAnswers
// forgets them all (the options dialog's "show all messages again").
int32_t GetRememberedXMessageBoxAnswer(int32_t messageId);
void ForgetXMessageBoxAnswers();

// Shows the wait cursor for the life of the object.
class UiWaitCursor_C
{
public:
  UiWaitCursor_C() { GetShellUi()->BeginWaitCursor(); }
  ~UiWaitCursor_C() { GetShellUi()->EndWaitCursor(); }
  UiWaitCursor_C(const UiWaitCursor_C&) = delete;
  UiWaitCursor_C& operator=(const UiWaitCursor_C&) = delete;
};
