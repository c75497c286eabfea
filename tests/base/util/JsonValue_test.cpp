// JsonValue_test.cpp: the JSON value tree and its journal text form.
// The text form is a file format: separators, key order and the "%G" number shape are
// checked byte for byte; doubles are checked against glibc's own "%G" as an oracle.
#include "base/util/JsonValue_C.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

namespace
{

// Wraps ToText with quoting on and an empty default unless told otherwise, as the reader test
// does.
std::u16string Text(const JsonValue_C& v, bool quote = true, const char16_t* def = u"")
{
  return std::u16string(v.ToText(def, quote).View());
}

// Maps each unit at or above 0x80 to '?', so the oracle comparison below sees plain ASCII text.
std::string Narrow(std::u16string_view s)
{
  std::string out;
  for (char16_t c : s)
    out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

std::u16string DoubleText(double d)
{
  // The double constructor fixes the type as double, so the text follows the "%G" rules even for
  // whole values.
  JsonValue_C v(d);
  return Text(v);
}

// The oracle: glibc's "%.*G" with the smallest precision >= 6 that reads back exactly,
// exponent padded to three digits as the Windows C library writes it.
std::string OracleG(double d)
{
  char buf[64];
  // Tries precisions 6 to 17 and stops at the first that reads back exactly. Seventeen significant
  // digits always round-trip a double, so buf ends holding a text that reads back.
  for (int p = 6; p <= 17; ++p) {
    std::snprintf(buf, sizeof buf, "%.*G", p, d);
    if (std::strtod(buf, nullptr) == d)
      break;
  }
  std::string s(buf);
  // substr(e + 2) skips the 'E' and its sign, then pads to three digits: "1E-05" becomes "1E-005",
  // and "1E+300" is left as it is.
  std::size_t e = s.find('E');
  if (e != std::string::npos) {
    std::string digits = s.substr(e + 2);
    while (digits.size() < 3)
      digits.insert(0, "0");
    s = s.substr(0, e + 2) + digits;
  }
  return s;
}

} // namespace

TEST(JsonValue, EmptyContainersWriteBlankBracketTwoBlanksBracketBlank)
{
  JsonValue_C a;
  a.SetArray();
  EXPECT_EQ(Text(a), u" [  ] ");
  JsonValue_C o;
  o.SetObject();
  EXPECT_EQ(Text(o), u" {  } ");
}

TEST(JsonValue, DoublesUseGShapeWithJustEnoughDigits)
{
  struct Case {
    double value;
    const char16_t* text;
  };
  // "%G" takes the exponent form when the exponent is below -4 or at least the precision. So
  // 0.00001 becomes 1E-005, and 1234500 (exact at 6 digits, exponent 6) becomes 1.2345E+006.
  // Negative zero writes without a sign.
  const Case cases[] = {
      {2.0, u"2"},
      {0.0001, u"0.0001"},
      {0.00001, u"1E-005"},
      {47.123456789, u"47.123456789"},
      {1234567.0, u"1234567"}, // 1.23457E+006 would read back as 1234570
      {1234500.0, u"1.2345E+006"},
      {100.0, u"100"},
      {1.5e10, u"1.5E+010"},
      {-2.5, u"-2.5"},
      {0.1, u"0.1"},
      {1.0 / 3.0, u"0.3333333333333333"},
      {1e300, u"1E+300"},
      {-1e-300, u"-1E-300"},
      {123456.0, u"123456"},
      {-5000.0, u"-5000"},
      {8.5412, u"8.5412"},
      {0.0, u"0"},
      {-0.0, u"0"},
      {std::numeric_limits<double>::max(), u"1.7976931348623157E+308"},
      {std::numeric_limits<double>::denorm_min(), u"4.94066E-324"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DoubleText(c.value), c.text) << c.value;
}

TEST(JsonValue, DoubleTextMatchesLibcGAndReadsBackExactly)
{
  // A fixed seed makes the 20000 draws the same on every run, so a failure repeats.
  std::mt19937_64 rng(20080730);
  std::uniform_int_distribution<int> exponent(-330, 310);
  std::uniform_real_distribution<double> mantissa(1.0, 10.0);
  for (int i = 0; i < 20000; ++i) {
    double d;
    // Odd draws are raw bit patterns, reaching subnormals and extremes, with inf and NaN skipped.
    // Even draws are 1 to 10 times a power of ten, and every fourth is rounded to six decimals.
    // Zeros from underflow or rounding are skipped.
    if (i % 2) {
      uint64_t bits = rng();
      std::memcpy(&d, &bits, sizeof d);
      if (!std::isfinite(d))
        continue;
    } else {
      d = mantissa(rng) * std::pow(10.0, exponent(rng));
      if (i % 4 == 0)
        d = std::round(d * 1e6) / 1e6; // few digits, like coordinates
      if (!std::isfinite(d) || d == 0.0)
        continue;
    }
    std::string text = Narrow(DoubleText(d));
    // ASSERT stops at the first mismatch, so one bad value does not flood the log.
    ASSERT_EQ(text, OracleG(d)) << "bits of " << d;
    ASSERT_EQ(std::strtod(text.c_str(), nullptr), d) << text;
  }
}

TEST(JsonValue, NonFiniteDoublesGetATextThatReadsBack)
{
  // An infinity is written as 1E+999, which overflows back to infinity when read, as the reader
  // test shows; NaN is written as null.
  EXPECT_EQ(DoubleText(std::numeric_limits<double>::infinity()), u"1E+999");
  EXPECT_EQ(DoubleText(-std::numeric_limits<double>::infinity()), u"-1E+999");
  EXPECT_EQ(DoubleText(std::nan("")), u"null");
}

TEST(JsonValue, IntegersAreWrittenInDecimal)
{
  JsonValue_C v(-5);
  EXPECT_EQ(Text(v), u"-5");
  v.SetInt(0);
  EXPECT_EQ(Text(v), u"0");
  v.SetInt64(std::numeric_limits<int64_t>::min());
  EXPECT_EQ(Text(v), u"-9223372036854775808");
  v.SetInt64(std::numeric_limits<int64_t>::max());
  EXPECT_EQ(Text(v), u"9223372036854775807");
}

TEST(JsonValue, QuotedStringEscapesBackslashQuoteLineFeedAndCarriageReturnOnly)
{
  // Quoted mode escapes only backslash, double quote, line feed and carriage return. Tab, 0x01,
  // slash and non-ASCII units pass through, and unquoted mode writes the string raw.
  JsonValue_C v(u"\\\"\n\t\r\u00e9\U0001F600\x01/");
  EXPECT_EQ(Text(v), u"\"\\\\\\\"\\n\t\\r\u00e9\U0001F600\x01/\"");
  EXPECT_EQ(Text(v, false), u"\\\"\n\t\r\u00e9\U0001F600\x01/");
  EXPECT_EQ(std::u16string(JsonQuote(u"a\"b").View()), u"\"a\\\"b\"");
  // JsonQuote of a null pointer gives an empty quoted string.
  EXPECT_EQ(std::u16string(JsonQuote(nullptr).View()), u"\"\"");
}

TEST(JsonValue, UnsetAndUnknownLiteralWriteTheDefaultText)
{
  JsonValue_C v;
  // Unset values and unknown literal numbers write the default text, and a null default writes
  // nothing. SetBool with any value other than 0 or 1 gives the null literal.
  EXPECT_EQ(Text(v, true, u"dflt"), u"dflt");
  EXPECT_EQ(Text(v, true, nullptr), u"");
  v.SetLiteral(7);
  EXPECT_EQ(Text(v, true, u"dflt"), u"dflt");
  v.SetBool(1);
  EXPECT_EQ(Text(v), u"true");
  v.SetBool(0);
  EXPECT_EQ(Text(v), u"false");
  v.SetBool(2);
  EXPECT_EQ(Text(v), u"null");
  EXPECT_EQ(v.GetLiteral(), kJsonNull);
}

TEST(JsonValue, MembersAreWrittenInUnitOrderWhateverTheAddingOrder)
{
  JsonValue_C o;
  o.SetObject();
  // Keys compare by UTF-16 units: "" first, then uppercase before lowercase, then é (00E9), then
  // the surrogate D83D, with FFFF last.
  const char16_t* keys[] = {u"b", u"a", u"\uFFFF", u"\U0001F600", u"Z", u"\u00e9", u""};
  for (const char16_t* k : keys)
    ASSERT_TRUE(o.AddMember(k, new JsonValue_C(1)));
  // UTF-16 unit order: a surrogate (D83D) sorts before U+FFFF.
  EXPECT_EQ(Text(o), u" { \"\" : 1 , \"Z\" : 1 , \"a\" : 1 , \"b\" : 1 , \"\u00e9\" : 1 , "
                     u"\"\U0001F600\" : 1 , \"\uFFFF\" : 1 } ");
}

TEST(JsonValue, NestedContainersKeepDoubledBlanksAndQuoteModeReachesElements)
{
  JsonValue_C o;
  o.SetObject();
  auto arr = std::make_unique<JsonValue_C>();
  arr->SetArray();
  arr->Append(new JsonValue_C(u"x\"y"));
  arr->Append(new JsonValue_C(2.5));
  ASSERT_TRUE(o.AddMember(u"list", std::move(arr)));
  // A nested container writes its own leading and trailing blank, so two blanks stand between a
  // separator and its bracket. The quote flag reaches the elements too.
  EXPECT_EQ(Text(o), u" { \"list\" :  [ \"x\\\"y\" , 2.5 ]  } ");
  EXPECT_EQ(Text(o, false), u" { \"list\" :  [ x\"y , 2.5 ]  } ");
}

TEST(JsonValue, PrettyContainerAddsLineFeedAfterEachSeparatorOnlyAtItsOwnLevel)
{
  JsonValue_C a;
  a.SetArray();
  auto inner = std::make_unique<JsonValue_C>();
  inner->SetArray();
  inner->Append(new JsonValue_C(1));
  inner->Append(new JsonValue_C(2));
  a.Append(std::move(inner));
  a.Append(new JsonValue_C(3));
  a.SetPretty(true);
  // Only the outer array is pretty: its comma gets a following "\n" while the inner array's
  // separators stay on one line.
  EXPECT_EQ(Text(a), u" [  [ 1 , 2 ]  , \n3 ] ");
}

TEST(JsonValue, MemberOfMissingKeyAddsAnUnsetMemberWrittenAsNothing)
{
  JsonValue_C o;
  o.SetObject();
  o.AddMember(u"b", new JsonValue_C(1));
  // Member on a missing key inserts an unset member, so merely looking up a key changes the
  // object's text. On a non-object it returns nullptr.
  JsonValue_C* m = o.Member(u"a");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->GetType(), kJsonUnset);
  EXPECT_EQ(o.Member(u"a"), m); // the same member, not a second one
  EXPECT_EQ(Text(o), u" { \"a\" :  , \"b\" : 1 } ");
  EXPECT_EQ(o.Member(u"b")->GetInt64(0), 1);

  JsonValue_C notObject(3);
  EXPECT_EQ(notObject.Member(u"a"), nullptr);
}

TEST(JsonValue, WrongTypeOrPresentKeyRefusesAndLeavesValueWithCaller)
{
  JsonValue_C o;
  o.SetObject();
  ASSERT_TRUE(o.AddMember(u"k", new JsonValue_C(1)));

  auto dup = std::make_unique<JsonValue_C>(2);
  // On refusal ownership stays with the caller: the unique_ptr is not emptied and a raw pointer
  // must be deleted by the caller. Append on an object, AddMember on an array and appending a null
  // pointer are all refused.
  EXPECT_FALSE(o.AddMember(u"k", std::move(dup)));
  ASSERT_NE(dup, nullptr); // still ours
  JsonValue_C* raw = new JsonValue_C(3);
  EXPECT_FALSE(o.AddMember(u"k", raw));
  delete raw; // still ours: freeing it must not touch the object
  EXPECT_FALSE(o.AddMemberCopy(u"k", JsonValue_C(4)));
  EXPECT_EQ(o.Member(u"k")->GetInt64(0), 1);

  auto elem = std::make_unique<JsonValue_C>(5);
  EXPECT_FALSE(o.Append(std::move(elem)));
  EXPECT_NE(elem, nullptr);
  EXPECT_FALSE(o.AppendCopy(JsonValue_C(5)));

  JsonValue_C a;
  a.SetArray();
  EXPECT_FALSE(a.AddMember(u"k", std::move(elem)));
  EXPECT_NE(elem, nullptr);
  EXPECT_EQ(a.Member(u"k"), nullptr);
  EXPECT_FALSE(a.Append(static_cast<JsonValue_C*>(nullptr)));
  EXPECT_EQ(o.GetArray(), nullptr);
  EXPECT_EQ(a.GetMembers(), nullptr);
}

TEST(JsonValue, NumberAccessorsFollowTypeRules)
{
  struct Case {
    const char* what;
    JsonValue_C value;
    int64_t asInt;
    double asDouble;
  };
  auto lit = [](uint32_t c) {
    JsonValue_C v;
    v.SetLiteral(c);
    return v;
  };
  auto arr = [] {
    JsonValue_C v;
    v.SetArray();
    return v;
  };
  const double big = 1e300, nan = std::nan("");
  // Literals give 1, 0 and 0 as integers but the default as doubles. Doubles truncate toward zero
  // and saturate at the int64 limits. Strings, arrays, unset values and unknown literals give the
  // default.
  Case cases[] = {
      {"true", lit(kJsonTrue), 1, -1.0},
      {"false", lit(kJsonFalse), 0, -1.0},
      {"null", lit(kJsonNull), 0, -1.0},
      {"unknown literal", lit(9), -7, -1.0},
      {"2.9", JsonValue_C(2.9), 2, 2.9},
      {"-2.9", JsonValue_C(-2.9), -2, -2.9},
      {"1e300", JsonValue_C(big), std::numeric_limits<int64_t>::max(), big},
      {"-1e300", JsonValue_C(-big), std::numeric_limits<int64_t>::min(), -big},
      {"integer", JsonValue_C(12), 12, 12.0},
      {"string 12", JsonValue_C(u"12"), -7, -1.0},
      {"array", arr(), -7, -1.0},
      {"unset", JsonValue_C(), -7, -1.0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.value.GetInt64(-7), c.asInt) << c.what;
    EXPECT_EQ(c.value.GetDouble(-1.0), c.asDouble) << c.what;
  }
  // NaN yields the default rather than converting.
  EXPECT_EQ(JsonValue_C(nan).GetInt64(-7), -7); // no undefined conversion
  JsonValue_C i;
  // 2 to the 62nd keeps every bit, so integers are not routed through a double.
  i.SetInt64(int64_t{1} << 62);
  EXPECT_EQ(i.GetInt64(0), int64_t{1} << 62);
}

TEST(JsonValue, ResetContentKeepsTypeAndClearsContent)
{
  JsonValue_C lit;
  lit.SetBool(1);
  JsonValue_C str(u"abc");
  JsonValue_C dbl(2.5);
  JsonValue_C num(7);
  JsonValue_C arr;
  arr.SetArray();
  arr.Append(new JsonValue_C(1));
  JsonValue_C obj;
  obj.SetObject();
  obj.AddMember(u"a", new JsonValue_C(1));
  JsonValue_C* all[] = {&lit, &str, &dbl, &num, &arr, &obj};
  const char16_t* after[] = {u"null", u"\"\"", u"0", u"0", u" [  ] ", u" {  } "};
  // ResetContent keeps the type: a literal becomes null, a string empty, numbers 0 and containers
  // empty. An unset value returns false and stays unset.
  for (int i = 0; i < 6; ++i) {
    uint32_t type = all[i]->GetType();
    EXPECT_TRUE(all[i]->ResetContent());
    EXPECT_EQ(all[i]->GetType(), type);
    EXPECT_EQ(Text(*all[i]), after[i]);
  }
  JsonValue_C unset;
  EXPECT_FALSE(unset.ResetContent());
  EXPECT_EQ(unset.GetType(), kJsonUnset);
}

TEST(JsonValue, AssignMakesAnIndependentDeepCopy)
{
  JsonValue_C src;
  src.SetObject();
  src.Member(u"unset"); // stays unset in the copy
  auto list = std::make_unique<JsonValue_C>();
  list->SetArray();
  list->Append(new JsonValue_C(u"p"));
  list->Append(new JsonValue_C());
  src.AddMember(u"list", std::move(list));
  src.SetPretty(true);

  JsonValue_C dst(5);
  // Assign copies the whole tree, including unset members and elements, but not the pretty flag.
  // Later changes to the source leave the copy's text unchanged.
  ASSERT_TRUE(dst.Assign(src));
  EXPECT_FALSE(dst.IsPretty());
  const std::u16string before = Text(dst);
  EXPECT_EQ(before, u" { \"list\" :  [ \"p\" ,  ]  , \"unset\" :  } ");
  src.Member(u"list")->Append(new JsonValue_C(9));
  src.Member(u"new")->SetInt(1);
  EXPECT_EQ(Text(dst), before);

  // An unset source changes nothing.
  EXPECT_FALSE(dst.Assign(JsonValue_C()));
  EXPECT_EQ(Text(dst), before);
  // Self-assignment and assignment from one's own element are safe.
  EXPECT_TRUE(dst.Assign(dst));
  EXPECT_EQ(Text(dst), before);
  // The source lies inside dst's own tree, yet dst ends as a copy of that element.
  EXPECT_TRUE(dst.Assign(*dst.Member(u"list")));
  EXPECT_EQ(Text(dst), u" [ \"p\" ,  ] ");
}

TEST(JsonValue, SetterReplacesAnyKindAndFreesOldPayload)
{
  JsonValue_C v;
  v.SetObject();
  v.AddMember(u"a", new JsonValue_C(u"x"));
  // Setting a string replaces the object and frees its members; GetMembers then gives nullptr.
  v.SetWStr(u"text");
  EXPECT_EQ(v.GetType(), kJsonString);
  EXPECT_EQ(v.GetMembers(), nullptr);
  EXPECT_EQ(Text(v, false), u"text");
  v.SetStdWStr(std::u16string(u"ab\0cd", 5)); // a string ends at its NUL
  EXPECT_EQ(v.GetStr(), u"ab");
  // The new text is taken from the value's own current string.
  v.SetStdWStr(v.GetStr().substr(1)); // from its own text
  EXPECT_EQ(v.GetStr(), u"b");
  v.SetWStr(nullptr);
  EXPECT_EQ(Text(v), u"\"\"");
  v.Clear();
  EXPECT_EQ(v.GetType(), kJsonUnset);

  // Moving leaves the source unset, as the check on src shows for move assignment.
  JsonValue_C moved(std::move(v));
  JsonValue_C src(u"m");
  moved = std::move(src);
  EXPECT_EQ(Text(moved), u"\"m\"");
  EXPECT_EQ(src.GetType(), kJsonUnset);
}

TEST(JsonValue, KeysEndAtTheirFirstNul)
{
  JsonValue_C o;
  o.SetObject();
  // The key "k\0x" is stored as "k", so a later "k" counts as already present. A null key acts as
  // the empty key.
  ASSERT_TRUE(o.AddMemberStd(std::u16string(u"k\0x", 3), std::make_unique<JsonValue_C>(1)));
  EXPECT_FALSE(o.AddMemberStd(u"k", std::make_unique<JsonValue_C>(2)));
  EXPECT_EQ(Text(o), u" { \"k\" : 1 } ");
  ASSERT_TRUE(o.AddMember(nullptr, new JsonValue_C(0)));
  EXPECT_EQ(o.Member(u"")->GetInt64(-1), 0);
}
