// TrackCheck.h: the invariant checker of the track model: walks a line's point chain, its
// segment list and its line-link chain and compares every cached count, length and box
// with one recomputed from the points. Project database layer (track model); the tests
// run it after every edit, and a debugging session can call it on a suspect track.
#pragma once

#include <string>

class qorvLine_C;

// True when every invariant holds; otherwise false with the first broken one in why.
// Checked: the chain runs from f1stWPID along fNextID to fLstWPID with fParentID = the
// line; the segments hold the chain in order, share their joints, hold at most 512
// points and link their points (a joint to the later segment); cached lengths equal the
// sums of the point distances; valid boxes equal the boxes of the points; the line links
// run from fStartID to fEndID in the order of the points, every link of the line on it.
bool CheckTrackInvariants(qorvLine_C* line, std::string& why);
