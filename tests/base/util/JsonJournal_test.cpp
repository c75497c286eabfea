// JsonJournal_test.cpp: the journal's text form end to end. Every argument shape the
// command bodies journal is written by ToText exactly as stored in the journal, parsed
// back to the same text, and read by a real python3 (json.loads, strict=False) to the
// same values. Random trees check that reading back what ToText wrote is a fixed point.
#include "base/util/JsonReader_C.h"
#include "base/util/JsonValue_C.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "tests/support/ZvTest.h"

// posix_spawnp below passes this environment to python3.
extern char** environ;

namespace
{

// ---- Canonical form, the same as the python side computes ---------------------------

std::string HexUnits(std::u16string_view s)
{
  // Each UTF-16 unit becomes four lowercase hex digits, high nibble first, the same as python's
  // utf-16-be hex. For example, é (0x00e9) gives "00e9".
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (char16_t c : s)
    for (int shift = 12; shift >= 0; shift -= 4)
      out += digits[(c >> shift) & 15];
  return out;
}

// Numbers compare by value: an integral double equals the integer of the same value.
void Canon(const JsonValue_C& v, std::string& out)
{
  // Writes a type-tagged text that python's canon writes too. Literals are T, F or N by
  // GetLiteral's index into "TFN". Strings are "s" plus hex units. Object members follow
  // GetMembers' order, while python sorts keys by UTF-16 unit, so the two agree only if that order
  // is sorted the same way.
  switch (v.GetType()) {
  case kJsonLiteral:
    out += "TFN"[v.GetLiteral()];
    return;
  case kJsonInteger:
    out += "i" + std::to_string(v.GetInt64(0));
    return;
  case kJsonDouble: {
    double d = v.GetDouble(0);
    // A finite integral double is written like an integer, so 3.0 and 3 compare equal.
    if (std::isfinite(d) && d == std::trunc(d)) {
      char buf[400];
      // Fixed format with no decimals prints every digit, as python's '%d' % int(v) does, for
      // example 1e20 as 100000000000000000000. The largest doubles have 309 digits, under 400.
      // -0.0 becomes 0.0 so that it prints "0", as python's int gives.
      auto r = std::to_chars(buf, buf + sizeof buf, d == 0 ? 0.0 : d, std::chars_format::fixed, 0);
      out += "i" + std::string(buf, r.ptr);
    } else {
      // Other doubles compare by bit pattern. The 64-bit integer printed as 16 hex digits reads
      // the same as python's struct.pack('>d').hex().
      uint64_t bits;
      std::memcpy(&bits, &d, sizeof bits);
      char buf[17];
      std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(bits));
      out += std::string("d") + buf;
    }
    return;
  }
  case kJsonString:
    out += "s" + HexUnits(v.GetStr());
    return;
  case kJsonArray: {
    out += '[';
    bool first = true;
    for (const auto& e : *v.GetArray()) {
      if (!first)
        out += ',';
      first = false;
      Canon(*e, out);
    }
    out += ']';
    return;
  }
  case kJsonObject: {
    out += '{';
    bool first = true;
    for (const auto& [k, m] : *v.GetMembers()) {
      if (!first)
        out += ',';
      first = false;
      out += "s" + HexUnits(k) + ":";
      Canon(*m, out);
    }
    out += '}';
    return;
  }
  // An unset value is written as U, which python never produces. Such texts are kept away from the
  // python tests.
  default:
    out += 'U';
    return;
  }
}

std::string Canon(const JsonValue_C& v)
{
  std::string out;
  Canon(v, out);
  return out;
}

// The oracle reads each file as UTF-16LE with surrogatepass, so lone surrogates survive.
// strict=False lets control characters stand in strings. It writes each result to the path plus
// ".out", or "ERROR …". Booleans are tested before int because python's bool is an int.
const char* kPythonOracle = R"PY(
import json, math, struct, sys
def units(s):
    return s.encode('utf-16-be', 'surrogatepass').hex()
