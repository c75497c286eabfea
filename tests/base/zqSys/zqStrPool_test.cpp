// zqStrPool_test.cpp: interning UTF-16 texts: identity of equal texts, the shared
// empty text, pooled pointers passing through, long texts kept whole.
#include "base/zqSys/zqStrPool_C.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

TEST(ZqStrPool, EqualTextsShareOnePointerDistinctTextsDoNot)
{
  zqStrPool_C pool(1024);
  std::u16string abc = u"abc";
  const char16_t* p1 = pool.Intern(abc.c_str());
  const char16_t* p2 = pool.Intern(std::u16string(u"abc").c_str());
  EXPECT_EQ(p1, p2);
  EXPECT_NE(p1, abc.c_str()); // a copy, not the caller's buffer
  EXPECT_EQ(std::u16string(p1), u"abc");
  EXPECT_NE(pool.Intern(u"ABC"), p1); // case-sensitive
  EXPECT_NE(pool.Intern(u"ab"), p1);
  EXPECT_EQ(pool.Intern(std::u16string_view(u"abcdef", 3)), p1); // counted form
  // A text with a unit above the BMP's first plane and a surrogate pair.
  const char16_t* emoji = pool.Intern(u"\u00e9\U0001F600");
  EXPECT_EQ(std::u16string(emoji), u"\u00e9\U0001F600");
  EXPECT_EQ(pool.Intern(u"\u00e9\U0001F600"), emoji);
}

TEST(ZqStrPool, PooledPointerComesBackUnchanged)
{
  zqStrPool_C pool(4096);
  const char16_t* p = pool.Intern(u"name");
  EXPECT_TRUE(pool.Contains(p));
  EXPECT_EQ(pool.Intern(p), p);
  zqStrPool_C other(4096);
  EXPECT_FALSE(other.Contains(p));
  EXPECT_NE(other.Intern(p), p); // another pool makes its own copy
}

TEST(ZqStrPool, NullAndEmptyGiveTheSharedEmptyText)
{
  zqStrPool_C a(1024), b(1024);
  const char16_t* e = zqStrPool_C::EmptyText();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e[0], u'\0');
  EXPECT_EQ(a.Intern(static_cast<const char16_t*>(nullptr)), e);
  EXPECT_EQ(a.Intern(u""), e);
  EXPECT_EQ(b.Intern(std::u16string_view()), e);
  EXPECT_TRUE(a.Contains(e));
  EXPECT_TRUE(b.Contains(e));
  EXPECT_FALSE(a.Contains(nullptr));
}

TEST(ZqStrPool, HashIsTimesNinePlusUnit)
{
  EXPECT_EQ(zqStrPool_C::Hash(u""), 0u);
  EXPECT_EQ(zqStrPool_C::Hash(u"ab"), 97u * 9 + 98);
  // Wraps in 32 bits instead of overflowing.
  std::u16string longText(40, u'\xFFFF');
  uint32_t h = 0;
  for (char16_t u : longText)
    h = h * 9 + u;
  EXPECT_EQ(zqStrPool_C::Hash(longText), h);
}

TEST(ZqStrPool, LongTextsArePooledWhole)
{
  // Lengths around one 4096-byte block and far beyond it: no length cap.
  zqStrPool_C pool(1024);
  for (size_t n : {2043u, 2044u, 5000u, 300000u}) {
    std::u16string text(n, u'x');
    text[n - 1] = u'y';
    const char16_t* p = pool.Intern(text.c_str());
    ASSERT_NE(p, zqStrPool_C::EmptyText()) << n;
    EXPECT_EQ(std::u16string(p), text) << n;
    EXPECT_TRUE(pool.Contains(p));
    EXPECT_EQ(pool.Intern(text.c_str()), p);
  }
}

TEST(ZqStrPool, ManyTextsStayDistinctAndFindable)
{
  // Enough texts to fill many blocks and to grow the index several times.
  zqStrPool_C pool(1024);
  std::vector<std::u16string> texts;
  std::vector<const char16_t*> ptrs;
  for (int i = 0; i < 10000; ++i) {
    std::u16string t = u"k";
    for (char c : std::to_string(i))
      t.push_back(static_cast<char16_t>(c));
    texts.push_back(t);
    ptrs.push_back(pool.Intern(t.c_str()));
  }
  EXPECT_EQ(pool.GetCount(), 10000u);
  for (size_t i = 0; i < texts.size(); ++i) {
    ASSERT_EQ(pool.Intern(texts[i].c_str()), ptrs[i]) << i;
    ASSERT_EQ(std::u16string(ptrs[i]), texts[i]);
  }
  EXPECT_EQ(pool.GetCount(), 10000u);
}
