// CRMapView.cpp: loading the installed raster maps and drawing them under the objects.
#include "app/map/CRMapView.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <system_error>

#include "app/map/RasterMapFile.h"
#include "app/shell/DebugLog.h"
#include "platform/ZvPaths.h"
#include "projdb/project/PrjMgr_C.h"

RasterMapProjectionFn RasterMapProjectionHook = nullptr;
const RasterImageLoader_V* RasterMapImageLoaderHook = nullptr;

namespace
{

// A map is skipped when it would be magnified more than this many times on screen.
constexpr long long kMaxMagnification = 30;
// ...or when its box is smaller than this many pixels both ways.
constexpr long long kMinDrawPixels = 10;

void i_LogSkip(const std::filesystem::path& file, const std::string& reason)
{
  // Only the file's name: the folder is always the same, and paths of the user's stay out.
  const std::string line = "RasterMap: skipped " + file.filename().string() + ": " + reason + "\n";
  WriteDebugLog(line.c_str());
}

bool i_ReadSmallFile(const std::filesystem::path& file, std::string* bytes, std::string* reason)
{
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) {
    *reason = "cannot be read";
    return false;
  }
  if (size > kMaxMapFileBytes) {
    *reason = "too large for a calibration file";
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad() || bytes->size() > kMaxMapFileBytes) {
    *reason = "cannot be read";
    return false;
  }
  return true;
}

// Reads and parses one calibration file; false (logged) when it is to be skipped.
bool i_ReadCalibration(const std::filesystem::path& file,
                       bool (*parse)(std::string_view, MapFileCalib_S*, std::string*), MapFileCalib_S* calib)
{
  std::string bytes, reason;
  if (!i_ReadSmallFile(file, &bytes, &reason) || !parse(bytes, calib, &reason)) {
    i_LogSkip(file, reason);
    return false;
  }
  return true;
}