def canon(v):
    if v is True: return 'T'
    if v is False: return 'F'
    if v is None: return 'N'
    if isinstance(v, int): return 'i%d' % v
    if isinstance(v, float):
        if math.isfinite(v) and v == int(v): return 'i%d' % int(v)
        return 'd' + struct.pack('>d', v).hex()
    if isinstance(v, str): return 's' + units(v)
    if isinstance(v, list): return '[' + ','.join(canon(e) for e in v) + ']'
    keys = sorted(v, key=lambda k: k.encode('utf-16-be', 'surrogatepass'))
    return '{' + ','.join('s%s:%s' % (units(k), canon(v[k])) for k in keys) + '}'
for path in sys.argv[1:]:
    text = open(path, 'rb').read().decode('utf-16-le', 'surrogatepass')
    try:
        out = canon(json.loads(text, strict=False))
    except Exception as e:
        out = 'ERROR ' + repr(e)
    open(path + '.out', 'w').write(out)
)PY";

// Runs python3 on the oracle script with one UTF-16LE file per text; returns what it
// made of each text (its canonical form, or "ERROR ...").
std::vector<std::string> PythonCanon(const std::vector<std::u16string>& texts)
{
  zvtest::TempDir dir;
  zvtest::WriteFileBytes(dir / "oracle.py", kPythonOracle);
  std::vector<std::string> args = {"python3", (dir / "oracle.py").string()};
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // Little-endian: the low byte is written before the high byte of each unit.
    std::string bytes;
    for (char16_t c : texts[i]) {
      bytes += static_cast<char>(c & 0xFF);
      bytes += static_cast<char>(c >> 8);
    }
    std::string path = (dir / ("case" + std::to_string(i) + ".txt")).string();
    zvtest::WriteFileBytes(path, bytes);
    args.push_back(path);
  }
  // posix_spawnp wants non-const char pointers. These point into args, which lives until the
  // function returns.
  std::vector<char*> argv;
  for (auto& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid;
  // posix_spawnp searches PATH for python3.
  EXPECT_EQ(posix_spawnp(&pid, "python3", nullptr, nullptr, argv.data(), environ), 0);
  int status = 0;
  // The child must have exited before its .out files are read.
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::vector<std::string> out;
  // Starting at 2 skips "python3" and the script path, so out[i] belongs to texts[i].
  for (std::size_t i = 2; i < args.size(); ++i)
    out.push_back(zvtest::ReadFileBytes(args[i] + ".out"));
  return out;
}

