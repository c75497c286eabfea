// RasterMapFile.cpp: line reading, field splitting, number reading and the two
// calibration formats.  The formats are described where they are read.
#include "app/map/RasterMapFile.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <limits>

namespace
{

constexpr size_t kMaxLineRead = 4095;

bool i_Contains(std::string_view line, std::string_view text)
{
  return line.find(text) != std::string_view::npos;
}

size_t i_SkipBlanks(std::string_view s)
{
  size_t i = 0;
  while (i < s.size() && s[i] == ' ')
    ++i;
  return i;
}

// Gives the reason a file is skipped; always false.
bool i_Skip(std::string* reason, const char* text)
{
  *reason = text;
  return false;
}

bool i_IsDigit(char c)
{
  return c >= '0' && c <= '9';
}

// For a number too big or too small for a double: roughly its power of ten (positive
// for a huge one), from the digits before the point and the exponent.
long long i_DecimalMagnitude(std::string_view num)
{
  size_t i = 0;
  long long mag = 0;
  while (i < num.size() && num[i] == '0')
    ++i;
  for (; i < num.size() && i_IsDigit(num[i]); ++i)
    ++mag;
  if (i < num.size() && num[i] == '.' && mag == 0)
    for (++i; i < num.size() && num[i] == '0'; ++i)
      --mag;
  const size_t e = num.find_first_of("eE");
  if (e != std::string_view::npos) {
    const std::string_view exp = num.substr(e + 1);
    const long long sign = !exp.empty() && exp[0] == '-' ? -1 : 1;
    long long value = 0;
    for (char c : exp)
      if (i_IsDigit(c) && value < 100000000)
        value = value * 10 + (c - '0');
    mag += sign * value;
  }
  return mag;
}

} // namespace

std::string MapFileLineReader_C::ReadLine()
{
  const std::string_view rest = m_bytes.substr(m_pos);
  size_t take = rest.size() < kMaxLineRead ? rest.size() : kMaxLineRead;
  const size_t nl = rest.substr(0, take).find('\n');
  if (nl != std::string_view::npos)
    take = nl + 1;
  m_pos += take;
  size_t keep = 0;
  while (keep < take && rest[keep] >= 0x20 && rest[keep] <= 0x7e)
    ++keep;
  return std::string(rest.substr(0, keep));
}

std::vector<std::string> SplitMapFields(std::string_view line, char separator)
{
  std::vector<std::string> fields;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == separator)
      ++i;
    if (i == line.size())
      break;
    const size_t end = line.find(separator, i);
    const size_t stop = end == std::string_view::npos ? line.size() : end;
    fields.emplace_back(line.substr(i, stop - i));
    i = stop;
  }
  return fields;
}

int MapFieldInt(std::string_view field)
{
  size_t i = i_SkipBlanks(field);
  bool negative = false;
  if (i < field.size() && (field[i] == '+' || field[i] == '-'))
    negative = field[i++] == '-';
  long long value = 0;
  for (; i < field.size() && i_IsDigit(field[i]); ++i) {
    value = value * 10 + (field[i] - '0');
    if (value > INT_MAX)
      return negative ? INT_MIN : INT_MAX;
  }
  return int(negative ? -value : value);
}

double MapFieldReal(std::string_view field)
{
  const size_t start = i_SkipBlanks(field);
  size_t i = start;
  bool negative = false;
  if (i < field.size() && (field[i] == '+' || field[i] == '-'))
    negative = field[i++] == '-';
  const size_t numStart = i;
  size_t digits = 0;
  for (; i < field.size() && i_IsDigit(field[i]); ++i)
    ++digits;
  if (i < field.size() && field[i] == '.')
    for (++i; i < field.size() && i_IsDigit(field[i]); ++i)
      ++digits;
  if (digits == 0)
    return 0.0;
  // An exponent counts only when it has digits ("1e" reads as 1).
  if (i < field.size() && (field[i] == 'e' || field[i] == 'E')) {
    size_t j = i + 1;
    if (j < field.size() && (field[j] == '+' || field[j] == '-'))
      ++j;
    if (j < field.size() && i_IsDigit(field[j])) {
      for (i = j; i < field.size() && i_IsDigit(field[i]);)
        ++i;
    }
  }
  double value = 0.0;
  const auto [ptr, ec] =
      std::from_chars(field.data() + numStart, field.data() + i, value, std::chars_format::general);
  if (ec == std::errc::result_out_of_range)
    value = i_DecimalMagnitude(field.substr(numStart, i - numStart)) > 0
                ? std::numeric_limits<double>::infinity()
                : 0.0;
  (void)ptr;
  return negative ? -value : value;
}

