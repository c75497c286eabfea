// TrackCheck.h: the invariant checker of the track model: walks a line's point chain, its
// segment list and its line-link chain and compares every cached count, length and box
// with one recomputed from the points; and a text rendering of a track's in-memory state.
// Project database layer (track model); the tests run them after every edit, and a
// debugging session can call them on a suspect track.
#pragma once

#include <string>

class PrjDB_C;
class qorvLine_C;

// True when every invariant holds; otherwise false with the first broken one in why.
// Checked: the chain runs from f1stWPID along fNextID to fLstWPID with fParentID = the
// line; the segments hold the chain in order, share their joints, hold at most 512
// points and link their points (a joint to the later segment); cached lengths equal the
// sums of the point distances; valid boxes equal the boxes of the points; the line links
// run from fStartID to fEndID in the order of the points, every link of the line on it.
bool CheckTrackInvariants(qorvLine_C* line, std::string& why);

// The line's in-memory state as text: its point ids, first and last, each point's
// detail level and segment, and every segment's count, end points, length, boxes and
// flags (doubles bit for bit). Tracks built by different paths that must agree give the
// same text. Empty without a line or open database.
std::string DescribeTrackState(qorvLine_C* line);

// The whole project's track model as text: DescribeTrackState of every line, the root
// segment's child count and box flag, and each type's id counters and free-chain head
// (which decide the next ids). Two projects built by paths that must agree give the same
// text.
std::string DescribeTracksModelState(PrjDB_C& prj);