// Units from 0x80 up become '?'. This gives readable failure messages and is a first coarse
// comparison before the exact one.
std::string Narrow(std::u16string_view s)
{
  std::string out;
  for (char16_t c : s)
    out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

// ---- The journal's argument shapes, as stored in the file ---------------------------

struct Shape {
  const char* command;
  std::u16string text;
  bool hasUnset; // unset members or no value: not JSON for other readers
};

const std::vector<Shape>& JournalShapes()
{
  // Tests below read entries 2, 14, 15 and 17 by index, so adding or moving entries before 17
  // breaks them. Each text uses ToText's spacing: " { ", " : ", " , ", arrays padded with two
  // spaces on each side, "  " inside empty containers, and keys in sorted order.
  static const std::vector<Shape> shapes = {
      {"saveProject", u"", true},
      {"gpsReconnect", uR"( {  } )", false},
      {"openProject", uR"( { "projectFileName" : "C:\\Users\\Anna\\Documents\\Trip \"Alps\" 2008.qjm" } )",
       false},
      {"saveProjectAs", u" { \"projectName\" : \"Tour de Suisse \u2013 \u00c9tape 3 \U0001F6B2\" } ", false},
      {"exportProject", uR"( { "exportFileName" : "/home/anna/Trip (copy).qjm" , "projectName" : "Trip" } )",
       false},
      {"exportTrack",
       uR"( { "exportFileName" : "/tmp/out.gpx" , "exportTrackIdList" :  [ 3 , 5 , 8 ]  , "ext" : "gpx" } )",
       false},
      {"exportTrack",
       uR"( { "exportFileName" : "/tmp/out.csv" , "exportTrackIdList" :  [  ]  , "ext" : "csv" } )", false},
      {"exportKMZ",
       uR"( { "exportPhotoList" :  [ "/p/a.jpg" , "/p/b c.JPG" ]  , "exportTrackIdList" :  [ 1 ]  , "kmzFile" : "/tmp/x.kmz" , "photoSize" : 800 } )",
       false},
      {"exportHtml",
       uR"( { "exportFileName" : "/w/page.htm" , "exportPhotoList" :  [  ]  , "exportTrackIdList" :  [ 11 , 12 ]  , "ext" : "htm" , "filePrefix" : "page" , "htmlURL" : "/w/" , "photoSize" : 640 } )",
       false},
      {"toolOptions",
       uR"( { "chinaGoogleMap" : "false" , "displayLanguage" : 1033 , "flickrAccount" : "" , "groupPhotoDistance" : 50 , "latlng" : "deg" , "maxPhotoDiffTime" : 120 , "photoTimeZone" : "(GMT+01:00) Amsterdam, Berlin" , "preloadDestFile" : "true" , "separateTrackInterval" : 0 , "unit" : "metric" } )",
       false},
      {"gpsConfigGPS",
       uR"( { "autoHotStart" : "false" , "autoScan" : "false" , "comPort" : "5" , "deviceName" : "Holux M-241" , "logFullMode" : "overwrite" , "logMode" : "Cycling" , "minDist" : "10" , "minTime" : "5" , "supportDeviceName" : "true" } )",
       false},
      {"gpsResetDevice", uR"( { "autoScan" : "true" } )", false},
      {"splitTrack", uR"( { "wayPointId" : 1234 } )", false},
      {"mergeTrack", uR"( { "trackIdList" :  [ 4 , 2 ]  } )", false},
      {"moveObject",
       uR"( { "coord" :  { "alt" : 431.5 , "lat" : 47.376887 , "lng" : 8.541694 }  , "objectId" : 12 , "objectType" : "waypoint" } )",
       false},
      {"moveObject",
       uR"( { "coord" :  { "alt" : -5000 , "lat" : -33.85678912345678 , "lng" : 151.2152967 }  , "objectId" : 3 , "objectType" : "placemark" } )",
       false},
      {"moveObject",
       uR"( { "coord" :  { "alt" : 1E-005 , "lat" : 0 , "lng" : -0.0001 }  , "objectId" : 7 } )", false},
      {"removeObject",
       uR"( { "objectAry" :  [  { "objectId" : 3 , "objectType" : "placemark" }  ,  { "objectId" : 7 , "objectType" : "track" }  ,  {  }  ]  } )",
       false},
      {"objectProperty",
       u" { \"objectId\" : 9 , \"objectInfo\" :  { \"description\" : \"Line 1\\r\\nLine \\\"2\\\"\tTab "
       u"<b>bold</b> C:\\\\dir\" , "
       u"\"iconName\" : \"cafe.png\" , \"name\" : \"Caf\u00e9 \U0001F600\" }  , \"objectType\" : "
       u"\"placemark\" } ",
       false},
      {"addPhotoFromFolder", uR"( { "folderName" : "/home/anna/Pictures/2008 Alps" } )", false},
      {"addPhotoFromFiles", u" { \"fileNameList\" :  [ \"/a/1.jpg\" , \"/a/2.jpg\" , \"/a/\u00e4.jpg\" ]  } ",
       false},
      {"removePhoto", uR"( { "photoName" : "/a/1.jpg" } )", false},
      {"attachPhoto", uR"( { "photoAry" :  [ "/a/1.jpg" ]  , "placemarkId" : 9 } )", false},
      {"detachPhoto", uR"( { "photoAry" :  [ "/a/1.jpg" , "/a/2.jpg" ]  } )", false},
      {"shiftPhotoTime",
       uR"( { "cameraName" : "Canon EOS 400D" , "shiftPhotoRule" : "byCamera" , "timePeriod" : "+:0:1:2:3" } )",
       false},
      {"result", uR"( { "return" : "true" } )", false},
      {"exitProg result", uR"( { "return" : 0 } )", false},
      // An argument object after an entry looked up a member it did not have.
      {"gpsResetDevice", uR"( { "autoScan" : "true" , "comPort" :  } )", true},
  };
  return shapes;
}

} // namespace

