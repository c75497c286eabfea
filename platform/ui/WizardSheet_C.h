// WizardSheet_C.h: the program's wizard window: a dialog holding its pages in a
// wxSimplebook, with Back, Next, Finish and Cancel in one row (Finish can be offered
// beside Next), pages that may be appended while the wizard runs (a page chooses what
// follows it), and enter and leave hooks per page.  Window layer; the export, import
// and upload wizards build on it and keep their decisions in headless models.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/ZvDialog_C.h"

class wxButton;
class wxSimplebook;
class wxStaticText;

// Which way a page is left.
enum class WizardMove { kBack, kNext, kFinish, kCancel };

// The buttons a page offers (or-ed); a button not named is disabled.
enum : unsigned {
  kWizBack = 1,
  kWizNext = 2,
  kWizFinish = 4,
};

struct WizardPageHooks_S {
  // The page became the shown one (after a move or at the start).
  std::function<void()> onEnter;
  // The page is about to be left; false keeps it (the move is dropped).
  std::function<bool(WizardMove)> onLeave;
};

struct WizardButtonTexts_S {
  wxString back = "< &Back";
  wxString next = "&Next >";
  wxString finish = "&Finish";
};

class WizardSheet_C : public ZvDialog_C
{
public:
  // Control ids of the buttons (Cancel is wxID_CANCEL).
  enum : int { kIdBack = 12323, kIdNext = 12324, kIdFinish = 12325 };

  WizardSheet_C(wxWindow* parent, const std::string& className, const wxString& caption,
                const WizardButtonTexts_S& texts = {});
  ~WizardSheet_C() override;

  // The parent to create page windows with.
  wxWindow* GetPageParent() const;
  // Appends a page (created with GetPageParent()); title is shown above it.  Returns
  // its index.  Allowed at any time, also from a hook while the wizard runs.
  int AddPage(wxWindow* page, const wxString& title, WizardPageHooks_S hooks = {});
  int GetPageCount() const;
  // The shown page's index (-1 before the first page is added).
  int GetCurrentPage() const;
  wxWindow* GetPage(int index) const;

  // Enables the buttons named in flags (kWiz*), disables the others.
  void SetButtons(unsigned flags);
  unsigned GetButtons() const { return m_buttons; }

  // Runs when Finish is pressed, after the page's leave hook agreed; false keeps the
  // wizard open.  The wizard then ends with wxID_OK.
  void SetFinishHook(std::function<bool()> hook);
  // Runs when the wizard is cancelled (Cancel, Escape, the close box), after the
  // page's leave hook; the wizard then ends with wxID_CANCEL.  It never runs after
  // Finish ended the wizard.
  void SetCancelHook(std::function<void()> hook);

  // The moves the buttons make, for code that drives the wizard itself.  Each
  // returns false when the move is not possible or a hook refused it.
  bool MoveBack();
  bool MoveNext();
  bool Finish();
  void Cancel();

  int ShowModal() override;

private:
  struct i_Page_S {
    wxString title;
    WizardPageHooks_S hooks;
  };

  bool i_Leave(WizardMove move);
  void i_Show(int index);
  void i_OnClose(wxCloseEvent& event);

  wxSimplebook* m_book = nullptr;
  wxStaticText* m_title = nullptr;
  wxButton* m_back = nullptr;
  wxButton* m_next = nullptr;
  wxButton* m_finish = nullptr;
  std::vector<i_Page_S> m_pages;
  std::vector<int> m_history;
  std::function<bool()> m_onFinish;
  std::function<void()> m_onCancel;
  unsigned m_buttons = kWizNext;
  bool m_bEnded = false;
};
