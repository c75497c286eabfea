// MediaPlayerPage.cpp: page texts, page files and the command channel of the media
// player (MediaPlayerPage.h).  Headless photo layer.
#include "app/photos/MediaPlayerPage.h"

#include <initializer_list>
#include <string_view>

#include "app/photos/CMediaFile.h"
#include "base/doDI/CStdioFileEx.h"
#include "platform/MhtArchive.h"

namespace
{

void i_Lines(zqStrW_C& page, std::initializer_list<const char*> lines)
{
  // Each entry goes in converted from UTF-8 and followed by a line feed, which gives the pages one
  // line per entry.
  for (const char* line : lines) {
    page.AppendStr(zqStrW_C::FromUtf8(line));
    page.AppendChar(u'\n');
  }
}

// The page's frame up to the opening body tag; the player fills the whole page.
void i_Head(zqStrW_C& page)
{
  i_Lines(page, {"<html>", "<head>", "<style type='text/css'>", "html, body {", "overflow: hidden;", "margin: 0;",
                 "padding: 0;", "width: 100%;", "height: 100%;", "background: black;", "}", "</style>", "</head>",
                 "<body>"});
}

// Both settings go into all three pages: the video is scaled to fit its box keeping its
// proportions, and the context menu is suppressed.
const char* const kPlayerSettings[] = {"Player.style.objectFit = 'contain';",
                                       "Player.oncontextmenu = function() { return false; };"};

// The text for a single-quoted HTML attribute value.
std::string i_AttributeText(std::string_view text)
{
  // Escapes all five characters that could end or alter a single-quoted attribute; only the
  // QuickTime page's src uses it.
  std::string out;
  for (char c : text) {
    switch (c) {
    case '&': out += "&amp;"; break;
    case '<': out += "&lt;"; break;
    case '>': out += "&gt;"; break;
    case '"': out += "&quot;"; break;
    case '\'': out += "&#39;"; break;
    default: out += c; break;
    }
  }
  return out;
}

// The text for a single-quoted script literal.
zqStrW_C i_ScriptText(const std::string& text)
{
  // Used for the two values put into single-quoted script literals, the MIME type and the file
  // address.
  zqStrW_C s = zqStrW_C::FromUtf8(text);
  s.EscapeForScript();
  return s;
}

bool i_SameText(const zqStrW_C& text, const char16_t* word)
{
  // Exact, case-sensitive comparison; "CMD" is not "cmd".
  return text.View() == std::u16string_view(word);
}

} // namespace

const char* MediaMimeType(const zqStrW_C& ext)
{
  static const struct {
    const char* ext;
    const char* type;
  } kTypes[] = {{"asf", "video/x-ms-asf"}, {"wm", "video/x-ms-asf"},   {"wmv", "video/x-ms-asf"},
                {"wma", "video/x-ms-asf"}, {"dvr-ms", "video/x-ms-asf"}, {"avi", "video/x-msvideo"},
                {"wav", "audio/wav"},      {"mpg", "video/mpeg"},      {"mpge", "video/mpeg"},
                {"mlv", "video/mpeg"},     {"mp2", "audio/mpeg"},      {"mpa", "audio/mpeg"},
                {"mid", "audio/midi"},     {"midi", "audio/midi"},     {"rmi", "audio/midi"},
                {"aif", "audio/x-aiff"},   {"mp4", "video/mp4"},       {"mov", "video/quicktime"}};
  // Only ASCII letters are lowered, so "WMV" becomes "wmv" and maps to "video/x-ms-asf"; other
  // bytes are compared unchanged.
  std::string lower = ext.ToUtf8();
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z')
      c = char(c + 32);
  for (const auto& t : kTypes)
    if (lower == t.ext)
      return t.type;
  // An unknown extension gives "", which makes the reporting page omit the source type.
  return "";
}

std::string MediaFileUri(const zqStrW_C& path)
{
  std::string utf8 = path.ToUtf8();
  for (char& c : utf8)
    if (c == '\\')
      c = '/';
  if (utf8.empty() || utf8[0] != '/')
    utf8.insert(utf8.begin(), '/');
  return "file://" + ZvMht::PercentEncode(utf8, "/");
}

zqStrW_C BuildEmptyMediaPage()
{
  zqStrW_C page;
  i_Head(page);
  // The empty page's player has no source and no channel, so it sends no messages.
  i_Lines(page, {"<video ID='Player' width=100% height=100% controls></video>", "<script>"});
  i_Lines(page, {kPlayerSettings[0], kPlayerSettings[1], "</script>", "</body>", "</html>"});
  return page;
}

