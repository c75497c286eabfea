// json_bench.cpp: journal parsing and writing with JsonReader_C / JsonValue_C, each beside
// the same work done with plain standard types (UTF-8 std::string, a minimal strict JSON
// parser into std::map / std::vector) in the same run. Goal: within 2x of the plain side.
// The journal is 10,000 lines of the argument shapes the command bodies write.
#include <benchmark/benchmark.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "base/util/JsonReader_C.h"
#include "base/util/JsonValue_C.h"
#include "base/zqSys/zqUtf.h"

namespace
{

// Number of journal lines; each benchmark reports this many items per iteration.
constexpr int kLines = 10000;

// One journal line's argument value, as the command bodies build it.
std::unique_ptr<JsonValue_C> MakeArgs(int i)
{
  // i % 5 picks the shape. TheJournal uses the same index to pick the name from kNames, so each
  // name matches its argument shape.
  auto v = std::make_unique<JsonValue_C>();
  v->SetObject();
  switch (i % 5) {
  case 0: { // moveObject
    // Members are added both as raw new pointers and as moved unique_ptrs; both forms are used
    // throughout this function.
    v->AddMember(u"objectType", new JsonValue_C(u"waypoint"));
    v->AddMember(u"objectId", new JsonValue_C(1000 + i));
    auto c = std::make_unique<JsonValue_C>();
    c->SetObject();
    // The coordinates grow by small fractions of i, so the doubles carry many significant digits
    // into number formatting.
    c->AddMember(u"lat", new JsonValue_C(47.0 + i * 1.234567e-5));
    c->AddMember(u"lng", new JsonValue_C(8.0 + i * 7.654321e-6));
    c->AddMember(u"alt", new JsonValue_C(400.0 + (i % 97) * 0.5));
    v->AddMember(u"coord", std::move(c));
    break;
  }
  case 1: { // removeObject
    auto a = std::make_unique<JsonValue_C>();
    a->SetArray();
    for (int k = 0; k < 3; ++k) {
      auto o = std::make_unique<JsonValue_C>();
      o->SetObject();
      // k = 0 gives a placemark and k = 1 or 2 a waypoint. The ids i * 3 + k are distinct across
      // all lines.
      o->AddMember(u"objectType", new JsonValue_C(k ? u"waypoint" : u"placemark"));
      o->AddMember(u"objectId", new JsonValue_C(i * 3 + k));
      a->Append(std::move(o));
    }
    v->AddMember(u"objectAry", std::move(a));
    break;
  }
  case 2: { // objectProperty
    v->AddMember(u"objectType", new JsonValue_C(u"placemark"));
    v->AddMember(u"objectId", new JsonValue_C(i));
    auto o = std::make_unique<JsonValue_C>();
    o->SetObject();
    // The quote, accented letter, CR/LF, tab and backslash in these strings exercise string
    // escaping on both sides.
    o->AddMember(u"name", new JsonValue_C(u"Caf\u00e9 \"Alpenblick\""));
    o->AddMember(u"description", new JsonValue_C(u"Open 8-18\r\nTerrace with a view\tC:\\menu.pdf"));
    o->AddMember(u"iconName", new JsonValue_C(u"cafe.png"));
    v->AddMember(u"objectInfo", std::move(o));
    break;
  }
  case 3: { // exportKMZ
    v->AddMember(u"kmzFile", new JsonValue_C(u"/home/anna/ZelvoranV4_Workspace/export/trip.kmz"));
    auto t = std::make_unique<JsonValue_C>();
    t->SetArray();
    for (int k = 0; k < 4; ++k)
      t->Append(new JsonValue_C(i + k));
    v->AddMember(u"exportTrackIdList", std::move(t));
    auto p = std::make_unique<JsonValue_C>();
    p->SetArray();
    p->Append(new JsonValue_C(u"/home/anna/Pictures/2008/IMG_0001.JPG"));
    p->Append(new JsonValue_C(u"/home/anna/Pictures/2008/IMG_0002.JPG"));
    v->AddMember(u"exportPhotoList", std::move(p));
    v->AddMember(u"photoSize", new JsonValue_C(800));
    break;
  }
  default: // toolOptions
    v->AddMember(u"unit", new JsonValue_C(u"metric"));
    v->AddMember(u"latlng", new JsonValue_C(u"deg"));
    v->AddMember(u"separateTrackInterval", new JsonValue_C(300));
    v->AddMember(u"photoTimeZone", new JsonValue_C(u"(GMT+01:00) Amsterdam, Berlin"));
    v->AddMember(u"maxPhotoDiffTime", new JsonValue_C(120));
    v->AddMember(u"groupPhotoDistance", new JsonValue_C(50));
    v->AddMember(u"flickrAccount", new JsonValue_C(u""));
    // This value is a string, so this shape contains no boolean.
    v->AddMember(u"chinaGoogleMap", new JsonValue_C(u"false"));
    v->AddMember(u"displayLanguage", new JsonValue_C(1033));
    break;
  }
  return v;
}

const char16_t* kNames[] = {u"moveObject", u"removeObject", u"objectProperty", u"exportKMZ", u"toolOptions"};

// Built once, with three views of the same lines: values for the write benchmarks, UTF-16 lines
// for JsonReader_C, and UTF-8 copies for the plain parser.
struct Journal {
  std::vector<std::unique_ptr<JsonValue_C>> values;
  std::vector<std::u16string> lines; // "name(args);" as replay hands them on
  std::vector<std::string> utf8Lines;
  // Total UTF-16 code units over all lines. Both parse benchmarks report twice this as bytes, so
  // their throughputs use the same size.
  std::size_t units = 0;
};

const Journal& TheJournal()
{
  static const Journal j = [] {
    Journal r;
    for (int i = 0; i < kLines; ++i) {
      r.values.push_back(MakeArgs(i));
      std::u16string line = kNames[i % 5];
      line += u'(';
      // WriteText appends the argument text to line, after the name and the opening parenthesis.
      r.values.back()->WriteText(line, u"", true);
      line += u");";
      r.units += line.size();
      r.utf8Lines.push_back(SysUtf16ToUtf8(line));
      r.lines.push_back(std::move(line));
    }
    return r;
  }();
  return j;
}

// ---- The plain baseline: a minimal strict JSON reader over UTF-8 std::string -----------

struct PlainNode {
  // monostate marks an empty node, which is what the parser returns when the input runs out.
  std::variant<std::monostate, bool, double, long long, std::string, std::vector<PlainNode>,
               std::map<std::string, PlainNode>>
      v;
};

class PlainParser
{
public:
  // m_s is held by reference, so s must outlive the parser. pos indexes the first character of the
  // value to read.
  PlainParser(const std::string& s, std::size_t pos) : m_s(s), m_p(pos) {}

