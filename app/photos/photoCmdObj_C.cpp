// photoCmdObj_C.cpp: the photo commands' bodies and registered entries (photoCmdObj_C.h).
// Headless photo layer.  A body journals itself before any work; an entry that gets
// arguments it has no answer for (a list that is no array, paths naming no photo, a
// malformed time period) refuses: status 0, no journal line.
#include "app/photos/photoCmdObj_C.h"

#include <memory>

#include "app/logger/gpsCmdObj_C.h"
#include "app/photos/CPhotoManager.h"
#include "app/photos/PhotoEvents.h"
#include "app/photos/PhotoStrings.h"
#include "app/photos/PhotoTime.h"
#include "app/photos/PhotoTrackLink.h"
#include "app/shell/NotifyHub_C.h"
#include "app/shell/ShellApp_C.h"
#include "app/shell/ShellUi_V.h"
#include "app/shell/cmdMgr_C.h"
#include "app/shell/toolCmdObj_C.h"
#include "projdb/PrjDB_C.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/track/qorvLine_C.h"

namespace
{

CPhotoManager* i_Photos()
{
  return CPhotoManager::GetInstance();
}

// Every photo notification goes out under the command object's own sender id, the one its
// constructor got from AddListener, so a listener that skips its own broadcasts still receives
// these.
void i_Broadcast(int32_t code, void* data)
{
  NotifyHub_C::GetInstance()->Broadcast(photoCmdObj_C::GetInstance()->GetSenderId(), code, data);
}

void i_BroadcastInt(int32_t code, int32_t value)
{
  i_Broadcast(code, &value);
}

void i_BroadcastObject(int32_t subCode, void* object)
{
  PhotoObjChange_S change{subCode, object};
  i_Broadcast(kNotifyObjectChanged, &change);
}

void i_Journal(const char16_t* name, const JsonValue_C& args)
{
  // The line recorded here is what replay later hands back to the entry of the same name, so each
  // body writes its arguments under the keys its entry reads.
  cmdMgr_C::GetInstance()->RecordCmd(name, args);
}

// A photo command ends with status 1 and "return" "true"; it never reports false.
CmdResult_S* i_Done(CmdResult_S& result)
{
  return CmdEnd(result, true, false);
}

// ---- Entries ------------------------------------------------------------------------------

CmdResult_S* i_Refused()
{
  // A refusal only starts the shared static result and returns it as CmdBegin left it; nothing is
  // journalled and no body runs.
  static CmdResult_S s_result;
  CmdBegin(s_result);
  return &s_result;
}

CmdResult_S* i_AddPhotoFromFolderEntry(JsonValue_C* args)
{
  return photoCmdObj_C::GetInstance()->AddPhotoFromFolder(CmdArgText(args, u"folderName"));
}

CmdResult_S* i_AddPhotoFromFilesEntry(JsonValue_C* args)
{
  // Only the shape is checked; an empty array passes, and the body then returns its begun result
  // without a journal line.
  if (!CmdArgArray(args, u"fileNameList"))
    return i_Refused();
  return photoCmdObj_C::GetInstance()->AddPhotoFromFiles(CmdArgTextList(args, u"fileNameList"));
}

CmdResult_S* i_RemovePhotoEntry(JsonValue_C* args)
{
  CPhoto* photo = i_Photos()->FindPhotoByPath(CmdArgText(args, u"photoName"));
  if (!photo)
    return i_Refused();
  return photoCmdObj_C::GetInstance()->RemovePhoto(photo);
}

CmdResult_S* i_AttachPhotoEntry(JsonValue_C* args)
{
  if (!CmdArgArray(args, u"photoAry"))
    return i_Refused();
  PrjDB_C* prj = PrjMgr_C::GetInstance()->GetPrjDB();
  const int64_t id = CmdArgInt(args, u"placemarkId");
  // The id is range-checked before narrowing, so for example 4294967296 gives no lookup at all
  // instead of wrapping to 0; no project, id 0 or a negative id also leave the object null.
  qorvObject_C* object = prj && id > 0 && id <= UINT32_MAX ? prj->FindObject(9, static_cast<uint32_t>(id)) : nullptr;
  // A deleted object or one that is not a placemark leaves the pointer null, and AttachPhoto then
  // returns without journalling, so a stale id ends like a refusal.
  qorvPOI_C* placemark = object && !object->IsDeleted() ? object->As<qorvPOI_C>() : nullptr;
  return photoCmdObj_C::GetInstance()->AttachPhoto(placemark, CmdArgTextList(args, u"photoAry"));
}

CmdResult_S* i_DetachPhotoEntry(JsonValue_C* args)
{
  if (!CmdArgArray(args, u"photoAry"))
    return i_Refused();
  std::vector<CPhoto*> photos;
  // Paths naming no photo are dropped one by one; the command runs on the rest and is refused only
  // when none is left.
  for (const zqStrW_C& path : CmdArgTextList(args, u"photoAry")) {
    if (CPhoto* photo = i_Photos()->FindPhotoByPath(path))
      photos.push_back(photo);
  }
  if (photos.empty())
    return i_Refused();
  return photoCmdObj_C::GetInstance()->DetachPhoto(photos);
}

CmdResult_S* i_PhotoGeoTagEntry(JsonValue_C*)
{
  return photoCmdObj_C::GetInstance()->PhotoGeoTag();
}

CmdResult_S* i_UploadPhoto2FlickrEntry(JsonValue_C*)
{
  // This ends the same way as a refusal: the result is only begun, nothing is journalled and no
  // body runs, though a line with this name still finds an entry in the table.
  static CmdResult_S s_result;
  CmdBegin(s_result);
  return &s_result;
}

CmdResult_S* i_ShiftPhotoTimeEntry(JsonValue_C* args)
{
  const zqStrW_C period = CmdArgText(args, u"timePeriod");
  char16_t** tokens = nullptr;
  // A period reads sign, days, hours, minutes and seconds split at colons: "+:1:2:30:0" gives five
  // tokens, forward, 1 day, 2 hours, 30 minutes, 0 seconds; fewer than five is refused and tokens
  // past the fifth are ignored.
  const int32_t count = period.Tokenize(u":", &tokens);
  if (count < 5) {
    zqStrW_C::FreeTokens(&tokens);
    return i_Refused();
  }
  // Only "+" means forward; any other first token, "-" or not, shifts backward.
  const bool forward = zqStrW_C(tokens[0]) == u"+";
  int32_t parts[4];
  for (int i = 0; i < 4; ++i)
    parts[i] = zqStrW_C(tokens[i + 1]).ToInt();
  zqStrW_C::FreeTokens(&tokens);
  int64_t span = 0;
  // PhotoTimeSpan judges the four parts as a period; a false answer refuses before anything is
  // journalled.
  if (!PhotoTimeSpan(forward, parts[0], parts[1], parts[2], parts[3], span))
    return i_Refused();
  const zqStrW_C ruleText = CmdArgText(args, u"shiftPhotoRule");
  int32_t rule = 0;
  zqStrW_C camera;
  // Any rule text but these two, "allPhotos", an empty string or an unknown word alike, leaves
  // rule 0 and shifts every photo.
  if (ruleText == u"selPhotos") {
    rule = 1;
  } else if (ruleText == u"byCamera") {
    rule = 2;
    camera = CmdArgText(args, u"cameraName");
  }
  return photoCmdObj_C::GetInstance()->ShiftPhotoTime(rule, camera, forward, parts[0], parts[1], parts[2], parts[3]);
}

CmdResult_S* i_ViewInGoogleEarthEntry(JsonValue_C*)
{
  return photoCmdObj_C::GetInstance()->ViewInGoogleEarth();
}

CmdResult_S* i_ExportKMZEntry(JsonValue_C* args)
{
  std::vector<qorvLine_C*> lines;
  PrjDB_C* prj = PrjMgr_C::GetInstance()->GetPrjDB();
  // Export never refuses: ids that are out of range, unknown, deleted or not lines are dropped, as
  // are paths naming no photo, and the body gets whatever remains, possibly nothing.
  for (int64_t id : CmdArgIntList(args, u"exportTrackIdList")) {
    qorvObject_C* object = prj && id > 0 && id <= UINT32_MAX ? prj->FindObject(11, static_cast<uint32_t>(id)) : nullptr;
    if (object && !object->IsDeleted())
      if (auto* line = object->As<qorvLine_C>())
        lines.push_back(line);
  }
  std::vector<CPhoto*> photos;
  for (const zqStrW_C& path : CmdArgTextList(args, u"exportPhotoList")) {
    if (CPhoto* photo = i_Photos()->FindPhotoByPath(path))
      photos.push_back(photo);
  }
  return photoCmdObj_C::GetInstance()->ExportKMZ(CmdArgText(args, u"kmzFile"), lines, photos,
                                                 static_cast<int32_t>(CmdArgInt(args, u"photoSize")));
}

// Each name here is the one its body passes to i_Journal, so a replayed line reaches the entry
// that reads back the arguments the body recorded.
const CmdEntry_S kPhotoCmdTable[] = {
  {u"addPhotoFromFolder", i_AddPhotoFromFolderEntry},
  {u"addPhotoFromFiles", i_AddPhotoFromFilesEntry},
  {u"removePhoto", i_RemovePhotoEntry},
  {u"attachPhoto", i_AttachPhotoEntry},
  {u"detachPhoto", i_DetachPhotoEntry},
  {u"photoGeoTag", i_PhotoGeoTagEntry},
  {u"uploadPhoto2Flickr", i_UploadPhoto2FlickrEntry},
  {u"shiftPhotoTime", i_ShiftPhotoTimeEntry},
};

// The project commands whose work is the photo collection's.
const CmdEntry_S kPreviewCmdTable[] = {
  {u"viewInGoogleEarth", i_ViewInGoogleEarthEntry},
  {u"exportKMZ", i_ExportKMZEntry},
};

} // namespace

