// qorvSchema.cpp: the column tables of every table kind and the record layouts built
// from them. Project database layer. The layouts are computed at compile time: a column
// table that maps two fields onto one word, or runs past the last word, does not compile.
// Records place their 8-byte fields (doubles, texts, the memo pointer) first, then the
// 32-bit words, so a waypoint takes 72 bytes with its header.
#include "projdb/qorvSchema.h"

#include <array>

namespace
{

using P = qorvWordPart_E;
using F = qorvFieldType_E;
using W = qorvWordType_E;

constexpr const char16_t* kV256 = u"VARCHAR(256)";
constexpr const char16_t* kV128 = u"VARCHAR(128)";
constexpr const char16_t* kText = u"TEXT";

// The part selects which bits of the word the column holds; byte and high-half parts let several
// integer columns share one word.
constexpr qorvColumn_S Int(const char16_t* name, int8_t word, P part = P::kWhole)
{
  return {name, u"INT", word, part, F::kInt, F::kInt};
}
constexpr qorvColumn_S Dbl(const char16_t* name, int8_t word)
{
  return {name, u"DOUBLE", word, P::kWhole, F::kDouble, F::kDouble};
}
// An integer word kept in a DOUBLE column (the placemark's map position).
constexpr qorvColumn_S IntAsDbl(const char16_t* name, int8_t word)
{
  // The field stays a single 32-bit integer word in memory; only the SQL column is DOUBLE. The
  // placemark's map position uses words 4 and 5, which would clash if either took the two words of
  // a double.
  return {name, u"DOUBLE", word, P::kWhole, F::kInt, F::kDouble};
}
constexpr qorvColumn_S Txt(const char16_t* name, const char16_t* decl, int8_t word)
{
  return {name, decl, word, P::kWhole, F::kText, F::kText};
}
constexpr qorvColumn_S Flag(const char16_t* name)
{
  // Flag columns name no data word: i_Build skips them for layout and only records that the flag
  // byte is stored.
  return {name, u"INT", kFlagByteWord, P::kWhole, F::kInt, F::kInt};
}

// Columns after fID and fZero, in file order.
constexpr qorvColumn_S kTypeCols[] = {
    Txt(u"fName", kV256, 0), Txt(u"fIcon", kV256, 2), Int(u"fParentID", 3), Int(u"fValID", 4),
    Int(u"fOrder", 5),       Flag(u"fUserFlag"),      Int(u"fVStyleID", 6)};
// Tags are built with a memo slot (kind 2 in kSpecs); fObjType takes only the low byte of word 2.
constexpr qorvColumn_S kTagCols[] = {Txt(u"fName", kV256, 0), Int(u"fObjType", 2, P::kByte0),
                                     Txt(u"fDescription", kV256, 3), Txt(u"fUserText", kText, 4)};
constexpr qorvColumn_S kValDefCols[] = {Txt(u"fName", kV256, 0), Int(u"fParentID", 3),
                                        Int(u"fObjType", 2, P::kByte0), Int(u"fNextID", 4),
                                        Int(u"fPrevID", 5), Flag(u"fUserFlag")};
// Start and end types share word 0 as its low and second bytes, which i_MarkColumn accepts because
// their part bits (0x01 and 0x02) do not overlap.
constexpr qorvColumn_S kLinkCols[] = {Int(u"fStartType", 0, P::kByte0), Int(u"fStartID", 1),
                                      Int(u"fEndType", 0, P::kByte1), Int(u"fEndID", 2)};
constexpr qorvColumn_S kValueCols[] = {Int(u"fStartType", 0, P::kByte0), Int(u"fStartID", 1),
                                       Int(u"fEndType", 0, P::kByte1), Int(u"fEndID", 2),
                                       Txt(u"fValue", kText, 3)};
constexpr qorvColumn_S kCtrlPointCols[] = {Int(u"fParentID", 2), Int(u"fPosX", 3),      Int(u"fPosY", 4),
                                           Dbl(u"fLongitude", 5), Dbl(u"fLatitude", 7), Txt(u"fName", kText, 0)};
// Each double here takes two words (7-8, 9-10, 11-12), so the highest word used is 12 and the
// record has 13 words; words 1 and 6 are named by no column and become plain integers.
constexpr qorvColumn_S kPOICols[] = {Txt(u"fName", kV128, 0),    Int(u"fTypeID", 2),       Int(u"fMapID", 3),
                                     IntAsDbl(u"fLongitude", 4), IntAsDbl(u"fLatitude", 5), Dbl(u"fRealLong", 7),
                                     Dbl(u"fRealLati", 9),       Dbl(u"fAltitude", 11)};
// Worked layout: the doubles at 7, 9 and 11 get offsets 0, 8 and 16; words 0-6 and 13 are eight
// integers from offset 24, ending at 56, which the 16-byte header brings to the 72 bytes asserted
// below.
constexpr qorvColumn_S kWayPointCols[] = {Int(u"fParentID", 0),  Int(u"fNextID", 1),    Int(u"fGPSLogID", 2),
                                          Int(u"fMapID", 3),     Int(u"fPosX", 4),      Int(u"fPosY", 5),
                                          Dbl(u"fLongitude", 7), Dbl(u"fLatitude", 9), Dbl(u"fAltitude", 11),
                                          Int(u"fOrder", 13)};
constexpr qorvColumn_S kLineCols[] = {Txt(u"fName", kV256, 0), Int(u"fTypeID", 3),  Int(u"fIsGroup", 2, P::kByte0),
                                      Int(u"fParentID", 4),    Int(u"fVPID", 5),    Int(u"fStartID", 6),
                                      Int(u"fEndID", 7),       Int(u"f1stWPID", 8), Int(u"fLstWPID", 9),
                                      Int(u"fMapID", 10)};
// Words 4 and 6 are each split: word 4 holds fBeCal and fMapGlobal as its two low bytes, word 6
// holds fMapLevel in its low byte and fMapGSize in its high half.
constexpr qorvColumn_S kMapCols[] = {
    Txt(u"fName", kV256, 0),         Txt(u"fFile", kV256, 2),          Int(u"fParentID", 3),
    Int(u"fBeCal", 4, P::kByte0),    Int(u"fOrder", 5),                Int(u"fMapLevel", 6, P::kByte0),
    Int(u"fMapGSize", 6, P::kHigh16), Int(u"fMapWidth", 7),            Int(u"fMapHeight", 8),
    Int(u"fMapGlobal", 4, P::kByte1), Dbl(u"fMapLBLong", 9),           Dbl(u"fMapLBLati", 11),
    Dbl(u"fMapLULong", 13),          Dbl(u"fMapLULati", 15),           Dbl(u"fMapRULong", 17),
    Dbl(u"fMapRULati", 19),          Dbl(u"fMapRBLong", 21),           Dbl(u"fMapRBLati", 23)};
// A property's owner is the pair fObjType and fObjID, the columns of the property index made in
// qorvCreateIndexSql.
constexpr qorvColumn_S kPropIntCols[] = {Txt(u"fName", kV256, 0), Int(u"fObjType", 2, P::kByte0),
                                         Int(u"fObjID", 3), Int(u"fUserFlag", 4), Int(u"fValue", 5)};
constexpr qorvColumn_S kPropDoubleCols[] = {Txt(u"fName", kV256, 0), Int(u"fObjType", 2, P::kByte0),
                                            Int(u"fObjID", 3), Int(u"fUserFlag", 4), Dbl(u"fValue", 5)};
constexpr qorvColumn_S kPropTextCols[] = {Txt(u"fName", kV256, 0), Int(u"fObjType", 2, P::kByte0),
                                          Int(u"fObjID", 3), Int(u"fUserFlag", 4), Txt(u"fValue", kText, 5)};
constexpr qorvColumn_S kVPCols[] = {Txt(u"fName", kV128, 0), Int(u"fTypeID", 2), Int(u"fParentID", 3),
                                    Int(u"fPOIID", 4),       Int(u"fWPID", 5),   Int(u"fVPID", 6),
                                    Int(u"fOrder", 7)};
// The 64-bit fix time: low half in fGPSTime1, high half in fGPSTime2.
constexpr qorvColumn_S kGPSLogCols[] = {Int(u"fGPSTime1", 0), Int(u"fGPSTime2", 1), Dbl(u"fGPSSpeed", 3)};
// Word 2 holds the define type in its low byte and the style type in its high half.
constexpr qorvColumn_S kVStyleCols[] = {
    Txt(u"fName", kV256, 0),     Int(u"fVSDefineType", 2, P::kByte0), Int(u"fVSStyleType", 2, P::kHigh16),
    Int(u"fVSPattern", 3),       Int(u"fVSWidth", 4),                 Int(u"fVSHeight", 5),
    Int(u"fVSFColor", 6),        Int(u"fVSBColor", 7),                Int(u"fVSOColor", 8),
    Int(u"fVSFontSize", 9),      Txt(u"fVSFontName", kV128, 10),      Txt(u"fVSPatternName", kV128, 11),
    Txt(u"fVSIconName", kV128, 12)};

constexpr W i_WordTypeOf(F field)
{
  return field == F::kDouble ? W::kDouble : field == F::kText ? W::kText : W::kInt;
}

// Marks the words one column occupies; a clash is a compile-time error.
template <std::size_t N>
constexpr void i_MarkColumn(qorvKindSpec_S& s, const qorvColumn_S& c, std::array<uint8_t, N>& parts)
{
  qorvWordInfo_S& w = s.m_words[c.m_word];
  const W type = i_WordTypeOf(c.m_field);
  // A whole word claims all four part bits, so it clashes with any other column on that word; the
  // low byte (0x01), second byte (0x02) and high half (0x0C) can sit together.
  const uint8_t bit = c.m_part == P::kWhole ? 0x0F : c.m_part == P::kByte0 ? 0x01
                      : c.m_part == P::kByte1 ? 0x02 : 0x0C;
  // Only integer columns may share a word, and only with disjoint part bits; a text or double word
  // can never be shared. Throwing during the constexpr evaluation of kSpecs makes it fail to
  // compile.
  if (w.m_type != W::kNone && (w.m_type != W::kInt || type != W::kInt || (parts[c.m_word] & bit)))
    throw "two columns share a data word";
  parts[c.m_word] |= bit;
  w.m_type = type;
  w.m_stored = true;
  // The following word becomes the double's tail; a column already there, or one marked on it
  // later (its type is then no longer kNone), throws.
  if (type == W::kDouble) {
    qorvWordInfo_S& tail = s.m_words[c.m_word + 1];
    if (tail.m_type != W::kNone)
      throw "a double overlaps the next column";
    tail.m_type = W::kDoubleTail;
    tail.m_stored = true;
  }
}

template <std::size_t N>
constexpr qorvKindSpec_S i_Build(uint8_t kind, const qorvColumn_S (&cols)[N], bool memo)
{
  qorvKindSpec_S s{};
  s.m_kind = kind;
  s.m_columns = cols;
  s.m_columnCount = static_cast<uint8_t>(N);
  // The word count is the end of the highest column, counting two words for a double; flag columns
  // do not count.
  int count = 0;
  for (const qorvColumn_S& c : cols) {
    if (c.m_word == kFlagByteWord) {
      s.m_flagStored = true;
      continue;
    }
    const int end = c.m_word + (c.m_field == F::kDouble ? 2 : 1);
    count = end > count ? end : count;
  }
  if (count > kMaxRecordWords)
    throw "too many data words";
  s.m_wordCount = static_cast<uint8_t>(count);
  std::array<uint8_t, kMaxRecordWords> parts{};
  for (const qorvColumn_S& c : cols) {
    if (c.m_word != kFlagByteWord)
      i_MarkColumn(s, c, parts);
  }
  // Words no column names still exist in memory (a waypoint's detail level, word 6).
  for (int i = 0; i < count; ++i) {
    if (s.m_words[i].m_type == W::kNone)
      s.m_words[i].m_type = W::kInt;
  }
  // Eight-byte fields (doubles and texts) come first, in word order from offset 0; a double's tail
  // word gets no offset of its own.
  uint16_t offset = 0;
  for (int i = 0; i < count; ++i) {
    if (s.m_words[i].m_type == W::kDouble || s.m_words[i].m_type == W::kText) {
      s.m_words[i].m_offset = offset;
      offset += 8;
    }
  }
  // The memo slot sits after the eight-byte fields and before the integers, so it stays 8-aligned.
  if (memo) {
    s.m_memoOffset = static_cast<int16_t>(offset);
    offset += 8;
  }
  for (int i = 0; i < count; ++i) {
    if (s.m_words[i].m_type == W::kInt) {
      s.m_words[i].m_offset = offset;
      offset += 4;
    }
  }
  // The data size is rounded up to a multiple of 8: the GPS log's 8 bytes of speed plus three
  // integer words (0, 1 and the unnamed 2) make 20, which becomes 24, or 40 with the header.
  s.m_dataSize = static_cast<uint16_t>((offset + 7) & ~7);
  return s;
}

constexpr qorvKindSpec_S kSpecs[] = {
    i_Build(1, kTypeCols, false),        i_Build(2, kTagCols, true),
    i_Build(3, kValDefCols, false),      i_Build(4, kLinkCols, false),
    i_Build(5, kValueCols, false),       i_Build(6, kCtrlPointCols, false),
    i_Build(7, kPOICols, false),         i_Build(8, kWayPointCols, false),
    i_Build(9, kLineCols, true),         i_Build(16, kMapCols, false),
    i_Build(17, kPropIntCols, false),    i_Build(18, kPropDoubleCols, false),
    i_Build(19, kPropTextCols, false),   i_Build(20, kVPCols, false),
    i_Build(21, kGPSLogCols, false),     i_Build(22, kVStyleCols, false),
};

// Kinds that have no spec (such as 10 to 15) stay null in the index.
constexpr std::array<const qorvKindSpec_S*, kKindCount> i_IndexSpecs()
{
  std::array<const qorvKindSpec_S*, kKindCount> index{};
  for (const qorvKindSpec_S& s : kSpecs)
    index[s.m_kind] = &s;
  return index;
}
constexpr std::array<const qorvKindSpec_S*, kKindCount> kSpecByKind = i_IndexSpecs();

constexpr uint32_t i_RecordSize(uint8_t kind)
{
  const qorvKindSpec_S* s = kSpecByKind[kind];
  return s ? kRecordHeaderSize + s->m_dataSize : 0;
}

static_assert(i_RecordSize(8) == 72, "waypoint records stay compact");
static_assert(i_RecordSize(21) == 40, "GPS log records stay compact");

// Each entry gives the project type, its record kind, the record size and the table name; several
// types share a layout, such as TagD and FileD (kind 2) and NTag, FTag and VSTag (kind 4). The
// table ends with an entry whose name is null.
constexpr PrjTypeSpec_S kProjectTypes[] = {
    {1, 1, i_RecordSize(1), u"TypeD"},        {2, 2, i_RecordSize(2), u"TagD"},
    {3, 2, i_RecordSize(2), u"FileD"},        {4, 3, i_RecordSize(3), u"ValD"},
    {5, 4, i_RecordSize(4), u"NTag"},         {6, 4, i_RecordSize(4), u"FTag"},
    {7, 5, i_RecordSize(5), u"Val"},          {8, 6, i_RecordSize(6), u"CP"},
    {9, 7, i_RecordSize(7), u"POI"},          {10, 8, i_RecordSize(8), u"WP"},
    {11, 9, i_RecordSize(9), u"Line"},        {12, 16, i_RecordSize(16), u"Map"},
    {13, 17, i_RecordSize(17), u"PropInt"},   {14, 18, i_RecordSize(18), u"PropDouble"},
    {15, 19, i_RecordSize(19), u"PropText"},  {16, 20, i_RecordSize(20), u"VP"},
    {17, 21, i_RecordSize(21), u"GPSLog"},    {18, 22, i_RecordSize(22), u"VStyle"},
    {19, 4, i_RecordSize(4), u"VSTag"},       {0, 0, 0, nullptr},
};

} // namespace