  PlainNode Value()
  {
    Blanks();
    PlainNode n;
    if (m_p >= m_s.size())
      return n;
    char c = m_s[m_p];
    if (c == '{') {
      std::map<std::string, PlainNode> obj;
      ++m_p;
      for (Blanks(); m_p < m_s.size() && m_s[m_p] != '}';) {
        std::string key = String();
        Blanks();
        // The colon is skipped without being checked.
        ++m_p; // ':'
        // emplace keeps the first value when a key repeats.
        obj.emplace(std::move(key), Value());
        Blanks();
        // The comma is optional; the loop ends only at the closing brace or at the end of input.
        if (m_p < m_s.size() && m_s[m_p] == ',')
          ++m_p;
        Blanks();
      }
      // Steps past the closing brace.
      ++m_p;
      n.v = std::move(obj);
    } else if (c == '[') {
      std::vector<PlainNode> arr;
      ++m_p;
      for (Blanks(); m_p < m_s.size() && m_s[m_p] != ']';) {
        arr.push_back(Value());
        Blanks();
        if (m_p < m_s.size() && m_s[m_p] == ',')
          ++m_p;
        Blanks();
      }
      ++m_p;
      n.v = std::move(arr);
    } else if (c == '"') {
      n.v = String();
    } else if (c == 't' || c == 'f' || c == 'n') {
      // true and false become bools, and null, which starts with n, is stored as false. The
      // position moves by the literal's length: 5 for false, 4 for the others.
      n.v = c == 't';
      m_p += c == 'f' ? 5 : 4;
    } else {
      // Any other character starts a number, scanned over digits and +-.eE. A dot or an exponent
      // makes it a double (47.5, 1e3); 1000 becomes a long long.
      std::size_t start = m_p;
      bool dbl = false;
      while (m_p < m_s.size() &&
             (std::isdigit(static_cast<unsigned char>(m_s[m_p])) || std::strchr("+-.eE", m_s[m_p]))) {
        dbl = dbl || m_s[m_p] == '.' || m_s[m_p] == 'e' || m_s[m_p] == 'E';
        ++m_p;
      }
      std::string num = m_s.substr(start, m_p - start);
      if (dbl)
        n.v = std::strtod(num.c_str(), nullptr);
      else
        n.v = std::strtoll(num.c_str(), nullptr, 10);
    }
    return n;
  }

private:
  void Blanks()
  {
    // Only spaces and newlines are skipped.
    while (m_p < m_s.size() && (m_s[m_p] == ' ' || m_s[m_p] == '\n'))
      ++m_p;
  }

  std::string String()
  {
    std::string out;
    ++m_p; // opening quote
    while (m_p < m_s.size() && m_s[m_p] != '"') {
      char c = m_s[m_p++];
      if (c == '\\' && m_p < m_s.size()) {
        char e = m_s[m_p++];
        // An escaped n, r or t becomes newline, CR or tab; any other escaped character, such as a
        // quote or a backslash, is kept as itself.
        c = e == 'n' ? '\n' : e == 'r' ? '\r' : e == 't' ? '\t' : e;
      }
      out += c;
    }
    // Steps past the closing quote.
    ++m_p;
    return out;
  }

