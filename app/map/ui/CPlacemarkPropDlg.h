// CPlacemarkPropDlg.h: the placemark properties dialog: name, date and time, position
// and altitude (read-only), the attached photos as 120 x 90 thumbnails, and the
// description.  OK hands name, description and the style's icon name to the journalled
// command objectProperty; attaching and detaching photos run attachPhoto and detachPhoto
// at once and stay done whatever button ends the dialog.  Window map layer; the area
// map's properties command and the map page's Edit link open it (EditPlacemarkProperties,
// EditPlacemarkPropertiesById).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <wx/imaglist.h>

#include "platform/ui/ZvDialog_C.h"

class CPhoto;
class qorvPOI_C;
class wxBitmapButton;
class wxListCtrl;
class wxStaticText;
class wxTextCtrl;

class CPlacemarkPropDlg : public ZvDialog_C
{
public:
  enum : int {
    kIdNameLabel = 1193, kIdName = 1194, kIdGpsGroup = 1220, kIdDateLabel = 1196, kIdDate = 1197,
    kIdLatLabel = 1098, kIdLat = 1198, kIdLonLabel = 1097, kIdLon = 1199, kIdAltLabel = 1200, kIdAlt = 1201,
    kIdPhotosLabel = 1202, kIdPhotos = 1203, kIdAttach = 1326, kIdDetach = 1329,
    kIdDescriptionLabel = 1204, kIdDescription = 1205, kIdLine = 1079,
  };

  // placemark: shown and edited (not owned); null shows every field empty.
  CPlacemarkPropDlg(wxWindow* parent, qorvPOI_C* placemark);
  ~CPlacemarkPropDlg() override;

  // Loads the fields and the photo list.
  bool TransferDataToWindow() override;
  // OK: runs objectProperty (its result does not keep the dialog open).
  bool TransferDataFromWindow() override;

  wxListCtrl* GetPhotoList() const { return m_photos; }
  // The thumbnails of the photo list (null while it has no photos).
  wxImageList* GetThumbnails() const { return m_thumbs.get(); }

private:
  void i_Build();
  void i_FillPhotos();
  void i_UpdateDetach();
  void i_OnAttach();
  void i_OnDetach();
  std::vector<CPhoto*> i_SelectedPhotos() const;

  qorvPOI_C* m_placemark;
  int32_t m_listenerId = 0;
  std::unique_ptr<wxImageList> m_thumbs;
  wxTextCtrl* m_name = nullptr;
  wxStaticText* m_date = nullptr;
  wxStaticText* m_lat = nullptr;
  wxStaticText* m_lon = nullptr;
  wxStaticText* m_alt = nullptr;
  wxListCtrl* m_photos = nullptr;
  wxBitmapButton* m_attach = nullptr;
  wxBitmapButton* m_detach = nullptr;
  wxTextCtrl* m_description = nullptr;
};

// The thumbnail of an image of width x height with packed RGB pixels: scaled bicubic to
// fit 120 x 90 with its aspect kept, centred on opaque white; all white for no image.
wxBitmap MakePhotoThumbnail(const unsigned char* rgb, int width, int height);

// Shows the dialog on the placemark modally; wxID_OK after OK, else wxID_CANCEL.
int EditPlacemarkProperties(wxWindow* parent, qorvPOI_C* placemark);
// The same for the open project's placemark with this id; wxID_CANCEL without showing
// anything when there is none.
int EditPlacemarkPropertiesById(wxWindow* parent, uint32_t placemarkId);
// Lets the area map's properties command open the dialog (start-up).
void InstallPlacemarkPropOpener();