std::unique_ptr<UiProgress_V> BeginPhotoProgress(uint32_t titleId)
{
  const zqStrW_C title = PhotoString(titleId);
  std::unique_ptr<UiProgress_V> p = GetShellUi()->BeginProgress(title.GetText(), PhotoString(kStrCancel).GetText());
  p->SetLine(1, title.GetText());
  p->SetRange(0, 100);
  p->SetPos(0);
  return p;
}

bool PhotoCmdProgress(int32_t percent, const char16_t* text, void* data)
{
  // Null data lets the collection run with no display and never be cancelled; a cancelled display
  // answers false before its lines are touched.
  auto* progress = static_cast<UiProgress_V*>(data);
  if (!progress)
    return true;
  if (progress->IsCancelled())
    return false;
  progress->SetLine(2, text);
  progress->SetPos(percent);
  return true;
}

photoCmdObj_C* photoCmdObj_C::GetInstance()
{
  // Built on first call and destroyed at program exit, when its destructor gives the sender id
  // back to the hub.
  static photoCmdObj_C s_obj;
  return &s_obj;
}

photoCmdObj_C::photoCmdObj_C()
{
  m_senderId = NotifyHub_C::GetInstance()->AddListener(EmptyHandler, nullptr);
}

photoCmdObj_C::~photoCmdObj_C()
{
  NotifyHub_C::GetInstance()->RemoveListener(m_senderId);
}

