// prjCmdObj_C.h: the project command object: the named commands that create, open,
// save and export projects, export tracks, and end the program.
// Headless shell layer; its bodies are called by the File menu, dialogs and start-up,
// its entries by journal replay.  Each body journals itself (start-up's new project
// excepted), hands the work to the project document and reports "true" or "false".
#pragma once

#include <cstdint>
#include <vector>

#include "app/shell/cmdObj_V.h"

class CPhoto;
class qorvLine_C;

class prjCmdObj_C : public cmdObj_V
{
public:
  static prjCmdObj_C* GetInstance();
  void RegisterCmds() override;

  // Creates and opens an empty project.  journal false: start-up's "New Project",
  // which leaves no journal line; a new project made by the user is journalled, so
  // that a replay works on the same project.
  CmdResult_S* NewProject(const char16_t* name, bool journal = true);
  // Imports the project file into the workspace and opens it.
  CmdResult_S* OpenProject(const char16_t* projectFile);
  CmdResult_S* SaveProject();
  CmdResult_S* SaveProjectAs(const char16_t* name);
  // Packs project name into the file; the open project takes the file's name.
  CmdResult_S* ExportProject(const char16_t* exportFile, const char16_t* name);
  // Writes the lines as ext "gpx", "nmea", "kml" (with kml: a waypoint folder too)
  // or "csv" (times at the display zone); any other ext, an empty list or a writer
  // failure shows "Failed to export track(s)!" and reports false.
  CmdResult_S* ExportTrack(const char16_t* ext, const char16_t* exportFile,
                           const std::vector<qorvLine_C*>& lines, bool kml);
  // Writes the HTML map page of the lines and photos: ext "htm" (also "html", any
  // letter case) the page at exportFile with its files folder "<filePrefix>.files" in
  // htmlUrl (both taken from exportFile when empty), ext "mht" one MHT file at
  // exportFile. photoSize is the photo copies' longer edge (below 1 refused); mapKey
  // is empty or "&key=" and a key. Any other ext writes nothing and reports false.
  CmdResult_S* ExportHtml(const char16_t* ext, const char16_t* exportFile, const char16_t* htmlUrl,
                          const char16_t* filePrefix, const std::vector<qorvLine_C*>& lines,
                          const std::vector<CPhoto*>& photos, int32_t photoSize, const char16_t* mapKey);
  // The import without a journal line (openProject's first half): the project's name,
  // empty when the import failed.
  zqStrW_C ImportProjectFile(const char16_t* projectFile);

  // Journals "exitProg", runs the program's exit work (ShellApp_C::DoExitInstance)
  // and returns its exit code; the result block holds status 1 and "return" = the code.
  int32_t ExitProg();
  CmdResult_S* GetExitResult();

private:
  prjCmdObj_C() = default;
  bool m_bRegistered = false;
};
