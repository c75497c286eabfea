// DestText.h: the text rules of destinations: splitting a tag text into words, the
// Latin-1 check of names and briefs, taking one parenthesised group of a route text, and
// the case-blind comparison of tag and category names.
// Headless logger layer; used by the destination manager, the destination dialog and the
// tag selector. Pure functions on text: no project is needed.
#pragma once

#include <string_view>
#include <vector>

#include "base/zqSys/zqStrW_C.h"

// Appends the words of text to out, in order. Words are separated by blanks and tabs; a
// word that starts with '"' runs to the next '"' (which is dropped) or, without one, to
// the end of the text. Empty words ("") are not appended.
void SplitTextToList(const zqStrW_C& text, std::vector<zqStrW_C>& out);

// True when every unit of text is 255 or below; the empty text passes.
bool IsLatin1Text(const zqStrW_C& text);

// When text begins with '(', removes the group up to the ')' that balances it from the
// front of text and returns what lay between the two (nested groups copied whole); a group
// left open runs to the end of text. Otherwise returns "" and leaves text alone.
// text is a view that the call moves forward, so a route text is read in one pass.
zqStrW_C TakeParenGroup(std::u16string_view& text);

// The two texts are equal when case is ignored (Unicode simple case folding).
bool DestTextEqualNoCase(const zqStrW_C& a, const zqStrW_C& b);
