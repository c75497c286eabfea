// PhotoKmzCmd.cpp: the bodies of the project commands viewInGoogleEarth and exportKMZ,
// whose work is the photo collection's (photoCmdObj_C.h).  Headless photo layer.
#include <memory>

#include "app/photos/CPhotoManager.h"
#include "app/photos/PhotoStrings.h"
#include "app/photos/photoCmdObj_C.h"
#include "app/shell/Options.h"
#include "app/shell/PrjErrors.h"
#include "app/shell/ShellUi_V.h"
#include "app/shell/cmdMgr_C.h"
#include "projdb/track/qorvLine_C.h"

CmdResult_S* photoCmdObj_C::ViewInGoogleEarth()
{
  // The result lives in a function-local static, so the returned pointer outlives the call and
  // each call of this command reuses the same object.
  static CmdResult_S s_result;
  CmdBegin(s_result);
  cmdMgr_C::GetInstance()->RecordCmd(u"viewInGoogleEarth", JsonValue_C());
  // The largest side of the copied photos comes from the stored option, not from a caller
  // argument.
  const bool ok = CPhotoManager::GetInstance()->ViewInGoogleEarth(LoadMaxKMZPhotoSizeFromReg());
  return CmdEnd(s_result, ok);
}

CmdResult_S* photoCmdObj_C::ExportKMZ(const zqStrW_C& kmzFile, const std::vector<qorvLine_C*>& lines,
                                      const std::vector<CPhoto*>& photos, int32_t photoSize)
{
  static CmdResult_S s_result;
  CmdBegin(s_result);
  JsonValue_C args;
  args.SetObject();
  CmdArgAddText(args, u"kmzFile", kmzFile.GetText());
  CmdArgAddIdArray(args, u"exportTrackIdList", lines);
  CmdArgAddTextArray(args, u"exportPhotoList", PhotoPaths(photos));
  CmdArgAddInt(args, u"photoSize", photoSize);
  // The command is recorded before the export runs, so it is recorded even when the export fails
  // or is cancelled.
  cmdMgr_C::GetInstance()->RecordCmd(u"exportKMZ", args);
  std::unique_ptr<UiProgress_V> progress = BeginPhotoProgress(kStrGeneratingKmz);
  // Clearing first means only a full disk met during this export is reported below.
  ClearDiskFullNote();
  const bool ok = CPhotoManager::GetInstance()->ExportKMZ(kmzFile, lines, photos, photoSize, PhotoCmdProgress,
                                                         progress.get());
  // The progress object is released before any disk-full report is shown.
  progress.reset();
  if (!ok)
    ReportDiskFullNote(); // other failures are told by the caller (the wizard's last page)
  return CmdEnd(s_result, ok);
}
