// JsonReader_test.cpp: the lenient JSON reader: what it accepts beyond JSON, what it
// records as errors (with line and column), and that no input makes it crash or recurse
// without bound. Results are compared through ToText, the journal's text form.
#include "base/util/JsonReader_C.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace
{

// Everything one reader yields for one input, so a case can compare the tree's text and the error
// list together.
struct Parsed {
  std::unique_ptr<JsonValue_C> value;
  std::u16string text;        // ToText, quoted
  std::vector<int32_t> codes; // error codes in order
  std::u16string errorText;
};

// Each call builds a new JsonReader_C, so errors from earlier inputs never reach codes or
// errorText. The reader test that reuses one reader shows the errors would otherwise pile up.
Parsed Parse(std::u16string_view in)
{
  JsonReader_C reader;
  Parsed p;
  // The result is dereferenced without a check, so every case here relies on ParseText returning a
  // value even for empty or failed input. Empty input is expected to give empty text.
  p.value = reader.ParseText(in);
  // An empty default and quoting on: unset values write as nothing and strings appear in double
  // quotes, so the expected outputs below use that form.
  p.text = std::u16string(p.value->ToText(u"", true).View());
  for (const JsonError_S& e : reader.GetErrors())
    p.codes.push_back(e.m_code);
  p.errorText = std::u16string(reader.GetErrorText().View());
  return p;
}

// Narrows UTF-16 to ASCII for gtest messages, mapping each unit at or above 0x80 to '?'.
// Comparisons made through it therefore see how many non-ASCII units a text holds, not which ones.
std::string Narrow(std::u16string_view s)
{
  std::string out;
  for (char16_t c : s)
    out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

using Codes = std::vector<int32_t>;

} // namespace

TEST(JsonReader, GrammarCasesGiveTheirTreeAndErrors)
{
  struct Case {
    const char16_t* in;
    const char16_t* out;
    Codes codes;
  };
  const Case cases[] = {
      // Containers.
      {u"[]", u" [  ] ", {6, 6}},
      {u"[1,]", u" [ 1 ] ", {6, 6}},
      {u"[1,,2]", u" [ 1 , 2 ] ", {6, 6}},
      {u"{\"a\":1,}", u" { \"a\" : 1 } ", {}},
      {u"{}", u" {  } ", {}},
      {u"{'a':1, b : 2}", u" { \"a\" : 1 , \"b\" : 2 } ", {}},
      {u"{b:2}", u" { \"b\" : 2 } ", {}},
      {u"{\"a\\\"b\\u0041\":1}", u" { \"a\\\"bA\" : 1 } ", {}},
      {u"{\"a\":1,\"a\":2}", u" { \"a\" : 1 } ", {8}},
      {u"{\"a\" 1}", u" {  } ", {4}},
      {u"{\"a\":1 \"b\":2}", u" { \"a\" : 1 } ", {5}},
      {u"{\"a\":[1,2],\"b\":{\"c\":null}}", u" { \"a\" :  [ 1 , 2 ]  , \"b\" :  { \"c\" : null }  } ", {}},
      // Numbers.
      {u"2", u"2", {}},
      {u"2.0", u"2", {}}, // a double, written without a point
      {u"2e0", u"2", {}},
      {u"1-2", u"1", {}},
      {u"-", u"0", {}},
      {u"-12.5e-3", u"-0.0125", {}},
      {u"99999999999999999999", u"9223372036854775807", {}},
      {u"-99999999999999999999", u"-9223372036854775808", {}},
      {u"1e999", u"1E+999", {}},
      {u"1.5.5", u"1.5", {}},
      // Literals, comments between their letters.
      {u"true", u"true", {}},
      {u"t/**/rue", u"true", {}},
      {u"tru", u"", {7}},
      {u"nul", u"", {7}},
      {u"[fals]", u" [  ] ", {7, 6}},
      // Strings and escapes.
      {u"\"\\u0041\"", u"\"A\"", {}},
      {u"\"\\u00G1\"", u"\"\\\\u00G1\"", {0}},
      {u"\"\\x\"", u"\"\\\\x\"", {}},
      {u"\"\\u0000\"", u"\"0\"", {}},
      {u"\"\\b\\f\\n\\r\\t\\v\\/\\\\\"", u"\"\b\f\\n\\r\t\v/\\\\\"", {}},
      {u"\"\\u00e9\\uD83D\\uDE00\"", u"\"\u00e9\U0001F600\"", {}},
      {u"'a'", u"", {6}},
      // Comments and blanks.
      {u"1 /* open", u"1", {}},
      {u"1 // open", u"1", {}},
      {u"/*/1", u"1", {}},
      {u"// c\n\r\n\u2028[1]", u" [ 1 ] ", {}},
      {u"/**/ /* a * b **/ 5", u"5", {}},
      {u"[\u00a01,\u20282\u3000,\u180e3\u2003]", u" [ 1 , 2 , 3 ] ", {}},
      {u"/ 1", u"", {6}},
      // Text after the first value is not looked at.
      {u"{} {\"x\":1}", u" {  } ", {}},
      {u"1 ]]]", u"1", {}},
      // Nothing there.
      {u"", u"", {6}},
      {u"   ", u"", {6}},
      {u"]", u"", {6}},
  };
  // Each case gets its own reader through Parse, so the expected codes are only those of that
  // input.
  for (const Case& c : cases) {
    Parsed p = Parse(c.in);
    EXPECT_EQ(Narrow(p.text), Narrow(c.out)) << "input " << Narrow(c.in);
    EXPECT_EQ(p.codes, c.codes) << "input " << Narrow(c.in);
  }
}

TEST(JsonReader, NumberKindsFollowPointAndExponent)
{
  // The kind comes from the digits alone: a point or exponent makes a double even when the value
  // is whole. "-0" has neither and stays an integer.
  EXPECT_EQ(Parse(u"2").value->GetType(), kJsonInteger);
  EXPECT_EQ(Parse(u"2.0").value->GetType(), kJsonDouble);
  EXPECT_EQ(Parse(u"2e0").value->GetType(), kJsonDouble);
  EXPECT_EQ(Parse(u"2E0").value->GetDouble(0), 2.0);
  EXPECT_EQ(Parse(u"47.123456789").value->GetDouble(0), 47.123456789);
  EXPECT_EQ(Parse(u"-0").value->GetType(), kJsonInteger);
}

TEST(JsonReader, UnterminatedStringEndsAtTheEndAndTheContainerReportsIt)
{
  // An unterminated string runs to the end of the input and keeps its text. The error is recorded
  // by the enclosing container: code 2 for the array, 5 first for the object, and none for a bare
  // string.
  Parsed a = Parse(u"[\"abc");
  EXPECT_EQ(Narrow(a.text), " [ \"abc\" ] ");
  EXPECT_EQ(a.codes, Codes({2}));
  Parsed o = Parse(u"{\"k\":\"abc");
  EXPECT_EQ(Narrow(o.text), " { \"k\" : \"abc\" } ");
  ASSERT_FALSE(o.codes.empty());
  EXPECT_EQ(o.codes.front(), 5);
  Parsed s = Parse(u"\"abc");
  EXPECT_EQ(Narrow(s.text), "\"abc\"");
  EXPECT_TRUE(s.codes.empty());
}

TEST(JsonReader, ErrorTextGivesEachErrorWithLineAndColumn)
{
  // The first unit of the text is column 0, the first of each later line column 1.
  Parsed p = Parse(u"[\n1,\n]");
  EXPECT_EQ(p.errorText, u"Could not find a valid Object value on line 3, column 1.\n"
                         u"Could not find a valid Object value on line 3, column 1.");
  Parsed q = Parse(u"{\"a\":1,\"a\":2}");
  EXPECT_EQ(q.errorText, u"Duplicate value name in Object on line 1, column 12.");
  EXPECT_EQ(Parse(u"7").errorText, u"");

  // One reader is reused here: "[]" records two errors, as in the grammar table, and "tru" one
  // more, making 3.
  JsonReader_C reader;
  reader.ParseText(u"[]");
  reader.ParseText(u"tru");
  EXPECT_EQ(reader.GetErrorCount(), 3); // errors pile up over the reader's life
  // ErrorText is static and maps a code to its message; an unknown code such as 99 gives an empty
  // string.
  EXPECT_EQ(std::u16string(JsonReader_C::ErrorText(1)), u"Tried to read past End of File");
  EXPECT_EQ(std::u16string(JsonReader_C::ErrorText(99)), u"");
}

TEST(JsonReader, PositionsAfterStringsAndNamesCountEveryUnit)
{
  struct Case {
    const char16_t* in;
    const char16_t* first;
    const char16_t* errors;
  };
  const Case cases[] = {
      // Long plain runs, then the error.
      {u"{\"abcdef\":1,\"abcdef\":2}", nullptr, u"Duplicate value name in Object on line 1, column 22."},
      // A single-quoted name holding a double quote.
      {u"{'a\"b':1,'a\"b':2}", nullptr, u"Duplicate value name in Object on line 1, column 16."},
      // Escapes, a failed escape and a Unicode escape between runs.
      {u"[\"a\\tb\\x\\u0041bcdef\",]", u"a\tb\\xAbcdef",
       u"Could not find a valid Object value on line 1, column 21.\n"
       u"Could not find a valid Object value on line 1, column 21."},
      // A raw line feed inside a string starts a new line.
      {u"[\"ab\ncd\",]", u"ab\ncd",
       u"Could not find a valid Object value on line 2, column 5.\n"
       u"Could not find a valid Object value on line 2, column 5."},
      // A bad Unicode escape is read again as plain text.
      {u"[\"x\\u12zzzz\",]", u"x\\u12zzzz",
       u"Invalid Unicode escape sequence on line 1, column 7.\n"
       u"Could not find a valid Object value on line 1, column 13.\n"
       u"Could not find a valid Object value on line 1, column 13."},
  };
  for (const Case& c : cases) {
    Parsed p = Parse(c.in);
    EXPECT_EQ(Narrow(p.errorText), Narrow(c.errors)) << Narrow(c.in);
    if (c.first) {
      ASSERT_NE(p.value->GetArray(), nullptr);
      ASSERT_FALSE(p.value->GetArray()->empty());
      EXPECT_EQ(p.value->GetArray()->at(0)->GetStr(), c.first) << Narrow(c.in);
    }
  }
}

TEST(JsonReader, ReadsOnlyTheGivenLength)
{
  JsonReader_C reader;
  const char16_t* text = u"[1,2]";
  // A length of 3 exposes only "[1," to the reader, so the array holds only 1; errors are not
  // checked here.
  auto v = reader.ParseText(text, 3);
  EXPECT_EQ(std::u16string(v->ToText(u"", true).View()), u" [ 1 ] ");
  // A null pointer or a negative length yields an unset value instead of reading anything.
  auto none = reader.ParseText(nullptr, 5);
  EXPECT_EQ(none->GetType(), kJsonUnset);
  auto negative = reader.ParseText(text, -1);
  EXPECT_EQ(negative->GetType(), kJsonUnset);
}

TEST(JsonReader, EmbeddedNulEndsStringsAndKeys)
{
  // The explicit length puts the NUL inside the input. The string's content stops there, leaving
  // "a", and the key "a\0b" becomes "a".
  Parsed s = Parse(std::u16string(u"[\"a\0b\"]", 7));
  EXPECT_EQ(s.value->GetArray()->at(0)->GetStr(), u"a");
  Parsed k = Parse(std::u16string(u"{\"a\0b\":1}", 9));
  ASSERT_NE(k.value->GetMembers(), nullptr);
  EXPECT_EQ(Narrow(k.text), " { \"a\" : 1 } ");
}

TEST(JsonReader, UnsetMemberWrittenByToTextReadsBackUnset)
{
  // ToText writes an unset member as its name, a colon and nothing. The reader takes that empty
  // slot back as an unset member, so the round trip is exact and all three members remain.
  const std::u16string text = u" { \"a\" :  , \"b\" : 1 , \"c\" :  } ";
  Parsed p = Parse(text);
  EXPECT_EQ(p.text, text);
  EXPECT_EQ(p.value->Member(u"a")->GetType(), kJsonUnset);
  EXPECT_EQ(p.value->Member(u"c")->GetType(), kJsonUnset);
  EXPECT_EQ(p.value->GetMembers()->size(), 3u);
}

TEST(JsonReader, NestingUpToTheLimitIsReadAndDeeperIsRefusedWithOneError)
{
  // Builds depth opening containers around a 1 and closes them; for objects each level is {"k": so
  // there is one member per level.
  auto nested = [](int depth, bool objects) {
    std::u16string s;
    for (int i = 0; i < depth; ++i)
      s += objects ? u"{\"k\":" : u"[";
    s += u"1";
    for (int i = 0; i < depth; ++i)
      s += objects ? u"}" : u"]";
    return s;
  };
  for (bool objects : {false, true}) {
    Parsed ok = Parse(nested(kJsonMaxDepth, objects));
    EXPECT_TRUE(ok.codes.empty());
    // Its own text reads back to the same text.
    EXPECT_EQ(Parse(ok.text).text, ok.text);

    // One level past the limit records exactly one kJsonErrTooDeep. The walk below counts one
    // value per step, container or leaf, following first elements or first members. It stops at an
    // empty container or a non-container, so the refused tree holds kJsonMaxDepth values along
    // that path.
    Parsed deep = Parse(nested(kJsonMaxDepth + 1, objects));
    EXPECT_EQ(deep.codes, Codes({kJsonErrTooDeep}));
    int depth = 0;
    for (const JsonValue_C* v = deep.value.get(); v;) {
      ++depth;
      if (v->GetArray())
        v = v->GetArray()->empty() ? nullptr : v->GetArray()->at(0).get();
      else if (v->GetMembers())
        v = v->GetMembers()->empty() ? nullptr : v->GetMembers()->begin()->second.get();
      else
        v = nullptr;
    }
    EXPECT_EQ(depth, kJsonMaxDepth);
  }
  // Far deeper than any stack would take, had it no limit.
  Parsed huge = Parse(std::u16string(1'000'000, u'['));
  EXPECT_EQ(huge.codes, Codes({kJsonErrTooDeep}));
}

TEST(JsonReader, HostileInputsEndWithBoundedErrors)
{
  const std::u16string inputs[] = {
      std::u16string(100000, u'{'),         std::u16string(100000, u','),
      u"[" + std::u16string(100000, u'\\'), u"\"" + std::u16string(50000, u'\\') + u"u",
      u"{" + std::u16string(100000, u'/'),  u"/*" + std::u16string(100000, u'*'),
      std::u16string(100000, u'-'),
  };
  for (const auto& in : inputs) {
    JsonReader_C reader;
    reader.ParseText(in);
    // The error count must stay linear in the input length: for 100000 commas, at most 200004
    // errors.
    EXPECT_LE(reader.GetErrorCount(), static_cast<int32_t>(2 * in.size() + 4));
  }
}
