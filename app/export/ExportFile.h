// ExportFile.h: saving an export writer's whole text in one step. Headless export layer;
// the KML, GPX, NMEA and CSV writers call it from their SaveToFile.
// The text goes to a side file beside the target, which is synced and renamed over the
// target only when complete: a failed export never leaves a cut-off file in place of the
// user's old one.
#pragma once

class TextBuf_C;

// Writes the text as UTF-8 to path, with the mark EF BB BF for encoding 2 (kTextEncUtf8Bom)
// and without it for encoding 1 (kTextEncUtf8); unpaired surrogates become U+FFFD. An
// existing target keeps its permission bits. False, with the target untouched, for a null
// or empty path, another encoding, an empty text, a target that is a folder, or when the
// side file cannot be written, synced or renamed.
bool ExportSaveText(const TextBuf_C& text, const char16_t* path, int encoding);