const PrjTypeSpec_S* GetProjectTypeTable()
{
  return kProjectTypes;
}

// constinit forces this copy to be filled at compile time, so no static initialisation order
// applies to it.
constinit const std::array<const qorvKindSpec_S*, kKindCount> g_qorvKindSpecs = kSpecByKind;

uint32_t qorvRecordSize(uint8_t kind)
{
  // Kinds past the index are checked before indexing and give 0, as do kinds without a spec.
  return kind < kSpecByKind.size() ? i_RecordSize(kind) : 0;
}

qorvFieldType_E qorvDeclType(const char16_t* decl)
{
  // The match is on a case-sensitive prefix: "INTEGER" is read as an integer and "DOUBLE
  // PRECISION" as a double, while "int", a VARCHAR, TEXT or a null declaration are all text.
  const std::u16string_view d(decl ? decl : u"");
  if (d.starts_with(u"INT"))
    return F::kInt;
  if (d.starts_with(u"DOUBLE"))
    return F::kDouble;
  return F::kText;
}

std::u16string qorvCreateTableSql(uint8_t kind, std::u16string_view tableName)
{
  const qorvKindSpec_S* spec = qorvKindSpecOf(kind);
  if (!spec)
    return {};
  std::u16string sql = u"CREATE TABLE ";
  sql.append(tableName).append(u" (fID INT PRIMARY KEY, fZero INT");
  // Columns follow the column table's order, not the word order: for kind 21 named GPSLog this
  // gives "CREATE TABLE GPSLog (fID INT PRIMARY KEY, fZero INT, fGPSTime1 INT, fGPSTime2 INT,
  // fGPSSpeed DOUBLE);". An unknown kind gives an empty string.
  for (int i = 0; i < spec->m_columnCount; ++i)
    sql.append(u", ").append(spec->m_columns[i].m_name).append(u" ").append(spec->m_columns[i].m_decl);
  sql.append(u");");
  return sql;
}

