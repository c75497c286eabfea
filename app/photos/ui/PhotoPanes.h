// PhotoPanes.h: how the photo windows join the main frame: the "Photo View" and "Photo
// List" page factories, and the frame's photo services (is a photo selected, remove it,
// the shift-photo-time dialog followed by its command).  Photo window layer; app/main
// calls both before the frame is made (tests call them too).
#pragma once

#include "app/photos/ui/CShiftPhotoTimeDlg.h"

class wxWindow;

// Registers the factories of the pages "photoMgr" and "photoList".
void RegisterPhotoPanes();
// Fills the frame services hasSelectedPhoto, removeSelectedPhoto and shiftPhotoTime, and
// lets the photo commands show the photo (or media) list page after adding files.
void InstallPhotoFrameServices();
// The dialog over parent; on OK its fields go to the shiftPhotoTime command.  True on OK.
bool RunShiftPhotoTimeDialog(wxWindow* parent);