TEST(JsonJournal, EveryJournalShapeReadsBackToTheSameText)
{
  for (const Shape& s : JournalShapes()) {
    JsonReader_C reader;
    auto v = reader.ParseText(s.text);
    // Narrowed first, so a mismatch shows readable text, then compared unit for unit.
    EXPECT_EQ(Narrow(v->ToText(u"", true).View()), Narrow(s.text)) << s.command;
    EXPECT_EQ(std::u16string(v->ToText(u"", true).View()), s.text) << s.command;
    // The only complaints allowed are the ones empty arrays and unset members give.
    for (const JsonError_S& e : reader.GetErrors())
      EXPECT_EQ(e.m_code, kJsonErrNoValue) << s.command;
  }
}

TEST(JsonJournal, JournalLineSplitAtFirstParenthesisReplaysItsArguments)
{
  for (const Shape& s : JournalShapes()) {
    std::u16string line =
        std::u16string(s.command, s.command + std::strlen(s.command)) + u"(" + s.text + u");";
    // The first '(' ends the command name. Arguments such as "Trip (copy)" or "(GMT+01:00)" hold
    // later parentheses.
    std::size_t open = line.find(u'(');
    // The reader must stop after the value, since ToText still has to give exactly s.text with
    // ");" left over.
    std::u16string args = line.substr(open + 1); // still ends with ");"
    JsonReader_C reader;
    auto v = reader.ParseText(args);
    EXPECT_EQ(std::u16string(v->ToText(u"", true).View()), s.text) << s.command;
  }
}

