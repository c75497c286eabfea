// photoCmdObj_C.h: the photo command object: the named photo commands of the command
// registry (adding photos from a folder or from files, removing, attaching to and
// detaching from a placemark, writing GPS positions, shifting capture times, and the
// name uploadPhoto2Flickr that does nothing), each a typed body that journals itself and
// a registered entry that reads the JSON arguments of a replayed line.  It also registers
// the Google Earth preview and the KMZ export of the project commands (PhotoKmzCmd.cpp).
// Headless photo layer; UI thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "app/shell/cmdObj_V.h"
#include "base/zqSys/zqStrW_C.h"

class CPhoto;
class UiProgress_V;
class qorvLine_C;
class qorvPOI_C;

class photoCmdObj_C : public cmdObj_V
{
public:
  static photoCmdObj_C* GetInstance();
  ~photoCmdObj_C() override;
  // Registers the table once; also pushes the start-up time options into the photo
  // collection and ties the logger's after-read binding to it.  At every call it puts the
  // track edits' photo link and the photo hooks of toolOptions back in place.
  void RegisterCmds() override;
  int32_t GetSenderId() const { return m_senderId; }

  CmdResult_S* AddPhotoFromFolder(const zqStrW_C& folder);
  CmdResult_S* AddPhotoFromFiles(const std::vector<zqStrW_C>& paths);
  CmdResult_S* RemovePhoto(CPhoto* photo);
  CmdResult_S* AttachPhoto(qorvPOI_C* placemark, const std::vector<zqStrW_C>& paths);
  CmdResult_S* DetachPhoto(const std::vector<CPhoto*>& photos);
  CmdResult_S* PhotoGeoTag();
  // rule: 0 all photos, 1 the selected photos (of the provider), 2 the camera's photos.
  CmdResult_S* ShiftPhotoTime(int32_t rule, const zqStrW_C& camera, bool forward, int32_t days, int32_t hours,
                              int32_t minutes, int32_t seconds);

  // The Google Earth preview and the KMZ export (journalled as viewInGoogleEarth and
  // exportKMZ).
  CmdResult_S* ViewInGoogleEarth();
  CmdResult_S* ExportKMZ(const zqStrW_C& kmzFile, const std::vector<qorvLine_C*>& lines,
                         const std::vector<CPhoto*>& photos, int32_t photoSize);

  // The photo list pane installs the provider of its selected rows (rule 1); without
  // one no photo is selected.
  using SelectedPhotosFn = std::function<std::vector<CPhoto*>()>;
  void SetSelectedPhotosProvider(SelectedPhotosFn provider) { m_selected = std::move(provider); }
  // The main frame installs how its right tab container shows a page (3: photo list,
  // 4: media list).
  using ShowPageFn = std::function<void(int32_t page)>;
  void SetShowPageHook(ShowPageFn hook) { m_showPage = std::move(hook); }

private:
  photoCmdObj_C();
  void i_AfterAdd(int32_t photoCount, int32_t mediaCount);

  int32_t m_senderId = 0;
  bool m_bRegistered = false;
  SelectedPhotosFn m_selected;
  ShowPageFn m_showPage;
};

// A progress display titled with the string (also message line 1), Cancel, range 0-100.
std::unique_ptr<UiProgress_V> BeginPhotoProgress(uint32_t titleId);

// The progress callback the bodies hand to the photo collection: data is the command's
// UiProgress_V; false once Cancel was pressed, else line 2 and the bar are set.
bool PhotoCmdProgress(int32_t percent, const char16_t* text, void* data);
