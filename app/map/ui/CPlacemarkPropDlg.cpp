// CPlacemarkPropDlg.cpp: the placemark properties dialog (CPlacemarkPropDlg.h).  The
// texts come from PlacemarkProp; this file moves them into the controls and runs the
// track and photo commands.
#include "app/map/ui/CPlacemarkPropDlg.h"

#include <wx/app.h>
#include <wx/bmpbuttn.h>
#include <wx/image.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/map/PlacemarkProp.h"
#include "app/photos/CPhoto.h"
#include "app/photos/CPhotoManager.h"
#include "app/photos/photoCmdObj_C.h"
#include "app/shell/NotifyHub_C.h"
#include "app/shell/ShellUi_V.h"
#include "app/shell/ui/WxText.h"
#include "app/tracks/trackCmdObj_C.h"
#include "app/map/ui/MapUiIcons.h"
#include "projdb/qorvPOI_C.h"

namespace
{

// String ids for WxString. kStrAttach and kStrDetach share their numbers with the attach and
// detach icon ids.
enum : uint32_t {
  kStrDescription = 199, kStrCaption = 237, kStrName = 238, kStrGpsInfo = 239, kStrDate = 240, kStrLatitude = 241,
  kStrLongitude = 242, kStrAltitude = 243, kStrPhotos = 244, kStrAttach = 329, kStrDetach = 330,
};
enum : int { kIconAttach = 329, kIconDetach = 330 };

// GTK's patterns match letter case, so every extension is given in both cases.
constexpr const char16_t* kPhotoFilter =
  u"Photo File (all photo type)|"
  u"*.BMP;*.DIB;*.RLE;*.JPG;*.JPEG;*.JPE;*.JFIF;*.GIF;*.TIF;*.TIFF;*.PNG;"
  u"*.bmp;*.dib;*.rle;*.jpg;*.jpeg;*.jpe;*.jfif;*.gif;*.tif;*.tiff;*.png|"
  u"BMP (*.BMP;*.DIB;*.RLE)|*.BMP;*.DIB;*.RLE;*.bmp;*.dib;*.rle|"
  u"JPEG (*.JPG;*.JPEG;*.JPE;*.JFIF)|*.JPG;*.JPEG;*.JPE;*.JFIF;*.jpg;*.jpeg;*.jpe;*.jfif|"
  u"GIF (*.GIF)|*.GIF;*.gif|TIFF (*.TIF;*.TIFF)|*.TIF;*.TIFF;*.tif;*.tiff|PNG (*.PNG)|*.PNG;*.png|"
  u"All files|*||";

// A listener that does nothing; it is kept for the dialog's lifetime through m_listenerId and
// removed in the destructor.
int32_t i_Ignore(int32_t, int32_t, void*, void*)
{
  return 0;
}


bool i_Ok(const CmdResult_S* result)
{
  // A null result counts as failure.
  return result && result->IsTrue();
}

wxWindow* i_TopWindow()
{
  // Without an application there is no top window, and the dialog gets a null parent.
  return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}

} // namespace

wxBitmap MakePhotoThumbnail(const unsigned char* rgb, int width, int height)
{
  // A white cell of thumbnail size. With no pixels or a zero fitted width, the cell stays blank
  // white.
  wxImage cell(kThumbWidth, kThumbHeight, false);
  cell.SetRGB(wxRect(0, 0, kThumbWidth, kThumbHeight), 255, 255, 255);
  const ThumbFit_S fit = FitThumbnail(width, height);
  if (rgb && fit.width > 0) {
    // The source stays the caller's: wx reads it in place, without a copy.
    wxImage source(width, height, const_cast<unsigned char*>(rgb), true);
    // The scaled picture is pasted at the offset FitThumbnail gives, inside the cell.
    cell.Paste(source.Scale(fit.width, fit.height, wxIMAGE_QUALITY_BICUBIC), fit.x, fit.y);
  }
  return wxBitmap(cell, 24);
}

CPlacemarkPropDlg::CPlacemarkPropDlg(wxWindow* parent, qorvPOI_C* placemark)
  : ZvDialog_C(parent, std::string(), WxString(kStrCaption)), m_placemark(placemark)
{
  // The id is kept so the destructor can remove this listener.
  m_listenerId = NotifyHub_C::GetInstance()->AddListener(i_Ignore, nullptr);
  i_Build();
}

CPlacemarkPropDlg::~CPlacemarkPropDlg()
{
  NotifyHub_C::GetInstance()->RemoveListener(m_listenerId);
  // The list lets go of the thumbnails before they go.
  m_photos->SetImageList(nullptr, wxIMAGE_LIST_NORMAL);
}

