// FrameServices.h: the services other subsystems install for the main frame's
// commands (wizards, logger dialogs, photo, track and view commands, KMZ export,
// Google Earth, the options dialog).  Headless shell layer; each subsystem's ui
// library (or a test) fills its slots before the frame is made.  A command whose
// service is missing is disabled.  UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "base/zqSys/zqStrW_C.h"

class qorvLine_C;
class qorvMap_C;

// State a forwarded area-map-view command reports: disabled, enabled, or enabled
// and checked.
enum class ViewCmdState : uint8_t { kDisabled, kEnabled, kChecked };

struct FrameServices_S {
  // Wizards (export and sharing).  exportWizard receives the project's track ids.
  std::function<void()> importWizard;
  std::function<void(const std::vector<int32_t>& trackIds)> exportWizard;
  // The export-HTML dialog: the open project's page previewed, saved as a page or MHT.
  std::function<void()> exportHtmlDialog;
  // Logger dialogs.  rawDataManager opens another modeless window on each call; a
  // window whose load failed is destroyed, not kept hidden.
  std::function<void()> configGps;
  std::function<void()> downloadAgps;
  std::function<void()> rawDataManager;
  // Photo manager: what it holds, and its commands.
  std::function<int32_t()> photoCount;
  std::function<int32_t()> mediaCount;
  std::function<bool()> hasSelectedPhoto;
  std::function<void(const zqStrW_C& folder)> addPhotoFromFolder;
  std::function<void(const std::vector<zqStrW_C>& paths)> addPhotoFromFiles;
  std::function<void()> removeSelectedPhoto;
  std::function<void()> photoGeoTag;
  std::function<void()> shiftPhotoTime; // runs its dialog, then the command
  std::function<void(int32_t biasMinutes)> setDisplayTimeZone;
  // All photos of the photo manager, first to last (their file paths).
  std::function<std::vector<zqStrW_C>()> listPhotos;
  // Sharing: the sign-in dialogs (true on OK) and the upload wizards (locr: true
  // when it finished its upload).
  std::function<bool()> flickrAuth;
  std::function<void()> flickrUploadWizard;
  std::function<bool()> locrAuth;
  std::function<bool()> locrUploadWizard;
  // Track commands.
  std::function<bool(const std::vector<qorvLine_C*>& lines)> mergeTracks;
  // Project commands of the photo and export layers.
  std::function<void(const zqStrW_C& file, const std::vector<qorvLine_C*>& lines,
                     const std::vector<zqStrW_C>& photos, int32_t photoSize)> exportKmz;
  std::function<void()> viewInGoogleEarth;
  // The main frame's area map view: its state for a command id, and the command.
  std::function<ViewCmdState(int32_t id)> viewCmdState;
  std::function<void(int32_t id)> viewCmd;
  // Map insertion: cuts the image file into the open project's image grid and adds its
  // raster-map object; null on failure, with status the project error code.
  std::function<qorvMap_C*(const zqStrW_C& file, int32_t& status)> addRasterMapImage;
  // The map page view writes its page again (force: also while its tab is hidden).
  std::function<void(bool force)> reloadMapPage;
  // The map key dialog: the key as typed on OK, else empty.
  std::function<zqStrW_C()> askMapKey;
  // Windows of the shell itself.
  std::function<void()> showOptions;
  std::function<void()> invokeIconManager;
  std::function<void()> importIcons;
  std::function<void()> exitProgram; // closes the main window
};

// The process's services.
FrameServices_S& GetFrameServices();