void photoCmdObj_C::RegisterCmds()
{
  // The track edits and the options command reach the collection through these; they
  // are put back at every start-up, since a test may have put its own in between.
  SetTrackPhotoLink(PhotoTrackLink_C::Get());
  ToolHooks_S& hooks = toolCmdObj_C::GetInstance()->Hooks();
  hooks.setPhotoTimeZone = [](int32_t bias) { CPhotoManager::GetInstance()->SetPhotoTimeZone(bias); };
  hooks.rebindPhotos = [] { CPhotoManager::GetInstance()->BindPhotosToTracks(); };
  hooks.setMaxDiffPhotoTime = [](int32_t minutes) { CPhotoManager::GetInstance()->SetMaxPhotoDiffTime(minutes); };
  hooks.setGroupPhotoDistance = [](int32_t metres) { CPhotoManager::GetInstance()->SetGroupPhotoDistance(metres); };
  // Everything above runs on each call; only the table registration and what follows it are
  // guarded, so a second call does not add the tables twice.
  if (m_bRegistered)
    return;
  m_bRegistered = true;
  cmdMgr_C::GetInstance()->AddCmdTable(static_cast<int32_t>(std::size(kPhotoCmdTable)), kPhotoCmdTable);
  cmdMgr_C::GetInstance()->AddCmdTable(static_cast<int32_t>(std::size(kPreviewCmdTable)), kPreviewCmdTable);
  // Start-up loads the time options before the tables are registered.
  const TimeOptions_S& options = ShellApp_C::Get().GetTimeOptions();
  if (options.maxDiffPhotoTime != 0 || options.groupPhotoDistance != 0)
    i_Photos()->ApplyTimeOptions(options);
  gpsCmdObj_C::SetPhotoBindHook([] { CPhotoManager::GetInstance()->BindPhotosToTracks(); });
}