void CPlacemarkPropDlg::i_Build()
{
  auto label = [](wxWindow* parent, int id, uint32_t text) { return new wxStaticText(parent, id, WxString(text)); };
  const int gap = FromDIP(6);
  m_name = new wxTextCtrl(this, kIdName);
  auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
  nameRow->Add(label(this, kIdNameLabel, kStrName), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
  nameRow->Add(m_name, 1);

  auto* gps = new wxStaticBoxSizer(new wxStaticBox(this, kIdGpsGroup, WxString(kStrGpsInfo)), wxVERTICAL);
  wxWindow* box = gps->GetStaticBox();
  // Four columns, filled row by row: Date and Altitude, then Latitude and Longitude. Columns 1 and
  // 3, the values, take the extra width.
  auto* values = new wxFlexGridSizer(4, gap, FromDIP(10));
  values->AddGrowableCol(1);
  values->AddGrowableCol(3);
  m_date = new wxStaticText(box, kIdDate, wxString());
  m_alt = new wxStaticText(box, kIdAlt, wxString());
  m_lat = new wxStaticText(box, kIdLat, wxString());
  m_lon = new wxStaticText(box, kIdLon, wxString());
  values->Add(label(box, kIdDateLabel, kStrDate));
  values->Add(m_date, 1, wxEXPAND);
  values->Add(label(box, kIdAltLabel, kStrAltitude));
  values->Add(m_alt, 1, wxEXPAND);
  values->Add(label(box, kIdLatLabel, kStrLatitude));
  values->Add(m_lat, 1, wxEXPAND);
  values->Add(label(box, kIdLonLabel, kStrLongitude));
  values->Add(m_lon, 1, wxEXPAND);
  gps->Add(values, 1, wxEXPAND | wxALL, FromDIP(4));

  m_photos = new wxListCtrl(this, kIdPhotos, wxDefaultPosition, FromDIP(wxSize(440, 150)), wxLC_ICON | wxBORDER_SUNKEN);
  m_attach = new wxBitmapButton(this, kIdAttach, LoadResourceIcon(kIconAttach));
  m_attach->SetToolTip(WxString(kStrAttach));
  m_detach = new wxBitmapButton(this, kIdDetach, LoadResourceIcon(kIconDetach));
  m_detach->SetToolTip(WxString(kStrDetach));
  auto* photoButtons = new wxBoxSizer(wxVERTICAL);
  photoButtons->Add(m_attach, 0, wxBOTTOM, gap);
  photoButtons->Add(m_detach);
  auto* photoRow = new wxBoxSizer(wxHORIZONTAL);
  photoRow->Add(m_photos, 1, wxEXPAND | wxRIGHT, gap);
  photoRow->Add(photoButtons);

  m_description = new wxTextCtrl(this, kIdDescription, wxString(), wxDefaultPosition, FromDIP(wxSize(-1, 80)),
                                 wxTE_MULTILINE | wxVSCROLL);

  auto* col = new wxBoxSizer(wxVERTICAL);
  const int margin = FromDIP(10);
  col->Add(nameRow, 0, wxEXPAND | wxALL, margin);
  col->Add(gps, 0, wxEXPAND | wxLEFT | wxRIGHT, margin);
  col->Add(label(this, kIdPhotosLabel, kStrPhotos), 0, wxLEFT | wxRIGHT | wxTOP, margin);
  col->Add(photoRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, margin / 2);
  col->Add(label(this, kIdDescriptionLabel, kStrDescription), 0, wxLEFT | wxRIGHT | wxTOP, margin);
  col->Add(m_description, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, margin / 2);
  col->Add(new wxStaticLine(this, kIdLine), 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, margin);
  col->Add(MakeOkCancelRow(), 0, wxEXPAND | wxALL, FromDIP(8));
  SetSizerAndFit(col);

  m_attach->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { i_OnAttach(); });
  m_detach->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { i_OnDetach(); });
  auto selection = [this](wxListEvent& e) {
    // Skip keeps the list's own handling; Detach is enabled only while a photo is selected.
    e.Skip();
    i_UpdateDetach();
  };
  m_photos->Bind(wxEVT_LIST_ITEM_SELECTED, selection);
  m_photos->Bind(wxEVT_LIST_ITEM_DESELECTED, selection);
}

bool CPlacemarkPropDlg::TransferDataToWindow()
{
  const PlacemarkPropTexts_S texts = ReadPlacemarkProp(m_placemark, CurrentPlacemarkPropUnits());
  // ChangeValue sets the text without sending a text change event.
  m_name->ChangeValue(WxFromU16(texts.name));
  m_date->SetLabelText(WxFromU16(texts.dateTime));
  m_lat->SetLabelText(WxFromU16(texts.latitude));
  m_lon->SetLabelText(WxFromU16(texts.longitude));
  m_alt->SetLabelText(WxFromU16(texts.altitude));
  m_description->ChangeValue(WxFromU16(texts.description));
  i_FillPhotos();
  // The new label texts may change widths, so the layout runs again.
  Layout();
  return true;
}