// The part after the last '/' or '\' (files written on Windows use either).
std::string i_BaseName(const std::string& path)
{
  const size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// An entry comes before another when it has more degrees of longitude per pixel.
bool CompareMapScale(const RasterMapEntry_S* a, const RasterMapEntry_S* b)
{
  return (a->right - a->left) / a->width > (b->right - b->left) / b->width;
}

bool i_HasExtension(const std::filesystem::path& file, const char* ext)
{
  std::string e = file.extension().string();
  std::transform(e.begin(), e.end(), e.begin(),
                 [](unsigned char c) { return char(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  return e == ext;
}

} // namespace

std::filesystem::path GetRasterMapFolder()
{
  const zqStrW_C root = PrjMgr_C::GetInstance()->GetProgramFolder();
  const std::filesystem::path base =
      root.IsEmpty() ? ZvPaths::DataDir() : std::filesystem::path(root.ToUtf8());
  return base / "RasterMap";
}

CRMapView* CRMapView::GetInstance()
{
  static CRMapView s_view(RasterMapProjectionHook ? RasterMapProjectionHook() : nullptr,
                          RasterMapImageLoaderHook, GetRasterMapFolder());
  return &s_view;
}

CRMapView::CRMapView(std::unique_ptr<MapDrawProjection_V> projection, const RasterImageLoader_V* loader,
                     const std::filesystem::path& folder)
    : m_projection(std::move(projection)), m_loader(loader)
{
  LoadFolder(folder);
}

void CRMapView::LoadFolder(const std::filesystem::path& folder)
{
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec)) // folders, and pipes that would block a read, are skipped
      files.push_back(it->path());
  std::sort(files.begin(), files.end());
  for (const auto& f : files)
    if (i_HasExtension(f, ".gmi"))
      LoadGmiFile(folder, f);
  for (const auto& f : files)
    if (i_HasExtension(f, ".map"))
      LoadOziMapFile(folder, f);
  // The newest map first, then by scale; maps of equal scale keep that order.
  for (auto it = m_maps.rbegin(); it != m_maps.rend(); ++it)
    m_sorted.push_back(it->get());
  std::stable_sort(m_sorted.begin(), m_sorted.end(), CompareMapScale);
}

bool CRMapView::LoadGmiFile(const std::filesystem::path& folder, const std::filesystem::path& file)
{
  MapFileCalib_S calib;
  if (!i_ReadCalibration(file, ParseGmiFile, &calib))
    return false;
  // The name is relative to the folder; one written on Windows may use '\'.
  std::string name = calib.image;
  std::replace(name.begin(), name.end(), '\\', '/');
  std::unique_ptr<RasterImage_V> image =
      m_loader ? m_loader->Load(std::filesystem::path(folder.string() + "/" + name)) : nullptr;
  if (!image) {
    i_LogSkip(file, "image cannot be loaded");
    return false;
  }
  if (image->GetWidth() != calib.width || image->GetHeight() != calib.height) {
    i_LogSkip(file, "image size differs from the file's");
    return false;
  }
  return i_AddMap(file, calib, std::move(image));
}

bool CRMapView::LoadOziMapFile(const std::filesystem::path& folder, const std::filesystem::path& file)
{
  MapFileCalib_S calib;
  if (!i_ReadCalibration(file, ParseOziMapFile, &calib))
    return false;
  // The path is used as written when it names a file; otherwise (a path from another
  // machine, a Windows path) the image is looked for by its name beside the .map file.
  std::filesystem::path imagePath(calib.image);
  std::error_code ec;
  if (!imagePath.is_absolute() || !std::filesystem::is_regular_file(imagePath, ec)) {
    const std::string name = i_BaseName(calib.image);
    imagePath = name.empty() ? std::filesystem::path() : file.parent_path() / name;
  }
  std::unique_ptr<RasterImage_V> image = m_loader && !imagePath.empty() ? m_loader->Load(imagePath) : nullptr;
  if (!image || image->GetWidth() <= 0 || image->GetHeight() <= 0) {
    i_LogSkip(file, "image cannot be loaded");
    return false;
  }
  calib.width = image->GetWidth();
  calib.height = image->GetHeight();
  return i_AddMap(file, calib, std::move(image));
}

bool CRMapView::i_AddMap(const std::filesystem::path& file, const MapFileCalib_S& calib,
                         std::unique_ptr<RasterImage_V> image)
{
  auto map = std::make_unique<RasterMapEntry_S>();
  map->calibration = std::make_unique<CalibPointList_C>();
  for (const CalibPoint_S& p : calib.points)
    map->calibration->AddPoint(p.x, p.y, p.lon, p.lat);
  map->width = calib.width;
  map->height = calib.height;
  if (!map->calibration->PixelToGeo(0, 0, &map->left, &map->top) ||
      !map->calibration->PixelToGeo(map->width, map->height, &map->right, &map->bottom)) {
    i_LogSkip(file, "the points give no calibration");
    return false;
  }
  if (!std::isfinite(map->left) || !std::isfinite(map->right) || !std::isfinite(map->top) ||
      !std::isfinite(map->bottom)) {
    i_LogSkip(file, "the calibration gives no usable box");
    return false;
  }
  map->image = std::move(image);
  m_maps.push_back(std::move(map));
  return true;
}

void CRMapView::Update(const MapDrawWindow_V* window, const GeoPoint_S* centre, int level)
{
  if (!window || !centre)
    return;
  m_window = window;
  m_centre = *centre;
  window->GetClientSize(&m_width, &m_height);
  if (!m_projection)
    return;
  m_projection->SetView(centre->m_lon, centre->m_lat, level, m_width, m_height);
  m_projection->PixelToGeo(0, 0, &m_viewLeft, &m_viewTop);
  m_projection->PixelToGeo(m_width, m_height, &m_viewRight, &m_viewBottom);
}

void CRMapView::Draw(MapDrawCanvas_V& canvas)
{
  for (const RasterMapEntry_S* map : m_sorted)
    DrawMap(canvas, *map);
}

void CRMapView::DrawMap(MapDrawCanvas_V& canvas, const RasterMapEntry_S& map)
{
  if (!m_window || !m_projection)
    return;
  if (!(map.left < m_viewRight && map.right > m_viewLeft && map.top > m_viewBottom && map.bottom < m_viewTop))
    return;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  m_projection->GeoToPixel(map.left, map.top, &x0, &y0);
  m_projection->GeoToPixel(map.right, map.bottom, &x1, &y1);
  // 64 bits: the projection may give pixels far outside the window.
  const long long w = (long long)x1 - x0;
  const long long h = (long long)y1 - y0;
  if (w < kMinDrawPixels && h < kMinDrawPixels)
    return;
  if (w / map.width > kMaxMagnification || h / map.height > kMaxMagnification)
    return;
  if (w < INT32_MIN || w > INT32_MAX || h < INT32_MIN || h > INT32_MAX)
    return;
  canvas.StretchImage(*map.image, x0, y0, int(w), int(h));
}
