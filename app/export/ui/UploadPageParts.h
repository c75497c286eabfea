// UploadPageParts.h: pieces the upload wizards' pages share: filling a thumbnail list
// from photos (with an optional progress display), the "%d / %d selected" label text,
// bold labels, and the account and photo-size drop-down lists.
// Window export layer; used by the selection, per-photo and account pages.
#pragma once

#include <cstdint>
#include <vector>

#include <wx/string.h>

#include "base/zqSys/zqStrW_C.h"

class CThumbListCtrl;
class UiProgress_V;
class UploadPhoto_V;
class wxChoice;
class wxStaticText;
class wxWindow;

// One list item to be: its photo and the item data (the photo itself, or a queued item).
struct ThumbListEntry_S {
  UploadPhoto_V* photo = nullptr;
  void* data = nullptr;
};

// Empties the list and lists the entries in order, each with its 100-pixel-high
// thumbnail fitted into the cell (made when first drawn), checked when check is true.
// The thumbnails are read on a few worker threads, a few photos ahead of the list
// (GetThumbnail must allow calls for different photos at once; the photos must outlive
// the list).  With a progress display: line 2 the photo's file name and the position
// its number; once the user cancelled, the photos not started yet are listed with white
// cells (no thumbnails read).
void FillThumbList(CThumbListCtrl& list, const std::vector<ThumbListEntry_S>& entries, bool check,
                   UiProgress_V* progress);

// String 183 "%d / %d selected".
wxString SelectedCountText(int32_t count, int32_t total);

// A static text in bold.
wxStaticText* MakeBoldLabel(wxWindow* parent, int id, const wxString& text);

// The account list: the names in order; the last one equal to active is selected, else
// the first.
void FillAccountChoice(wxChoice& choice, const std::vector<zqStrW_C>& names, const zqStrW_C& active);
// The current account's name ("" when none is current).
zqStrW_C ChosenAccount(const wxChoice& choice);

// The photo sizes (500 ... 2048 pixels, "Full Size"), "1280 pixels" selected.
void FillPhotoSizeChoice(wxChoice& choice);
// The largest edge of the current entry (-1: full size).
int32_t ChosenMaxEdge(const wxChoice& choice);
