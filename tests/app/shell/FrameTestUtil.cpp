// FrameTestUtil.cpp: helpers of the frame-command, options and help tests
// (FrameTestUtil.h).
#include "tests/app/shell/FrameTestUtil.h"

#include "base/zqSys/zqPtrList_C.h"
#include "projdb/PrjDB_C.h"
#include "projdb/qorvType_C.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/track/qorvLine_C.h"

namespace fs = std::filesystem;

namespace shelltest
{

int32_t ScriptedUi_C::MessageBox(const char16_t* text, const char16_t* caption, uint32_t style)
{
  // The base call still records the message; a nonzero m_answer replaces the default button's
  // answer.
  const int32_t def = HeadlessUi_C::MessageBox(text, caption, style);
  return m_answer != 0 ? m_answer : def;
}

bool ScriptedUi_C::AskFile(const FileDialog_S& dialog, std::vector<zqStrW_C>& paths)
{
  // The base call records the dialog; its result is dropped and the scripted paths replace it.
  HeadlessUi_C::AskFile(dialog, paths);
  m_lastDialog = dialog;
  paths.clear();
  for (const std::string& f : m_files)
    paths.push_back(zqStrW_C::FromUtf8(f));
  // The chosen filter is written only when a file is picked; -1 reports back the offered
  // filterIndex.
  if (!paths.empty() && dialog.chosenFilter)
    *dialog.chosenFilter = m_filterChoice >= 0 ? m_filterChoice : dialog.filterIndex;
  // No paths means the dialog was cancelled.
  return !paths.empty();
}

bool ScriptedUi_C::AskFolder(const char16_t* title, const char16_t* initial, zqStrW_C& folder)
{
  HeadlessUi_C::AskFolder(title, initial, folder);
  // An empty scripted folder cancels the dialog and leaves folder unchanged.
  if (m_folder.empty())
    return false;
  folder = zqStrW_C::FromUtf8(m_folder);
  return true;
}

bool ScriptedUi_C::SelectTracks(const char16_t* prompt, const std::vector<qorvLine_C*>& lines,
                                std::vector<bool>& keep)
{
  HeadlessUi_C::SelectTracks(prompt, lines, keep);
  // The checks are replaced even when empty; an empty list reads as a cancelled selection.
  keep = m_keep;
  return !m_keep.empty();
}

void StartedShell::SetUp()
{
  StartedShellTest::SetUp();
  // Installed after the base start and removed before its tear-down, so the shell's form never
  // points at a destroyed m_ui.
  SetShellUi(&m_ui);
}

void StartedShell::TearDown()
{
  SetShellUi(nullptr);
  StartedShellTest::TearDown();
}

std::string StartedShell::Journal() const
{
  // The command journal is UTF-16 in the workspace; an absent file reads as empty.
  const fs::path p = Workspace() / "cmdLog.cmd";
  if (!fs::exists(p))
    return "";
  return Utf16ToUtf8(ReadUtf16File(p));
}

std::vector<std::string> StartedShell::Records() const
{
  std::vector<std::string> out;
  for (const UiRecord_S& r : m_ui.GetRecords())
    out.push_back(r.text.ToUtf8());
  return out;
}

// Needs an open project: it reuses the first type named "Route" or adds one, then creates a track
// with no points.
qorvLine_C* StartedShell::AddTrack(const char16_t* name)
{
  PrjDB_C* prj = PrjMgr_C::GetInstance()->GetPrjDB();
  zqPtrList_C types;
  prj->ListTypes(types, nullptr);
  qorvType_C* type = nullptr;
  // The loop stops at the first matching type.
  for (zqPtrNode_S* n = types.GetHead(); n && !type; n = n->m_pNext) {
    auto* t = static_cast<qorvType_C*>(n->m_pData);
    if (t->GetName() && std::u16string_view(t->GetName()) == u"Route")
      type = t;
  }
  if (!type)
    type = PrjDB_C::AddType(prj, u"Route", u"Route", nullptr, nullptr, 11, false);
  return CreateLineObject(prj, name, type, nullptr, nullptr);
}

} // namespace shelltest