void photoCmdObj_C::i_AfterAdd(int32_t photoCount, int32_t mediaCount)
{
  i_Photos()->SortPhotosIfNeeded();
  i_Photos()->BindPhotosToTracks();
  // The counts taken before the add decide what is announced: from 10 photos and 2 media to 10 and
  // 3, only kNotifyMediaChanged goes out and the media page (4) is shown; if photos grew, the
  // photo page (3) is chosen even when media grew too.
  const bool morePhotos = i_Photos()->GetPhotoCount() > photoCount;
  const bool moreMedia = i_Photos()->GetMediaCount() > mediaCount;
  if (morePhotos)
    i_BroadcastInt(kNotifyPhotoListChanged, 0);
  if (moreMedia)
    i_BroadcastInt(kNotifyMediaChanged, 0);
  if (m_showPage && (morePhotos || moreMedia))
    m_showPage(morePhotos ? 3 : 4);
}

CmdResult_S* photoCmdObj_C::AddPhotoFromFolder(const zqStrW_C& folder)
{
  static CmdResult_S s_result;
  // Each body keeps one static result, so the pointer it returns stays valid after return but is
  // overwritten by the next call of the same command.
  CmdBegin(s_result);
  JsonValue_C args;
  args.SetObject();
  CmdArgAddText(args, u"folderName", folder.GetText());
  // Journalling comes before the progress display and the work, so a line is written even when the
  // user cancels the add.
  i_Journal(u"addPhotoFromFolder", args);
  std::unique_ptr<UiProgress_V> progress = BeginPhotoProgress(kStrAddPhotos);
  const int32_t photos = i_Photos()->GetPhotoCount(), media = i_Photos()->GetMediaCount();
  i_Photos()->AddPhotosFromFolder(folder, true, PhotoCmdProgress, progress.get());
  i_AfterAdd(photos, media);
  return i_Done(s_result);
}

CmdResult_S* photoCmdObj_C::AddPhotoFromFiles(const std::vector<zqStrW_C>& paths)
{
  static CmdResult_S s_result;
  CmdBegin(s_result);
  if (paths.empty())
    return &s_result;
  JsonValue_C args;
  args.SetObject();
  CmdArgAddTextArray(args, u"fileNameList", paths);
  i_Journal(u"addPhotoFromFiles", args);
  UiWaitCursor_C wait;
  CPhotoManager::RemoveLeftoversBeside(paths);
  const int32_t photos = i_Photos()->GetPhotoCount(), media = i_Photos()->GetMediaCount();
  for (const zqStrW_C& path : paths)
    i_Photos()->AddPhoto(path);
  i_AfterAdd(photos, media);
  return i_Done(s_result);
}

CmdResult_S* photoCmdObj_C::RemovePhoto(CPhoto* photo)
{
  static CmdResult_S s_result;
  CmdBegin(s_result);
  if (!photo)
    return &s_result;
  JsonValue_C args;
  args.SetObject();
  CmdArgAddText(args, u"photoName", photo->GetPath().GetText());
  i_Journal(u"removePhoto", args);
  // Read before the removal, since afterwards the photo may no longer be there to ask.
  qorvPOI_C* placemark = photo->GetPlacemark();
  // A placemark that went with the photo was announced as removed; it is never sent again.
  if (i_Photos()->RemovePhoto(photo))
    placemark = nullptr;
  if (placemark)
    i_BroadcastObject(kObjChangedMany, placemark);
  i_BroadcastInt(kNotifyPhotoListChanged, 1);
  return i_Done(s_result);
}

CmdResult_S* photoCmdObj_C::AttachPhoto(qorvPOI_C* placemark, const std::vector<zqStrW_C>& paths)
{
  static CmdResult_S s_result;
  CmdBegin(s_result);
  if (!placemark || paths.empty())
    return &s_result;
  UiWaitCursor_C wait;
  JsonValue_C args;
  args.SetObject();
  CmdArgAddInt(args, u"placemarkId", placemark->GetId());
  CmdArgAddTextArray(args, u"photoAry", paths);
  i_Journal(u"attachPhoto", args);
  // Every path is journalled, but only those AddPhoto returns a photo for get tied to the
  // placemark.
  for (const zqStrW_C& path : paths) {
    if (CPhoto* photo = i_Photos()->AddPhoto(path))
      photo->SetPlacemark(placemark, true);
  }
  i_Photos()->SortPhotosIfNeeded();
  i_BroadcastInt(kNotifyPhotoListChanged, 0);
  return i_Done(s_result);
}