  const std::string& m_s;
  std::size_t m_p;
};

// Plain writer: the same text form with std::string appends and snprintf numbers.
void PlainWrite(const PlainNode& n, std::string& out)
{
  struct W {
    std::string& out;
    void operator()(std::monostate) {}
    void operator()(bool b) { out += b ? "true" : "false"; }
    void operator()(double d)
    {
      char buf[32];
      // %.17G prints enough digits for a double to read back as the same value.
      int len = std::snprintf(buf, sizeof buf, "%.17G", d);
      out.append(buf, static_cast<std::size_t>(len));
    }
    void operator()(long long i) { out += std::to_string(i); }
    void operator()(const std::string& s)
    {
      out += '"';
      // A backslash or quote gets a backslash before it, and newline and CR become escapes. Every
      // other byte, tab included, is copied as it is.
      for (char c : s) {
        if (c == '\\' || c == '"')
          out += '\\';
        if (c == '\n') {
          out += "\\n";
          continue;
        }
        if (c == '\r') {
          out += "\\r";
          continue;
        }
        out += c;
      }
      out += '"';
    }
    void operator()(const std::vector<PlainNode>& a)
    {
      out += " [ ";
      for (std::size_t i = 0; i < a.size(); ++i) {
        if (i)
          out += " , ";
        PlainWrite(a[i], out);
      }
      out += " ] ";
    }
    void operator()(const std::map<std::string, PlainNode>& o)
    {
      out += " { ";
      bool first = true;
      // std::map iterates in key order, so members come out sorted by key, not in the order
      // MakeArgs added them.
      for (const auto& [k, v] : o) {
        if (!first)
          out += " , ";
        // Keys go through the string overload below, so they are escaped the same way as values.
        first = false;
        (*this)(k);
        out += " : ";
        PlainWrite(v, out);
      }
      out += " } ";
    }
  };
  std::visit(W{out}, n.v);
}

// ---- Benchmarks ------------------------------------------------------------------------

void BM_JournalParse_JsonReader(benchmark::State& state)
{
  const Journal& j = TheJournal();
  for (auto _ : state) {
    for (const std::u16string& line : j.lines) {
      // Parsing starts just after the name's opening parenthesis; the text handed over still ends
      // with ");".
      std::size_t open = line.find(u'(');
      // A new reader is made for each line, so its setup is timed per line.
      JsonReader_C reader;
      std::unique_ptr<JsonValue_C> v = reader.ParseText(std::u16string_view(line).substr(open + 1));
      benchmark::DoNotOptimize(v.get());
    }
  }
  state.SetItemsProcessed(state.iterations() * kLines);
  // Bytes are counted as UTF-16 units times two, the same figure the plain side reports for its
  // UTF-8 copies.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(j.units * 2));
}
BENCHMARK(BM_JournalParse_JsonReader)->Unit(benchmark::kMillisecond);

void BM_JournalParse_PlainStdString(benchmark::State& state)
{
  const Journal& j = TheJournal();
  for (auto _ : state) {
    for (const std::string& line : j.utf8Lines) {
      std::size_t open = line.find('(');
      // Reads one value and stops, leaving the trailing ");" unread.
      PlainNode n = PlainParser(line, open + 1).Value();
      benchmark::DoNotOptimize(&n);
    }
  }
  state.SetItemsProcessed(state.iterations() * kLines);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(j.units * 2));
}
BENCHMARK(BM_JournalParse_PlainStdString)->Unit(benchmark::kMillisecond);

// Writing as the journal does: each line's argument text made by ToText (a new string),
// framed as "name(args);\r\n" and appended to an output buffer kept between runs.
void BM_JournalWrite_ToText(benchmark::State& state)
{
  const Journal& j = TheJournal();
  std::u16string out;
  for (auto _ : state) {
    out.clear();
    for (int i = 0; i < kLines; ++i) {
      // ToText returns a new string for every value, and that allocation is part of what is timed.
      zqStrW_C args = j.values[static_cast<std::size_t>(i)]->ToText(u"", true);
      out += kNames[i % 5];
      out += u'(';
      out += args.View();
      out += u");\r\n";
    }
    benchmark::DoNotOptimize(out.data());
  }
  // The write benchmarks report items only, with no byte count.
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_JournalWrite_ToText)->Unit(benchmark::kMillisecond);

void BM_JournalWrite_PlainStdString(benchmark::State& state)
{
  const Journal& j = TheJournal();
  // The trees are parsed before timing, so only writing is measured.
  std::vector<PlainNode> nodes;
  for (const std::string& line : j.utf8Lines)
    nodes.push_back(PlainParser(line, line.find('(') + 1).Value());
  const char* names[] = {"moveObject", "removeObject", "objectProperty", "exportKMZ", "toolOptions"};
  std::string out;
  for (auto _ : state) {
    out.clear();
    for (int i = 0; i < kLines; ++i) {
      // A new args string per line matches ToText returning a new string.
      std::string args;
      PlainWrite(nodes[static_cast<std::size_t>(i)], args);
      out += names[i % 5];
      out += '(';
      out += args;
      out += ");\r\n";
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_JournalWrite_PlainStdString)->Unit(benchmark::kMillisecond);

} // namespace