TEST(JsonJournal, CommandBodiesBuildTheJournalledText)
{
  // moveObject as its body builds it.
  JsonValue_C args;
  // Members are added in the body's order (objectType, objectId, coord), yet the expected text
  // lists coord, objectId, objectType, so the written keys come out sorted.
  args.SetObject();
  args.AddMember(u"objectType", new JsonValue_C(u"waypoint"));
  args.AddMember(u"objectId", new JsonValue_C(12));
  auto coord = std::make_unique<JsonValue_C>();
  coord->SetObject();
  coord->AddMember(u"lat", new JsonValue_C(47.376887));
  coord->AddMember(u"lng", new JsonValue_C(8.541694));
  coord->AddMember(u"alt", new JsonValue_C(431.5));
  args.AddMember(u"coord", std::move(coord));
  // Entry 14 is the first moveObject.
  EXPECT_EQ(std::u16string(args.ToText(u"", true).View()), JournalShapes()[14].text);

  // removeObject: an object of another kind adds an empty object.
  JsonValue_C rm;
  rm.SetObject();
  auto ary = std::make_unique<JsonValue_C>();
  ary->SetArray();
  for (auto [id, kind] : {std::pair{3, u"placemark"}, std::pair{7, u"track"}}) {
    auto o = std::make_unique<JsonValue_C>();
    o->SetObject();
    o->AddMember(u"objectType", new JsonValue_C(kind));
    o->AddMember(u"objectId", new JsonValue_C(id));
    ary->Append(std::move(o));
  }
  auto empty = std::make_unique<JsonValue_C>();
  empty->SetObject();
  ary->Append(std::move(empty));
  rm.AddMember(u"objectAry", std::move(ary));
  // Entry 17 is removeObject.
  EXPECT_EQ(std::u16string(rm.ToText(u"", true).View()), JournalShapes()[17].text);

  // openProject: a Windows-style path keeps every backslash doubled.
  JsonValue_C open;
  open.SetObject();
  // The C++ literal holds single backslashes. The written text doubles them and escapes the quotes
  // to match entry 2.
  open.AddMember(u"projectFileName", new JsonValue_C(u"C:\\Users\\Anna\\Documents\\Trip \"Alps\" 2008.qjm"));
  EXPECT_EQ(std::u16string(open.ToText(u"", true).View()), JournalShapes()[2].text);

  // An entry reads members back as the body gave them.
  JsonReader_C reader;
  // Entry 15 is the placemark moveObject.
  auto replayed = reader.ParseText(JournalShapes()[15].text);
  // An exact compare: the 16-digit text reads back to the same double as the literal.
  EXPECT_EQ(replayed->Member(u"coord")->Member(u"lat")->GetDouble(0), -33.85678912345678);
  EXPECT_EQ(replayed->Member(u"coord")->Member(u"alt")->GetDouble(0), -5000.0);
  EXPECT_EQ(replayed->Member(u"objectId")->GetInt64(0), 3);
  EXPECT_EQ(std::u16string(replayed->Member(u"objectType")->ToText(u"", false).View()), u"placemark");
  // A missing member still yields a value whose text is empty, so the chained call works.
  EXPECT_EQ(std::u16string(replayed->Member(u"missing")->ToText(u"", false).View()), u"");
}

TEST(JsonJournal, PythonReadsEveryShapeToTheSameValues)
{
  std::vector<std::u16string> texts;
  std::vector<std::string> ours;
  for (const Shape& s : JournalShapes()) {
    // Texts with unset members are not JSON that python can read.
    if (s.hasUnset)
      continue;
    JsonReader_C reader;
    texts.push_back(s.text);
    // Our reading and python's reading of the same text must reach the same canonical form.
    ours.push_back(Canon(*reader.ParseText(s.text)));
  }
  std::vector<std::string> theirs = PythonCanon(texts);
  ASSERT_EQ(theirs.size(), ours.size());
  for (std::size_t i = 0; i < ours.size(); ++i)
    EXPECT_EQ(theirs[i], ours[i]) << Narrow(texts[i]);
}

// ---- Random trees ----------------------------------------------------------------------

namespace
{

// Builds random trees from a seeded mt19937_64, so every run sees the same trees.
class TreeMaker
{
public:
  // unsetMembers: objects may hold unset members (which only this reader takes).
  TreeMaker(uint64_t seed, bool unsetMembers) : m_rng(seed), m_unsetMembers(unsetMembers) {}

  std::unique_ptr<JsonValue_C> Make(int depth, bool allowUnset = false)
  {
    auto v = std::make_unique<JsonValue_C>();
    // Kinds 7 (array) and 8 (object) are only possible while depth > 0. At depth 0 only leaves are
    // made, which bounds the nesting.
    int kind = Pick(depth > 0 ? 9 : 7);
    switch (kind) {
    case 0:
      // 0..2 covers all three literal kinds as Canon indexes them.
      v->SetBool(static_cast<uint8_t>(Pick(3)));
      break;
    case 1:
      // Shifting by 0..63 bits gives integers of every magnitude down to single digits.
      v->SetInt64(static_cast<int64_t>(m_rng()) >> Pick(64));
      break;
    case 2:
      v->SetDouble(Double());
      break;
    case 3:
    case 4:
      v->SetStdWStr(Text());
      break;
    case 5:
      v->SetInt(Pick(1000) - 500);
      break;
    case 6:
      // With allowUnset the value is left as constructed: an unset member. Otherwise it is an
      // integral double, which Canon compares as an integer.
      if (allowUnset)
        break; // an unset member
      v->SetDouble(std::round(Double()));
      break;
    case 7: {
      v->SetArray();
      for (int n = Pick(5); n > 0; --n)
        v->Append(Make(depth - 1, false));
      break;
    }
    default: {
      v->SetObject();
      for (int n = Pick(5); n > 0; --n)
        v->AddMemberStd(Text(), Make(depth - 1, m_unsetMembers));
      break;
    }
    }
    return v;
  }

private:
  // Returns a value in [0, n).
  int Pick(int n) { return static_cast<int>(m_rng() % static_cast<uint64_t>(n)); }