bool CPlacemarkPropDlg::TransferDataFromWindow()
{
  ObjectInfo_S info;
  info.m_name = U16FromWx(m_name->GetValue());
  info.m_description = U16FromWx(m_description->GetValue());
  // The placemark's icon is passed on unchanged; only the name and description come from the form.
  info.m_iconName = GetPlacemarkStyleIconName(m_placemark);
  trackCmdObj_C::GetInstance()->ObjectProperty(info, m_placemark);
  return true;
}

void CPlacemarkPropDlg::i_FillPhotos()
{
  m_photos->Freeze();
  m_photos->DeleteAllItems();
  // The list lets go of the image list before m_thumbs frees it.
  m_photos->SetImageList(nullptr, wxIMAGE_LIST_NORMAL);
  m_thumbs.reset();
  std::vector<CPhoto*> photos;
  if (m_placemark && CPhotoManager::GetInstance()->CollectPhotosOfPlacemark(m_placemark, photos) > 0) {
    // The image list is made only when the placemark has photos; with none the list stays empty
    // and has no images.
    m_thumbs = std::make_unique<wxImageList>(kThumbWidth, kThumbHeight, false, 1);
    m_photos->SetImageList(m_thumbs.get(), wxIMAGE_LIST_NORMAL);
    for (CPhoto* photo : photos) {
      // A photo that does not decode keeps its row with a blank picture.
      const ZvImage::Image_S* image = photo->GetViewImage();
      const bool ok = image && !image->IsEmpty();
      const int index = m_thumbs->Add(MakePhotoThumbnail(ok ? image->rgb.data() : nullptr, ok ? image->width : 0,
                                                         ok ? image->height : 0));
      const long item = m_photos->InsertItem(m_photos->GetItemCount(), Wx(photo->GetFileName()), index);
      // Each row holds its photo's pointer, which i_SelectedPhotos reads back.
      m_photos->SetItemPtrData(item, reinterpret_cast<wxUIntPtr>(photo));
    }
  }
  m_photos->Thaw();
  i_UpdateDetach();
}

void CPlacemarkPropDlg::i_UpdateDetach()
{
  m_detach->Enable(m_photos->GetSelectedItemCount() > 0);
}

std::vector<CPhoto*> CPlacemarkPropDlg::i_SelectedPhotos() const
{
  std::vector<CPhoto*> photos;
  // Starting from -1, GetNextItem walks the selected rows in order until it returns -1.
  for (long i = m_photos->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); i != -1;
       i = m_photos->GetNextItem(i, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
    photos.push_back(reinterpret_cast<CPhoto*>(m_photos->GetItemData(i)));
  return photos;
}

void CPlacemarkPropDlg::i_OnAttach()
{
  FileDialog_S dialog;
  dialog.filter = kPhotoFilter;
  dialog.multiSelect = true;
  dialog.mustExist = true;
  std::vector<zqStrW_C> paths;
  // Nothing happens without a placemark, when the file dialog is cancelled, or when no file was
  // chosen.
  if (!m_placemark || !GetShellUi()->AskFile(dialog, paths) || paths.empty())
    return;
  // The list is filled again only when attaching succeeds.
  if (i_Ok(photoCmdObj_C::GetInstance()->AttachPhoto(m_placemark, paths)))
    i_FillPhotos();
}

void CPlacemarkPropDlg::i_OnDetach()
{
  const std::vector<CPhoto*> photos = i_SelectedPhotos();
  if (photos.empty())
    return;
  // The list is filled again only when detaching succeeds.
  if (i_Ok(photoCmdObj_C::GetInstance()->DetachPhoto(photos)))
    i_FillPhotos();
}

int EditPlacemarkProperties(wxWindow* parent, qorvPOI_C* placemark)
{
  CPlacemarkPropDlg dialog(parent, placemark);
  // Any result other than OK is reported as cancel.
  return dialog.ShowModal() == wxID_OK ? wxID_OK : wxID_CANCEL;
}

int EditPlacemarkPropertiesById(wxWindow* parent, uint32_t placemarkId)
{
  qorvPOI_C* placemark = FindOpenPlacemark(placemarkId);
  // An id with no open placemark gives cancel, and no dialog is shown.
  return placemark ? EditPlacemarkProperties(parent, placemark) : wxID_CANCEL;
}

void InstallPlacemarkPropOpener()
{
  // The opener shows the dialog over the application's top window, and its result is not used.
  SetPlacemarkPropOpener([](qorvPOI_C* poi) { EditPlacemarkProperties(i_TopWindow(), poi); });
}