std::u16string qorvCreateSummarySql()
{
  std::u16string sql = u"CREATE TABLE ";
  sql.append(kSummaryTable)
      .append(u" (fUserType INT, fDBType INT, fObjNo INT, fObjFreeNo INT, fTypeName VARCHAR(128));");
  return sql;
}

std::u16string qorvCreateIndexSql(uint8_t kind, std::u16string_view tableName)
{
  // Properties are found by their owner; placemark links by their line.
  const char16_t* suffix = nullptr;
  const char16_t* columns = nullptr;
  // Only the three property kinds and the line-link kind get an index; any other kind gives an
  // empty string. Kind 20 with table VP yields "CREATE INDEX IF NOT EXISTS VP_ByLine ON VP
  // (fParentID);", and IF NOT EXISTS lets the statement run again on an existing file.
  if (kind >= 17 && kind <= 19) {
    suffix = u"_ByOwner";
    columns = u"fObjType, fObjID";
  } else if (kind == 20) {
    suffix = u"_ByLine";
    columns = u"fParentID";
  }
  if (!suffix)
    return {};
  std::u16string sql = u"CREATE INDEX IF NOT EXISTS ";
  sql.append(tableName).append(suffix).append(u" ON ").append(tableName);
  sql.append(u" (").append(columns).append(u");");
  return sql;
}
