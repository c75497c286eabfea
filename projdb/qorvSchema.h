// qorvSchema.h: the project database's layout at version 12: the type table, the table
// kinds with their columns in file order, and how each column maps onto a record's data
// words. Project database layer; the store, the upgrade and every record accessor read it.
// The column tables are a file format: names, declarations and order are written exactly,
// and the in-memory record layout of every kind is computed from them at compile time.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The schema version this program writes; older files are upgraded on open.
inline constexpr int32_t kDBSchemaVersion = 12;
// The summary table that registers every type with its id counters.
inline constexpr char16_t kSummaryTable[] = u"QJ_QORVLib";

// One entry of the type table a database is opened with; the table ends with an entry
// whose type id is 0.
struct PrjTypeSpec_S {
  uint8_t m_typeId;        // 1 to 255
  uint8_t m_kind;          // table kind, 1 to 22
  uint32_t m_recordSize;   // bytes of the in-memory record (at least qorvRecordSize(kind))
  const char16_t* m_tableName;
};

// The project's 19 types (TypeD ... VSTag) in type-id order, ended by a zero entry.
const PrjTypeSpec_S* GetProjectTypeTable();

// Type ids of the project's type table.
enum : uint8_t {
  kTypeType = 1, kTypeTag = 2, kTypeFile = 3, kTypeValDef = 4, kTypeNTag = 5, kTypeFTag = 6,
  kTypeValue = 7, kTypeCtrlPoint = 8, kTypePOI = 9, kTypeWayPoint = 10, kTypeLine = 11,
  kTypeMap = 12, kTypePropInt = 13, kTypePropDouble = 14, kTypePropText = 15, kTypeVP = 16,
  kTypeGPSLog = 17, kTypeVStyle = 18, kTypeVSTag = 19,
};

// How a column's value sits in its data word.
enum class qorvWordPart_E : uint8_t {
  kWhole,   // the whole word (or the double / text starting there)
  kByte0,   // lowest byte
  kByte1,   // second byte
  kHigh16,  // upper 16 bits
};

// What a record field holds in memory.
enum class qorvFieldType_E : uint8_t { kInt, kDouble, kText };

// The header's flag byte stands in place of a data word for the fUserFlag columns.
inline constexpr int8_t kFlagByteWord = -1;

struct qorvColumn_S {
  const char16_t* m_name;   // column name, e.g. u"fParentID"
  const char16_t* m_decl;   // declared SQL type: INT, DOUBLE, TEXT, VARCHAR(256) ...
  int8_t m_word;            // data word, or kFlagByteWord
  qorvWordPart_E m_part;
  qorvFieldType_E m_field;  // in memory; an INT field in a DOUBLE column is written as a
                            // double and read back truncated toward zero (placemark map x/y)
  qorvFieldType_E m_sql;    // how the column is bound and read (from its declaration)
};

// Storage of one data word in a record.
enum class qorvWordType_E : uint8_t {
  kNone,        // beyond the kind's words
  kInt,         // 32-bit integer (byte and 16-bit columns are parts of it)
  kDouble,      // a double starting at this word
  kDoubleTail,  // the second word of a double
  kText,        // an interned text pointer
};

inline constexpr int kMaxRecordWords = 25;

struct qorvWordInfo_S {
  qorvWordType_E m_type = qorvWordType_E::kNone;
  bool m_stored = false;   // some column maps onto it (else it lives in memory only)
  uint16_t m_offset = 0;   // bytes after the record header
};

// One table kind: its columns after fID and fZero, and the record layout built from them.
struct qorvKindSpec_S {
  uint8_t m_kind = 0;
  const qorvColumn_S* m_columns = nullptr;
  uint8_t m_columnCount = 0;
  uint8_t m_wordCount = 0;
  bool m_flagStored = false;   // the header flag byte is a column (fUserFlag)
  int16_t m_memoOffset = -1;   // in-memory pointer slot (file media, line segments); -1 none
  uint16_t m_dataSize = 0;     // bytes after the header, a multiple of 8
  qorvWordInfo_S m_words[kMaxRecordWords] = {};
};

// Size of the record header (qorvObject_C) in front of the data words.
inline constexpr uint32_t kRecordHeaderSize = 16;

// The column description of a table kind; null for kinds without a table (0, 10 to 15, above 22).
inline constexpr int kKindCount = 23;
extern const std::array<const qorvKindSpec_S*, kKindCount> g_qorvKindSpecs;
inline const qorvKindSpec_S* qorvKindSpecOf(uint8_t kind)
{
  return kind < kKindCount ? g_qorvKindSpecs[kind] : nullptr;
}
// Header plus data bytes of a kind's record; 0 for a kind without a table.
uint32_t qorvRecordSize(uint8_t kind);

// The kind's CREATE TABLE statement for the named table, with its closing semicolon.
std::u16string qorvCreateTableSql(uint8_t kind, std::u16string_view tableName);
// The summary table's CREATE statement.
std::u16string qorvCreateSummarySql();
// The kind's index statements for the named table ("CREATE INDEX IF NOT EXISTS ...;",
// one after the other); empty for kinds without one. They cover the lookups run once per
// object (a property by its owner, a line's placemark links): without them each lookup
// reads the whole table.
std::u16string qorvCreateIndexSql(uint8_t kind, std::u16string_view tableName);
// "INT" and "INT ..." declarations hold integers, "DOUBLE" doubles, the rest texts.
qorvFieldType_E qorvDeclType(const char16_t* decl);
