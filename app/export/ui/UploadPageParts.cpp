// UploadPageParts.cpp: the upload pages' shared pieces (UploadPageParts.h).
// Window export layer.
#include "app/export/ui/UploadPageParts.h"

#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include "app/export/UploadLoop.h"
#include "app/export/UploadPageRules.h"
#include "app/export/ui/CThumbListCtrl.h"
#include "app/shell/LocalizedString.h"
#include "app/shell/ShellUi_V.h"
#include "app/shell/ui/WxText.h"

namespace
{
constexpr int32_t kThumbSourceHeight = 100;
constexpr uint32_t kStrSelectedCount = 183;
} // namespace

void FillThumbList(CThumbListCtrl& list, const std::vector<ThumbListEntry_S>& entries, bool check,
                   UiProgress_V* progress)
{
  wxBusyCursor wait;
  list.Freeze();
  list.DeleteAllItems();
  if (progress && !entries.empty()) {
    progress->SetRange(0, static_cast<int32_t>(entries.size()));
    progress->SetPos(0);
  }
  bool cancelled = false;
  for (size_t i = 0; i < entries.size(); ++i) {
    UploadPhoto_V* photo = entries[i].photo;
    const zqStrW_C name = photo ? photo->GetFileName() : zqStrW_C();
    if (progress) {
      progress->SetLine(2, name.GetText());
      progress->SetPos(static_cast<int32_t>(i + 1));
      cancelled = cancelled || progress->IsCancelled();
    }
    const ZvImage::Image_S* thumb = photo && !cancelled ? photo->GetThumbnail(kThumbSourceHeight) : nullptr;
    const int item = list.AppendItem(Wx(name), MakeThumbCellImage(thumb), entries[i].data);
    list.SetChecked(item, check);
  }
  list.Thaw();
  list.Refresh();
}

wxString SelectedCountText(int32_t count, int32_t total)
{
  zqStrW_C text;
  text.Format(LoadLocalizedString(kStrSelectedCount).GetText(), count, total);
  return Wx(text);
}

wxStaticText* MakeBoldLabel(wxWindow* parent, int id, const wxString& text)
{
  auto* label = new wxStaticText(parent, id, text);
  label->SetFont(label->GetFont().Bold());
  return label;
}

void FillAccountChoice(wxChoice& choice, const std::vector<zqStrW_C>& names, const zqStrW_C& active)
{
  choice.Clear();
  int selected = names.empty() ? wxNOT_FOUND : 0;
  for (size_t i = 0; i < names.size(); ++i) {
    choice.Append(Wx(names[i]));
    if (names[i] == active)
      selected = static_cast<int>(i);
  }
  choice.SetSelection(selected);
}

zqStrW_C ChosenAccount(const wxChoice& choice)
{
  const int at = choice.GetSelection();
  return at == wxNOT_FOUND ? zqStrW_C() : Zq(choice.GetString(static_cast<unsigned>(at)));
}

void FillPhotoSizeChoice(wxChoice& choice)
{
  choice.Clear();
  for (const PhotoSizeChoice_S& size : kPhotoSizeChoices)
    choice.Append(WxString(size.stringId));
  choice.SetSelection(kDefaultPhotoSizeChoice);
}

int32_t ChosenMaxEdge(const wxChoice& choice)
{
  const int at = choice.GetSelection();
  if (at < 0 || at >= static_cast<int>(kPhotoSizeChoices.size()))
    return kPhotoSizeChoices[kDefaultPhotoSizeChoice].maxEdge;
  return kPhotoSizeChoices[static_cast<size_t>(at)].maxEdge;
}
