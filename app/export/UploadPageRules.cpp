// UploadPageRules.cpp: window-free rules of the upload pages (UploadPageRules.h).
// Export and sharing, headless.
#include "app/export/UploadPageRules.h"

namespace
{

// Field index 0 is the title and 1 the description; every other index, not only 2, falls to the
// tags, as in AssignEditField.
const zqStrW_C& i_Field(const FlickrUploadParam_S& p, int32_t field)
{
  return field == 0 ? p.title : field == 1 ? p.description : p.tags;
}

} // namespace

ThumbnailFit_S FitThumbnail(int32_t w, int32_t h)
{
  ThumbnailFit_S fit;
  // A zero or negative edge gives the all-zero fit, so nothing is drawn and the cell stays white.
  if (w <= 0 || h <= 0)
    return fit;
  // The scales are single-precision numbers; the products and offsets are taken in
  // double from them, and truncated toward zero.
  const float sx = static_cast<float>(kThumbCellWidth) / static_cast<float>(w);
  const float sy = static_cast<float>(kThumbCellHeight) / static_cast<float>(h);
  double s = 0.0, x = 0.0, y = 0.0;
  // The smaller scale wins and the image is centred on the other axis. For 400 x 200: sx 0.3, sy
  // 0.45, so s = 0.3, giving 120 x 60 at y = (90 - 60) / 2 = 15. For 100 x 150: s = 0.6, giving 60
  // x 90 at x = 30. Equal scales take the else branch with no offset, and images smaller than the
  // cell are scaled up.
  if (sx > sy) {
    s = sy;
    x = (kThumbCellWidth - w * s) * 0.5;
  } else {
    s = sx;
    y = (kThumbCellHeight - h * s) * 0.5;
  }
  fit.x = static_cast<int32_t>(x);
  fit.y = static_cast<int32_t>(y);
  fit.width = static_cast<int32_t>(w * s);
  fit.height = static_cast<int32_t>(h * s);
  return fit;
}

EditFields_S UpdateEditFields(const std::vector<const FlickrUploadParam_S*>& selected)
{
  EditFields_S out;
  for (const FlickrUploadParam_S* p : selected) {
    for (int32_t f = 0; f < 3; ++f) {
      zqStrW_C& x = out.text[static_cast<size_t>(f)];
      bool& same = out.same[static_cast<size_t>(f)];
      const zqStrW_C& v = i_Field(*p, f);
      // An empty value neither sets nor breaks agreement. For titles "", "A", "" the text is "A"
      // and same stays true. For "A", "B", "A" the second item clears the text and sets same to
      // false, and because the text stays empty the third "A" cannot refill it.
      if (x.IsEmpty()) {
        if (same && !v.IsEmpty())
          x = v;
      } else if (!v.IsEmpty() && !(v == x)) {
        same = false;
        x = zqStrW_C();
      }
    }
  }
  // With one item, or none, the checks are hidden and all three edits are enabled. With several,
  // an edit is checked and enabled only where every non-empty value agreed.
  out.showChecks = selected.size() > 1;
  for (size_t f = 0; f < 3; ++f) {
    out.checked[f] = out.showChecks && out.same[f];
    out.enabled[f] = out.showChecks ? out.same[f] : true;
  }
  return out;
}

void AssignEditField(const std::vector<FlickrUploadParam_S*>& selected, int32_t field, const zqStrW_C& text)
{
  // Every selected item is overwritten, even with empty text; the index mapping is the same as
  // i_Field's.
  for (FlickrUploadParam_S* p : selected)
    (field == 0 ? p->title : field == 1 ? p->description : p->tags) = text;
}

UploadPrivacy_S FlickrPagePrivacy(bool publicChecked, bool friendsChecked, bool familyChecked)
{
  // Public checked overrides the Friends and Family boxes, which are then stored as zero.
  if (publicChecked)
    return UploadPrivacy_S{1, 0, 0};
  return UploadPrivacy_S{0, static_cast<uint8_t>(friendsChecked), static_cast<uint8_t>(familyChecked)};
}

UploadPrivacy_S LocrPagePrivacy(LocrPrivacyChoice choice)
{
  switch (choice) {
  case LocrPrivacyChoice::kPublic:
    return UploadPrivacy_S{1, 0, 0};
  case LocrPrivacyChoice::kFriends:
    return UploadPrivacy_S{0, 1, 0};
  case LocrPrivacyChoice::kFamily:
    return UploadPrivacy_S{0, 0, 1};
  case LocrPrivacyChoice::kPrivate:
    break;
  }
  // kPrivate, and any value outside the four choices, gives all three bytes zero.
  return UploadPrivacy_S{0, 0, 0};
}

void ApplyPrivacyToQueue(UploadQueue_C& queue, const UploadPrivacy_S& privacy)
{
  // Each queued item's three bytes are overwritten; no other upload parameter is touched.
  for (UploadItem_S& item : queue.Items()) {
    item.param.is_public = privacy.is_public;
    item.param.is_friend = privacy.is_friend;
    item.param.is_family = privacy.is_family;
  }
}

size_t AddOrUpdateFlickrAccount(std::vector<CFlickrAuth_C>& accounts, const CFlickrAuth_C& account)
{
  for (size_t i = 0; i < accounts.size(); ++i) {
    // Only the first exact match is replaced and its index returned; any later entry with the same
    // name is left as it is.
    if (accounts[i].username == account.username) {
      accounts[i] = account;
      return i;
    }
  }
  accounts.push_back(account);
  return accounts.size() - 1;
}
