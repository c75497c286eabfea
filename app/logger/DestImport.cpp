// DestImport.cpp: copying the destinations of a project package (the preload file
// "preload.dst") into the open project (DestMgr_C::ImportFile and the copy helpers of
// DestMgr_C.h). Headless logger layer over the project manager and the object model.
// The package comes from outside: it is unpacked through the project's safe extraction
// into a private mkdtemp folder, never into the workspace, opened there as a project of
// its own, and the folder is removed afterwards whatever happened.
#include "app/logger/DestMgr_C.h"

#include <filesystem>

#include "app/logger/LoggerSession_C.h"
#include "base/util/FsOps.h"
#include "base/util/GeoPoint_S.h"
#include "base/util/IntRect_S.h"
#include "base/zqSys/zqPtrList_C.h"
#include "base/zqSys/zqSys.h"
#include "platform/ZvPaths.h"
#include "projdb/PrjDB_C.h"
#include "projdb/project/PrjFile_C.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/project/PrjPaths.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/qorvType_C.h"
#include "projdb/qorvVStyle_C.h"
#include "projdb/qorvValue_C.h"

namespace
{

constexpr const char16_t* kDestTypeName = u"Dest";
constexpr const char16_t* kPreloadFileName = u"preload.dst";

// A private temporary folder (MakeTempFolder: mkdtemp, mode 0700), removed with its content
// when the object goes.
class DestTempFolder_C
{
public:
  DestTempFolder_C() : m_path(MakeTempFolder()) {}
  ~DestTempFolder_C() { RemoveTempFolder(m_path); }
  DestTempFolder_C(const DestTempFolder_C&) = delete;
  DestTempFolder_C& operator=(const DestTempFolder_C&) = delete;

  // Empty when the folder could not be made.
  const zqStrW_C& Path() const { return m_path; }

private:
  zqStrW_C m_path;
};

bool i_IsDestType(const qorvType_C* type)
{
  return type && type->GetTargetType() == 9 && SysWcsEqual(type->GetName(), kDestTypeName, false);
}

// The last top-level "Dest" type of the project (exact name), or null.
qorvType_C* i_LastDestType(PrjDB_C* prj)
{
  zqPtrList_C types;
  prj->ListTypes(types, nullptr);
  qorvType_C* last = nullptr;
  for (void* data : types) {
    auto* type = static_cast<qorvObject_C*>(data)->As<qorvType_C>();
    if (i_IsDestType(type))
      last = type;
  }
  return last;
}

const char16_t* i_TextOrEmpty(const char16_t* text)
{
  return text ? text : u"";
}

} // namespace

// ---- Copy helpers --------------------------------------------------------------------

qorvType_C* FindOrCreateDestType(PrjDB_C* prj)
{
  if (!prj)
    return nullptr;
  zqPtrList_C types;
  prj->ListTypes(types, nullptr);
  for (void* data : types) {
    auto* type = static_cast<qorvObject_C*>(data)->As<qorvType_C>();
    if (i_IsDestType(type))
      return type;
  }
  return PrjDB_C::AddType(prj, kDestTypeName, kDestTypeName, nullptr, nullptr, 9, true);
}

qorvValDef_C* FindOrCreateDestAttr(PrjDB_C* prj, const char16_t* name, qorvType_C* destType,
                                   uint8_t valueType)
{
  if (!prj || !name || !destType)
    return nullptr;
  zqPtrList_C defs;
  destType->ListValDefs(defs, false);
  for (void* data : defs) {
    auto* def = static_cast<qorvObject_C*>(data)->As<qorvValDef_C>();
    if (def && def->GetValueType() == valueType && SysWcsEqual(def->GetName(), name, false))
      return def;
  }
  return PrjDB_C::AddValDef(prj, name, destType, valueType, false);
}

void CopyDestAttribute(PrjDB_C* target, qorvPOI_C* placemark, uint8_t valueType, const char16_t* name,
                       const char16_t* text)
{
  qorvType_C* destType = FindOrCreateDestType(target);
  if (qorvValDef_C* def = FindOrCreateDestAttr(target, name, destType, valueType))
    PrjDB_C::AddValue(target, i_TextOrEmpty(text), placemark, def);
}

qorvPOI_C* CopyDestPlacemark(PrjDB_C* source, PrjDB_C* target, const qorvPOI_C* placemark)
{
  if (!source || !placemark)
    return nullptr;
  qorvType_C* destType = FindOrCreateDestType(target);
  if (!destType)
    return nullptr;
  const GeoPoint_S coord = placemark->GetGeoPoint();
  qorvPOI_C* copy = CreatePOIObject(target, i_TextOrEmpty(placemark->GetName()), destType, IntPoint_S(-1, -1),
                                    coord, nullptr, false);
  if (!copy)
    return nullptr;
  zqPtrList_C values;
  placemark->ListValues(values, nullptr);
  for (void* data : values) {
    const auto* value = static_cast<qorvObject_C*>(data)->As<qorvValue_C>();
    const qorvValDef_C* def = value ? value->GetValDef() : nullptr;
    if (def && def->GetName())
      CopyDestAttribute(target, copy, def->GetValueType(), def->GetName(), value->GetText());
  }
  if (qorvVStyle_C* style = CreateObjectVStyle(target, copy))
    style->SetIconName(kDestIconFile);
  return copy;
}

// ---- Import --------------------------------------------------------------------------

zqStrW_C DestMgr_C::GetPreloadFilePath()
{
  const zqStrW_C own = JoinPath(PrjMgr_C::GetInstance()->GetProgramFolder(), kPreloadFileName);
  if (IsFileExist(own.GetText()))
    return own;
  const std::filesystem::path share = ZvPaths::ShareDir();
  if (share.empty())
    return own;
  return zqStrW_C::FromUtf8((share / "data" / "preload.dst").string());
}

bool DestMgr_C::ImportFile(const char16_t* path)
{
  PrjDB_C* target = PrjMgr_C::GetInstance()->GetPrjDB();
  if (!target || !path || !IsFileExist(path))
    return false;
  DestTempFolder_C temp;
  if (temp.Path().IsEmpty() || UnpackProjectFile(path, temp.Path().GetText()) != kPrjOk)
    return false;
  PrjFile_C package; // closed before the folder goes (declared after it)
  PrjDB_C* source = package.Open(temp.Path().GetText());
  if (!source)
    return false;
  if (qorvType_C* sourceType = i_LastDestType(source)) {
    zqPtrList_C pois;
    source->ListPOIsInArea(pois, nullptr, GeoBounds_S());
    for (void* data : pois) {
      const auto* poi = static_cast<qorvObject_C*>(data)->As<qorvPOI_C>();
      if (poi && poi->GetTypeObject() == sourceType)
        CopyDestPlacemark(source, target, poi);
    }
    m_loaded = false;
  }
  package.Close();
  return true;
}