CmdResult_S* photoCmdObj_C::DetachPhoto(const std::vector<CPhoto*>& photos)
{
  static CmdResult_S s_result;
  CmdBegin(s_result);
  if (photos.empty())
    return &s_result;
  std::vector<zqStrW_C> paths;
  for (CPhoto* photo : photos)
    paths.push_back(photo->GetPath());
  JsonValue_C args;
  args.SetObject();
  CmdArgAddTextArray(args, u"photoAry", paths);
  i_Journal(u"detachPhoto", args);
  for (CPhoto* photo : photos) {
    // The old placemark is taken before it is cleared so it can be announced; a photo that had
    // none sends nothing.
    qorvPOI_C* placemark = photo->GetPlacemark();
    photo->SetPlacemark(nullptr, false);
    if (placemark)
      i_BroadcastObject(kObjChangedMany, placemark);
  }
  i_Photos()->SortPhotosIfNeeded();
  i_BroadcastInt(kNotifyPhotoListChanged, 1);
  return i_Done(s_result);
}

CmdResult_S* photoCmdObj_C::PhotoGeoTag()
{
  static CmdResult_S s_result;
  CmdBegin(s_result);
  i_Journal(u"photoGeoTag", JsonValue_C());
  std::unique_ptr<UiProgress_V> progress = BeginPhotoProgress(kStrWritingGps);
  i_Photos()->SaveAllGPSData(PhotoCmdProgress, progress.get());
  i_BroadcastInt(kNotifyPhotoListChanged, 3);
  return i_Done(s_result);
}

CmdResult_S* photoCmdObj_C::ShiftPhotoTime(int32_t rule, const zqStrW_C& camera, bool forward, int32_t days,
                                           int32_t hours, int32_t minutes, int32_t seconds)
{
  static CmdResult_S s_result;
  CmdBegin(s_result);
  JsonValue_C args;
  args.SetObject();
  zqStrW_C period;
  // The period is written back in the entry's own form, so forward 1 day 2 hours 30 minutes gives
  // "+:1:2:30:0" and replay parses it to the same parts.
  period.Format(u"%s:%d:%d:%d:%d", forward ? u"+" : u"-", days, hours, minutes, seconds);
  CmdArgAddText(args, u"timePeriod", period.GetText());
  if (rule == 2)
    CmdArgAddText(args, u"cameraName", camera.GetText());
  const char16_t* const ruleNames[] = {u"allPhotos", u"selPhotos", u"byCamera"};
  // A rule outside 0 to 2 is journalled as an empty name, which its entry on replay reads as rule
  // 0, all photos, although this call shifts nothing for it.
  CmdArgAddText(args, u"shiftPhotoRule", rule >= 0 && rule <= 2 ? ruleNames[rule] : u"");
  i_Journal(u"shiftPhotoTime", args);
  std::unique_ptr<UiProgress_V> progress = BeginPhotoProgress(kStrShiftingTimes);
  // A null media selection goes out before the shift; the media list takes it as having nothing
  // selected.
  i_Broadcast(kNotifyMediaSelected, nullptr);
  std::vector<CPhoto*> photos;
  if (rule == 0) {
    i_Photos()->ShiftAllTimes(forward, days, hours, minutes, seconds, PhotoCmdProgress, progress.get());
  } else if (rule == 1 || rule == 2) {
    // Rule 1 without a provider, or rule 2 with an empty camera, leaves the list empty and nothing
    // is shifted; null entries from the provider are removed first.
    if (rule == 1 && m_selected)
      photos = m_selected();
    if (rule == 2 && !camera.IsEmpty())
      i_Photos()->CollectPhotosOfCamera(photos, camera);
    std::erase(photos, nullptr);
    if (!photos.empty())
      i_Photos()->ShiftPhotoTimes(photos, forward, days, hours, minutes, seconds, PhotoCmdProgress, progress.get());
  }
  // Rebinding runs for every rule, including those that shifted nothing.
  i_Photos()->BindPhotosToTracks();
  progress.reset();
  i_BroadcastObject(kObjPhotoTimesShifted, nullptr);
  return i_Done(s_result);
}