// The player loads the file paused at its start, reports its size and duration when it
// has the file's metadata (again if the duration or the picture's size is learnt or
// changes later: GStreamer may know an ASF file's duration, or a loaded picture's size,
// only after that), then its play, pause and stop changes.
zqStrW_C BuildReportingMediaPage(const std::string& uri, const char* mimeType)
{
  zqStrW_C page;
  i_Head(page);
  i_Lines(page, {"<video ID='Player' width=100% height=100% controls preload='auto'></video>", "<script>"});
  // The availability test makes InvokeCmd do nothing where the message handler is absent, instead
  // of throwing.
  const std::string handler = std::string("window.webkit.messageHandlers.") + kMediaChannelName;
  const std::string test = "if (window.webkit && window.webkit.messageHandlers && " + handler + ")";
  // The message is "cmd#name#arg", the form ParseMediaChannel splits at '#'; updateMediaInfo
  // passes "size#duration" as its argument, giving four fields.
  const std::string post = handler + ".postMessage('cmd#'+cmdName+'#'+cmdArg);";
  i_Lines(page, {"function InvokeCmd(cmdName, cmdArg) {", test.c_str(), post.c_str(), "}"});
  // Rounds to whole seconds: 3725.4 gives h=1, m=2, s=5, shown "01:02:05"; under an hour only
  // "mm:ss"; NaN, infinite or negative durations give "".
  i_Lines(page, {"function DurationText(seconds) {", "if (!isFinite(seconds) || seconds < 0)", "return '';",
                 "var s = Math.round(seconds);", "var h = Math.floor(s / 3600);",
                 "var m = Math.floor(s / 60) % 60;", "s = s % 60;",
                 "function Two(n) { return (n < 10 ? '0' : '') + n; }",
                 "return (h > 0 ? Two(h) + ':' : '') + Two(m) + ':' + Two(s);", "}"});
  // The size stays empty when either dimension is 0, as for sound files; the message then holds
  // "##", which splits into three fields, and ParseMediaChannel ignores it.
  i_Lines(page, {"function ntUpdateMediaInfo() {", "var cmdName = 'updateMediaInfo';", "var mediaSize = '';",
                 "var duration = '';", "if (Player.currentSrc) {", "var Height = Player.videoHeight;",
                 "var Width =  Player.videoWidth;", "if (Height != 0 && Width != 0)",
                 "mediaSize = Width + ' x ' + Height;", "duration = DurationText(Player.duration);", "}",
                 "InvokeCmd(cmdName, mediaSize+'#'+duration);", "}"});
  // Full screen is the program's own window: the page only says whether a file is
  // loaded and where it stands ("seconds;1" while playing, "seconds;0" paused), and
  // holds it while the full-screen window plays.
  i_Lines(page, {"function SetFullScreen() {", "if (Player.currentSrc && Player.readyState > 0 && !Player.ended) {",
                 "var playing = !Player.paused;", "Player.pause();",
                 "return Player.currentTime + ';' + (playing ? 1 : 0);", "}", "return '';", "}"});
  // The first report waits for the metadata; durationchange and resize report only after it, so
  // later corrections are sent without an early half-known report. A pause at the end is not sent,
  // since ended sends the stop.
  i_Lines(page, {"firstTimePlay = true;",
                 "Player.addEventListener('loadedmetadata', function() {",
                 "if (firstTimePlay) {", "firstTimePlay = false;", "ntUpdateMediaInfo();", "}", "});",
                 "Player.addEventListener('durationchange', function() {",
                 "if (!firstTimePlay) ntUpdateMediaInfo();", "});",
                 "Player.addEventListener('resize', function() {",
                 "if (!firstTimePlay) ntUpdateMediaInfo();", "});",
                 "Player.addEventListener('play', function() { InvokeCmd('ntPlayEvent', ''); });",
                 "Player.addEventListener('pause', function() {",
                 "if (!Player.ended) InvokeCmd('ntPauseEvent', '');", "});",
                 "Player.addEventListener('ended', function() { InvokeCmd('ntStopEvent', ''); });",
                 kPlayerSettings[0], kPlayerSettings[1]});
  i_Lines(page, {"var source = document.createElement('source');"});
  // An empty MIME type writes no type line, leaving the browser to guess.
  if (*mimeType) {
    page.AppendStr(zqStrW_C::FromUtf8("source.type = '"));
    page.AppendStr(i_ScriptText(mimeType));
    page.AppendStr(zqStrW_C::FromUtf8("';\n"));
  }
  page.AppendStr(zqStrW_C::FromUtf8("source.src = '"));
  page.AppendStr(i_ScriptText(uri));
  page.AppendStr(zqStrW_C::FromUtf8("';\n"));
  // The source is attached after the listeners are registered, so the events of this load reach
  // them.
  i_Lines(page, {"Player.appendChild(source);", "</script>", "</body>", "</html>"});
  return page;
}

