// CRMapView.h: the user's installed raster maps (images with a calibration file in the
// folder "RasterMap" of the per-user data root), drawn under the area map's objects.
// Headless map layer: one process-wide instance loads every map once, at its first use,
// and keeps them for the whole run; each paint draws the maps whose box meets the view,
// coarsest first, stretched into their box, skipping any too small or magnified more
// than 30 times.  A file that cannot be used is skipped with one line in debug.log.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/map/CMapDraw.h"
#include "app/map/CalibPointList_C.h"
#include "app/map/MapDrawProjection_V.h"
#include "app/map/RasterImage_V.h"

struct MapFileCalib_S;

// One loaded map.  The box is what the calibration gives for the image's corners; the
// image is drawn unrotated into it.
struct RasterMapEntry_S {
  std::unique_ptr<CalibPointList_C> calibration;
  std::unique_ptr<RasterImage_V> image;
  int width = 0; // image size in pixels, at least 1
  int height = 0;
  double left = 0.0;   // longitude of pixel (0, 0)
  double right = 0.0;  // longitude of pixel (width, height)
  double top = 0.0;    // latitude of pixel (0, 0)
  double bottom = 0.0; // latitude of pixel (width, height)
};

// What start-up installs before the first paint: a maker of private zoom projections
// and the image decoder.  Without a decoder no map loads; without a projection nothing
// is drawn.
using RasterMapProjectionFn = std::unique_ptr<MapDrawProjection_V> (*)();
extern RasterMapProjectionFn RasterMapProjectionHook;
extern const RasterImageLoader_V* RasterMapImageLoaderHook;

// The folder the maps are read from: "RasterMap" in the per-user data root.
std::filesystem::path GetRasterMapFolder();

class CRMapView final : public CMapDraw
{
public:
  // The process-wide instance; the first call loads the maps of GetRasterMapFolder()
  // with the installed hooks.
  static CRMapView* GetInstance();

  // Loads every "*.gmi" and then every "*.map" file of folder (not its subfolders).
  // projection may be null (nothing is drawn); loader may be null (no map loads).
  CRMapView(std::unique_ptr<MapDrawProjection_V> projection, const RasterImageLoader_V* loader,
            const std::filesystem::path& folder);
  CRMapView(const CRMapView&) = delete;
  CRMapView& operator=(const CRMapView&) = delete;

  void Update(const MapDrawWindow_V* window, const GeoPoint_S* centre, int level) override;
  void Draw(MapDrawCanvas_V& canvas) override;

  int GetMapCount() const { return static_cast<int>(m_sorted.size()); }
  // The maps in drawing order, coarsest (most degrees per pixel) first.
  const RasterMapEntry_S& GetSortedMap(int i) const { return *m_sorted[static_cast<size_t>(i)]; }

  // True when the file's map was added.
  bool LoadGmiFile(const std::filesystem::path& folder, const std::filesystem::path& file);
  bool LoadOziMapFile(const std::filesystem::path& folder, const std::filesystem::path& file);

private:
  void LoadFolder(const std::filesystem::path& folder);
  bool i_AddMap(const std::filesystem::path& file, const MapFileCalib_S& calib,
                std::unique_ptr<RasterImage_V> image);
  void DrawMap(MapDrawCanvas_V& canvas, const RasterMapEntry_S& map);

  std::vector<std::unique_ptr<RasterMapEntry_S>> m_maps; // in load order
  std::vector<const RasterMapEntry_S*> m_sorted;
  std::unique_ptr<MapDrawProjection_V> m_projection;
  const RasterImageLoader_V* m_loader = nullptr;
  const MapDrawWindow_V* m_window = nullptr; // null until the first update
  int m_width = 0;                           // client size of that window
  int m_height = 0;
  double m_viewLeft = 0.0, m_viewRight = 0.0, m_viewTop = 0.0, m_viewBottom = 0.0;
  GeoPoint_S m_centre;
};
