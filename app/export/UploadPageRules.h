// UploadPageRules.h: the rules of the upload wizards' pages that need no window: the
// thumbnail fit in a 120 x 90 cell, what the per-photo page's edits show for a
// selection, the privacy bytes of the account pages, the photo-size choices, and how a
// signed-in Flickr account joins the stored list.
// Export and sharing, headless; the pages in ui/ call these.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "app/export/UploadLoop.h"

// Where a thumbnail of w x h is drawn in the 120 x 90 cell (aspect kept, centred on
// the free axis, on white).  All zero when the thumbnail has no size (a white cell).
struct ThumbnailFit_S {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
};
inline constexpr int32_t kThumbCellWidth = 120;
inline constexpr int32_t kThumbCellHeight = 90;
ThumbnailFit_S FitThumbnail(int32_t w, int32_t h);

// What the three edits (title, description, tags) show for the selected items.
struct EditFields_S {
  std::array<zqStrW_C, 3> text; // the shared value, or empty when the values differ
  std::array<bool, 3> same = {true, true, true};
  bool showChecks = false;      // more than one item selected
  std::array<bool, 3> checked = {false, false, false};
  std::array<bool, 3> enabled = {true, true, true};
};
EditFields_S UpdateEditFields(const std::vector<const FlickrUploadParam_S*>& selected);
// The kill-focus rule: field (0 title, 1 description, 2 tags) of every selected item.
void AssignEditField(const std::vector<FlickrUploadParam_S*>& selected, int32_t field, const zqStrW_C& text);

// The three privacy bytes.
struct UploadPrivacy_S {
  uint8_t is_public = 1;
  uint8_t is_friend = 0;
  uint8_t is_family = 0;
};
// Flickr page: Public, else Private with the two boxes.
UploadPrivacy_S FlickrPagePrivacy(bool publicChecked, bool friendsChecked, bool familyChecked);
// locr page: four exclusive choices.
enum class LocrPrivacyChoice { kPublic, kPrivate, kFriends, kFamily };
UploadPrivacy_S LocrPagePrivacy(LocrPrivacyChoice choice);
// Finish: the bytes go into every queued item.
void ApplyPrivacyToQueue(UploadQueue_C& queue, const UploadPrivacy_S& privacy);

// The photo-size choices: string id and largest edge (-1 full size); entry 2 first.
struct PhotoSizeChoice_S {
  uint32_t stringId;
  int32_t maxEdge;
};
inline constexpr std::array<PhotoSizeChoice_S, 6> kPhotoSizeChoices = {
    {{209, 500}, {210, 800}, {211, 1280}, {212, 1600}, {213, 2048}, {216, -1}}};
inline constexpr int32_t kDefaultPhotoSizeChoice = 2;

// A freshly signed-in Flickr account: an account of the same user name (exact) is
// replaced in place, new token and all; else it is added at the end.  Its index.
size_t AddOrUpdateFlickrAccount(std::vector<CFlickrAuth_C>& accounts, const CFlickrAuth_C& account);