  double Double()
  {
    // Four families: finite random bit patterns, coordinates within ±180 with six decimals, 53-bit
    // integers scaled by 2^-100..2^99, and two-decimal values within ±100.
    switch (Pick(4)) {
    case 0: {
      double d;
      do {
        uint64_t bits = m_rng();
        std::memcpy(&d, &bits, sizeof d);
      } while (!std::isfinite(d));
      return d;
    }
    case 1:
      return (Pick(2000001) - 1000000) / 1e6 * 180.0; // coordinates
    case 2:
      // Keeping 53 bits makes the integer exact as a double before ldexp scales it.
      return std::ldexp(static_cast<double>(m_rng() >> 11), Pick(200) - 100);
    default:
      return (Pick(20001) - 10000) / 100.0;
    }
  }

  std::u16string Text()
  {
    // Lone surrogates too: every unit but NUL is text.
    static const std::u16string units =
        std::u16string(u"aZ0 \\\"'/*\n\r\t\x01\x1f\x7f:,{}[]u#\u00e9\u00a0\u2028\u2029\u3000\uFEFF\uFFFF") +
        char16_t(0xD83D) + char16_t(0xDE00);
    std::u16string s;
    for (int n = Pick(12); n > 0; --n)
      s += units[static_cast<std::size_t>(Pick(static_cast<int>(units.size())))];
    return s;
  }

  std::mt19937_64 m_rng;
  bool m_unsetMembers;
};

} // namespace

TEST(JsonJournal, ReadingBackWhatToTextWroteIsAFixedPoint)
{
  // Unset members are allowed here, since only this reader reads these texts back.
  TreeMaker maker(4711, true);
  for (int i = 0; i < 3000; ++i) {
    // Every seventh tree (i = 0, 7, 14, …) may itself be unset at the root.
    auto v = maker.Make(4, i % 7 == 0);
    const std::u16string text(v->ToText(u"", true).View());
    JsonReader_C reader;
    auto back = reader.ParseText(text);
    // The values must match first, then a second write must repeat the first text exactly.
    ASSERT_EQ(Canon(*back), Canon(*v)) << "tree " << i << ": " << Narrow(text);
    ASSERT_EQ(std::u16string(back->ToText(u"", true).View()), text) << "tree " << i;
    for (const JsonError_S& e : reader.GetErrors())
      ASSERT_EQ(e.m_code, kJsonErrNoValue);
  }
}

TEST(JsonJournal, PythonReadsRandomTreesToTheSameValues)
{
  // No unset members, because python must read this text.
  TreeMaker maker(1601, false);
  JsonValue_C all;
  all.SetArray();
  for (int i = 0; i < 400; ++i)
    all.Append(maker.Make(4));
  // Infinities are written so that both readers take them back.
  all.Append(new JsonValue_C(std::numeric_limits<double>::infinity()));
  all.Append(new JsonValue_C(-std::numeric_limits<double>::infinity()));
  const std::u16string text(all.ToText(u"", true).View());
  // All the trees go as one array in one text, so a single python run reads them.
  std::vector<std::string> theirs = PythonCanon({text});
  ASSERT_EQ(theirs.size(), 1u);
  EXPECT_EQ(theirs[0], Canon(all));
}