// ---- *.gmi ----------------------------------------------------------------------------
// Line 1 contains "Calibration data file"; line 2 is the image's file name (relative to
// the map folder); lines 3 and 4 its width and height; then point lines
// "x;y;longitude;latitude" up to a line containing "Border", a line of fewer than four
// fields, or the 256th point.  After "Border" one line "lat;lon;lat;lon" gives the
// coordinates of pixel (0, 0) and pixel (width, height), added as two more points while
// they fit in the 256.

namespace
{

void i_ReadGmiBorder(MapFileLineReader_C& lines, MapFileCalib_S* out)
{
  const std::vector<std::string> f = SplitMapFields(lines.ReadLine(), ';');
  if (f.size() < 4)
    return;
  const CalibPoint_S corners[2] = {
      {0, 0, MapFieldReal(f[1]), MapFieldReal(f[0])},
      {out->width, out->height, MapFieldReal(f[3]), MapFieldReal(f[2])},
  };
  for (const CalibPoint_S& p : corners)
    if (out->points.size() < size_t(kMaxMapFilePoints))
      out->points.push_back(p);
}

} // namespace

bool ParseGmiFile(std::string_view bytes, MapFileCalib_S* out, std::string* reason)
{
  *out = MapFileCalib_S();
  MapFileLineReader_C lines(bytes);
  if (!i_Contains(lines.ReadLine(), "Calibration data file"))
    return i_Skip(reason, "no calibration header");
  out->image = lines.ReadLine();
  if (out->image.empty())
    return i_Skip(reason, "no image name");
  out->width = MapFieldInt(lines.ReadLine());
  out->height = MapFieldInt(lines.ReadLine());
  if (out->width < 1 || out->height < 1)
    return i_Skip(reason, "bad image size");
  bool border = false;
  while (out->points.size() < size_t(kMaxMapFilePoints)) {
    const std::string line = lines.ReadLine();
    if (i_Contains(line, "Border")) {
      border = true;
      break;
    }
    const std::vector<std::string> f = SplitMapFields(line, ';');
    if (f.size() < 4)
      break;
    out->points.push_back({MapFieldInt(f[0]), MapFieldInt(f[1]), MapFieldReal(f[2]), MapFieldReal(f[3])});
  }
  if (border)
    i_ReadGmiBorder(lines, out);
  if (out->points.size() < 2)
    return i_Skip(reason, "fewer than 2 points");
  return true;
}

// ---- OziExplorer *.map ----------------------------------------------------------------
// Line 1 contains "OziExplorer Map Data File"; line 2 is the title and line 3 the image
// path, neither empty; no line may be empty before the first line containing "Point01".
// From there each line is a point until one is not: at least 12 comma-separated fields,
// 2 and 3 the pixel (field 2 must hold a digit, which ends the list at the file's unused
// point slots), 6-8 latitude degrees, minutes and hemisphere, 9-11 the same for the
// longitude.

namespace
{

bool i_HasDigit(std::string_view s)
{
  for (char c : s)
    if (i_IsDigit(c))
      return true;
  return false;
}

bool i_ParseOziPoint(std::string_view line, CalibPoint_S* p)
{
  const std::vector<std::string> f = SplitMapFields(line, ',');
  if (f.size() < 12 || !i_HasDigit(f[2]))
    return false;
  p->x = MapFieldInt(f[2]);
  p->y = MapFieldInt(f[3]);
  p->lat = MapFieldInt(f[6]) + MapFieldReal(f[7]) / 60.0;
  if (i_Contains(f[8], "S"))
    p->lat = -p->lat;
  p->lon = MapFieldInt(f[9]) + MapFieldReal(f[10]) / 60.0;
  if (i_Contains(f[11], "W"))
    p->lon = -p->lon;
  return true;
}

} // namespace

bool ParseOziMapFile(std::string_view bytes, MapFileCalib_S* out, std::string* reason)
{
  *out = MapFileCalib_S();
  MapFileLineReader_C lines(bytes);
  if (!i_Contains(lines.ReadLine(), "OziExplorer Map Data File"))
    return i_Skip(reason, "no OziExplorer header");
  if (lines.ReadLine().empty())
    return i_Skip(reason, "no map title");
  out->image = lines.ReadLine();
  if (out->image.empty())
    return i_Skip(reason, "no image path");
  std::string line;
  for (;;) {
    line = lines.ReadLine();
    if (line.empty())
      return i_Skip(reason, "no Point01 line");
    if (i_Contains(line, "Point01"))
      break;
  }
  CalibPoint_S p;
  while (out->points.size() < size_t(kMaxMapFilePoints) && i_ParseOziPoint(line, &p)) {
    out->points.push_back(p);
    line = lines.ReadLine();
  }
  if (out->points.size() < 2)
    return i_Skip(reason, "fewer than 2 points");
  return true;
}
