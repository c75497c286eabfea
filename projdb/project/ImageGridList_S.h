// ImageGridList_S.h: the deferred list of a project's image grids (one subfolder of
// tiles per raster-map image): grids added in the working copy stay there until the
// project is saved, which copies them into the saved folder.
// Project layer; the project manager owns one list, the raster-map code (map views)
// reserves grid folders with ImageGridList_Add and finds them with ImageGridList_GetPath.
// Entries are never removed while a project is open; the list is reloaded on every open.
#pragma once

#include <cstdint>
#include <vector>

#include "base/zqSys/zqStrW_C.h"

struct ImageGridNode_S {
  zqStrW_C name;     // the subfolder's name
  zqStrW_C title;    // the name without extension
  int32_t state = 0; // 0 in the saved folder, 1 added in the working copy and not saved
};

struct ImageGridList_S {
  zqStrW_C savedFolder;               // {saved project}/imagegrid/ (with a trailing slash)
  zqStrW_C workingFolder;             // {working copy}/imagegrid (without)
  bool folderMode = true;             // every entry names a subfolder
  bool modified = false;              // set by an addition, cleared by a save
  std::vector<ImageGridNode_S> nodes; // head first
};

// Empties the list and adds one state-0 entry per subfolder of the saved folder, each at
// the head (so the list runs in reverse path order).
void ImageGridList_Load(ImageGridList_S& list);
// Reserves a grid folder for the image: its title, or the title followed by 1, 2 ...
// 1000 while an entry's title or name equals it (letter case ignored). Creates
// {working folder}/{title} and returns the title; "" when no name is free or the image
// name cannot be a folder name.
zqStrW_C ImageGridList_Add(ImageGridList_S& list, const char16_t* imageFilePath);
// The grid folder of the first entry whose title or name equals name (letter case
// ignored): under the saved folder (state 0) or the working folder (state 1); "" when
// none.
zqStrW_C ImageGridList_GetPath(const ImageGridList_S& list, const char16_t* name);
// When modified: copies every state-1 grid from the working folder into the saved folder
// and marks it saved. False when a copy failed (the list then stays modified, the grids
// copied so far are marked saved).
bool ImageGridList_Save(ImageGridList_S& list);
// Copies every grid (saved or working) to {targetFolder}/{name}; false on the first
// failure.
bool ImageGridList_CopyTo(const ImageGridList_S& list, const char16_t* targetFolder);
