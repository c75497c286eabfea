// MediaPlayerPage.h: the small HTML pages the media list's player shows (an empty
// player, a reporting player, a QuickTime-kind player), their numbered file names, the
// file address of a media file and the "cmd#name#arg" channel the reporting page talks
// back on.  Headless photo layer; the player window writes a page, loads it and hands
// every message of the page to ParseMediaChannel.
// The media path enters a page only as a percent-encoded file address, so no file name
// can end a script literal or an attribute.
#pragma once

#include <cstdint>
#include <string>

#include "base/zqSys/zqStrW_C.h"

class CMediaFile;

// The script message handler the reporting page posts to
// ("window.webkit.messageHandlers.<name>.postMessage").
inline constexpr const char* kMediaChannelName = "zvMediaCmd";

enum class MediaPageKind : int { kEmpty = 0, kMedia = 1, kQuickTime = 2 };

// "file://" + the absolute path (backslashes read as slashes) with every byte but
// A-Z a-z 0-9 - . _ ~ / percent-encoded.
std::string MediaFileUri(const zqStrW_C& path);

// The type the browser's player is told for a media extension (letter case ignored),
// as the browser does not know the Windows Media types by their own names: "" for a
// playlist or a kind it is left to guess.
const char* MediaMimeType(const zqStrW_C& ext);

// The page texts, one line per entry, each ending in a line feed.  mimeType "" gives
// the file without a type.
zqStrW_C BuildEmptyMediaPage();
zqStrW_C BuildReportingMediaPage(const std::string& uri, const char* mimeType);
zqStrW_C BuildQuickTimeMediaPage(const std::string& uri);

// What one channel text asks for.
struct MediaCommand_S {
  enum Kind : int { kNone = 0, kMediaInfo, kPlay, kPause, kStop };
  Kind m_kind = kNone;
  zqStrW_C m_size;      // "320 x 240" (kMediaInfo)
  zqStrW_C m_duration;  // "00:03" (kMediaInfo)
};

// Splits text at '#' (runs give no empty fields); a command only when the first field
// is "cmd".  "updateMediaInfo" needs exactly four fields: with an empty size or
// duration there are fewer and nothing is shown.
MediaCommand_S ParseMediaChannel(const zqStrW_C& text);

// The numbered pages of one run: one counter per kind, each cycling 0..4, and the
// path of the last media file shown.
class MediaPlayerPages_C
{
public:
  // "mediaPlayerInit%d.htm", "MediaPlayerTemp%d.htm", "QuickTimePlayerTemp%d.htm"
  // with the kind's counter, which then moves on (4 is followed by 0).
  zqStrW_C NextPageName(MediaPageKind kind);

  // Both write the page into folder (UTF-16LE with mark) and set pagePath (UTF-8) also
  // when writing failed; false when the file could not be written.
  // The empty page forgets the last file shown.
  bool WriteEmptyPage(const zqStrW_C& folder, std::string& pagePath);
  // For a file other than the last one shown: writes its page (QuickTime kinds get
  // theirs), remembers its path and sets written; the same file again writes nothing.
  bool WriteMediaPage(const CMediaFile& media, const zqStrW_C& folder, std::string& pagePath, bool& written);

  const zqStrW_C& GetLastPath() const { return m_lastPath; }

private:
  bool i_Write(MediaPageKind kind, const zqStrW_C& text, const zqStrW_C& folder, std::string& pagePath);

  int32_t m_counters[3] = {0, 0, 0};
  zqStrW_C m_lastPath;
};
