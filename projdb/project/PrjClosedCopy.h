// PrjClosedCopy.h: the working database of the project closed last, kept for its next
// open. A close whose working database still equals the saved one (nothing changed since
// the open or the last save) moves that file aside instead of deleting it; the next open
// of the same project moves it back instead of copying the saved file, as long as the
// saved file is still the version it equals. A project opened again after each download
// then costs what the download brings, not a copy of all the project holds. One file at a
// time, in the data root. Project layer.
#pragma once

#include "base/zqSys/zqStrW_C.h"
#include "projdb/project/PrjIntegrity.h"

// Moves workDb into folder as the kept copy of savedDb, whose version it equals (savedStamp,
// noted when the two were last made equal); any copy kept before goes. False when it could
// not be kept (workDb may then be gone or still in place: the caller deletes its folder).
bool PrjKeepClosedCopy(const zqStrW_C& folder, const zqStrW_C& workDb, const zqStrW_C& savedDb,
                       const PrjFileStamp_S& savedStamp);

// Moves the kept copy to targetDb when it is one of savedDb and savedDb is still the version
// savedStamp; false otherwise (the caller copies the saved file). A copy that is not the
// file kept (another program's close replaced it meanwhile) is left at targetDb, where the
// caller's copy replaces it.
bool PrjTakeClosedCopy(const zqStrW_C& folder, const zqStrW_C& savedDb, const PrjFileStamp_S& savedStamp,
                       const zqStrW_C& targetDb);

// Drops the kept copy, whichever project it is of (a project is being deleted: it may be
// that one's).
void PrjDropClosedCopy(const zqStrW_C& folder);