// QuickTime kinds play without reporting anything.
zqStrW_C BuildQuickTimeMediaPage(const std::string& uri)
{
  zqStrW_C page;
  i_Head(page);
  // The address goes straight into the src attribute, escaped for attributes, and the page has no
  // channel script.
  const std::string video = "<video ID='Player' width=100% height=100% controls preload='auto' src='" +
                            i_AttributeText(uri) + "'></video>";
  i_Lines(page, {video.c_str(), "<script>", kPlayerSettings[0], kPlayerSettings[1], "</script>", "</body>",
                 "</html>"});
  return page;
}

MediaCommand_S ParseMediaChannel(const zqStrW_C& text)
{
  MediaCommand_S cmd;
  char16_t** fields = nullptr;
  // Unknown names and a wrong field count for updateMediaInfo leave the result at kNone.
  const int32_t count = text.Tokenize(u"#", &fields);
  if (count >= 2 && i_SameText(zqStrW_C(fields[0]), u"cmd")) {
    const zqStrW_C name(fields[1]);
    if (i_SameText(name, u"updateMediaInfo")) {
      if (count == 4) {
        cmd.m_kind = MediaCommand_S::kMediaInfo;
        cmd.m_size = fields[2];
        cmd.m_duration = fields[3];
      }
    } else if (i_SameText(name, u"ntPlayEvent")) {
      cmd.m_kind = MediaCommand_S::kPlay;
    } else if (i_SameText(name, u"ntStopEvent")) {
      cmd.m_kind = MediaCommand_S::kStop;
    } else if (i_SameText(name, u"ntPauseEvent")) {
      cmd.m_kind = MediaCommand_S::kPause;
    }
  }
  // Tokens are freed on every path, also when nothing matched.
  zqStrW_C::FreeTokens(&fields);
  return cmd;
}

zqStrW_C MediaPlayerPages_C::NextPageName(MediaPageKind kind)
{
  static const char16_t* const kNames[] = {u"mediaPlayerInit%d.htm", u"MediaPlayerTemp%d.htm",
                                           u"QuickTimePlayerTemp%d.htm"};
  // The counter array is indexed by the kind's value, so only the three defined kinds may be
  // passed; e.g. six media pages are named MediaPlayerTemp0 to 4 and then 0 again.
  int32_t& counter = m_counters[static_cast<int>(kind)];
  zqStrW_C name;
  name.Format(kNames[static_cast<int>(kind)], counter);
  if (++counter > 4)
    counter = 0;
  return name;
}

// The empty page replaces the last file: showing that file again must load it again.
bool MediaPlayerPages_C::WriteEmptyPage(const zqStrW_C& folder, std::string& pagePath)
{
  m_lastPath.Empty();
  return i_Write(MediaPageKind::kEmpty, BuildEmptyMediaPage(), folder, pagePath);
}

bool MediaPlayerPages_C::WriteMediaPage(const CMediaFile& media, const zqStrW_C& folder, std::string& pagePath,
                                        bool& written)
{
  written = false;
  // The same file again returns true without setting pagePath, so the caller keeps the page it
  // already shows.
  if (media.GetPath() == m_lastPath)
    return true;
  m_lastPath = media.GetPath();
  written = true;
  const std::string uri = MediaFileUri(media.GetPath());
  // QuickTime kinds get no MIME type and no reporting channel.
  if (media.IsQuickTimeKind())
    return i_Write(MediaPageKind::kQuickTime, BuildQuickTimeMediaPage(uri), folder, pagePath);
  return i_Write(MediaPageKind::kMedia, BuildReportingMediaPage(uri, MediaMimeType(media.GetExtension())), folder,
                 pagePath);
}

bool MediaPlayerPages_C::i_Write(MediaPageKind kind, const zqStrW_C& text, const zqStrW_C& folder,
                                 std::string& pagePath)
{
  std::string dir = folder.ToUtf8();
  // An empty folder adds no slash, leaving a bare file name.
  if (!dir.empty() && dir.back() != '/')
    dir += '/';
  // The counter moves on before the write, so a failed write still uses up a name.
  pagePath = dir + NextPageName(kind).ToUtf8();
  CStdioFileEx file;
  const zqStrW_C path = zqStrW_C::FromUtf8(pagePath);
  if (!file.Open(path.GetText(), CStdioFileEx::modeCreate | CStdioFileEx::modeWrite |
                                     CStdioFileEx::modeWriteUnicode))
    return false;
  // The file is closed whether or not writing succeeded; the result is the write's.
  const bool ok = file.WriteString(text.GetText());
  file.Close();
  return ok;
}
