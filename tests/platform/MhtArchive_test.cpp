// MhtArchive_test.cpp: the MHT archive of a page, read back by python's email parser:
// multipart/related with the page as root, one part per local reference (style sheets
// followed, each file once) holding the file's bytes, and nothing packed from outside
// the page's folder or from the network.
#include "platform/MhtArchive.h"

#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/ZvTest.h"

namespace fs = std::filesystem;

namespace
{

// Prints the archive's type, then the root part's type, then "location<TAB>hex of the
// decoded bytes" per part.
const char* kOracle = R"py(
import email, sys
from email import policy
msg = email.message_from_bytes(open(sys.argv[1], 'rb').read(), policy=policy.compat32)
print(msg.get_content_type())
parts = msg.get_payload()
print(parts[0].get_content_type())
for p in parts:
    print(p['Content-Location'] + '\t' + p.get_payload(decode=True).hex())
)py";

struct Archive_S {
  std::string type, rootType;
  std::map<std::string, std::string> parts; // location -> bytes
  std::vector<std::string> order;
};

Archive_S Parse(const fs::path& mht)
{
  const zvtest::RunResult_S r = zvtest::RunCaptured({"python3", "-c", kOracle, mht.string()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  Archive_S a;
  std::size_t at = 0, line = 0;
  while (at < r.out.size()) {
    const std::size_t end = r.out.find('\n', at);
    const std::string text = r.out.substr(at, end - at);
    at = end == std::string::npos ? r.out.size() : end + 1;
    if (line++ == 0) {
      a.type = text;
      continue;
    }
    if (line == 2) {
      a.rootType = text;
      continue;
    }
    const std::size_t tab = text.find('\t');
    std::string bytes;
    for (std::size_t i = tab + 1; i + 1 < text.size(); i += 2)
      bytes.push_back(static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16)));
    a.order.push_back(text.substr(0, tab));
    a.parts[text.substr(0, tab)] = bytes;
  }
  return a;
}


} // namespace

TEST(MhtArchive, FindsEveryKindOfReference)
{
  const std::vector<std::string> refs = ZvMht::FindReferences(
      "<img src='a.png'><link HREF=\"b.css\"><style>@import \"c.css\"; x{background:url(d.png)}"
      " y{background:url( 'e f.png' )}</style><script src=\"g.js\"></script>");
  EXPECT_EQ(refs, (std::vector<std::string>{"a.png", "b.css", "c.css", "d.png", "e f.png", "g.js"}));
}

TEST(MhtArchive, PacksLocalFilesOnceFollowsStyleSheetsAndLeavesOutsideAndRemoteAlone)
{
  zvtest::TempDir dir;
  const fs::path site = dir.Path() / "site";
  fs::create_directories(site / "trip #1.files" / "css");
  zvtest::WriteFileBytes(dir.Path() / "secret.txt", "outside");
  zvtest::WriteFileBytes(site / "trip #1.files" / "a.png", std::string("\x89PNG\r\n\x1a\n\0\xff", 10));
  zvtest::WriteFileBytes(site / "trip #1.files" / "css" / "s.css", "@import url(\"t.css\");\nb{background:url(../b.png)}");
  zvtest::WriteFileBytes(site / "trip #1.files" / "css" / "t.css", "i{color:red}\r\n");
  zvtest::WriteFileBytes(site / "trip #1.files" / "b.png", "bb");
  zvtest::WriteFileBytes(site / "trip #1.files" / "s.js", "var x = 1;\n");
  const std::string page =
      "<html><head><style>@import url(\"trip%20%231.files/css/s.css\");</style>"
      "<script src=\"trip%20%231.files/s.js\"></script></head><body>"
      "<img src='trip%20%231.files/a.png'><img src='trip%20%231.files/a.png'>"
      "<img src=\"/etc/hostname\"><img src=\"../secret.txt\"><img src=\"trip%20%231.files/../../secret.txt\">"
      "<img src=\"http://127.0.0.1:9/x.png\"><img src=\"file:///etc/hostname\"><img src=\"missing.png\">"
      "<a href=\"#top\">top</a></body></html>";
  zvtest::WriteFileBytes(site / "page.htm", page);

  std::string archive, error;
  ASSERT_TRUE(ZvMht::BuildArchive((site / "page.htm").string(), archive, error)) << error;
  zvtest::WriteFileBytes(dir.Path() / "page.mht", archive);
  const Archive_S a = Parse(dir.Path() / "page.mht");

  EXPECT_EQ(a.type, "multipart/related");
  EXPECT_EQ(a.rootType, "text/html");
  // Each part goes by the address the page's own reference resolves to under the
  // archive's origin, as a browser spells it.
  const std::pair<const char*, fs::path> expected[] = {
      {"http://localhost/page.htm", "page.htm"},
      {"http://localhost/trip%20%231.files/css/s.css", "trip #1.files/css/s.css"},
      {"http://localhost/trip%20%231.files/css/t.css", "trip #1.files/css/t.css"},
      {"http://localhost/trip%20%231.files/b.png", "trip #1.files/b.png"},
      {"http://localhost/trip%20%231.files/s.js", "trip #1.files/s.js"},
      {"http://localhost/trip%20%231.files/a.png", "trip #1.files/a.png"},
  };
  ASSERT_EQ(a.order.size(), std::size(expected)) << archive.substr(0, 2000);
  EXPECT_EQ(a.order[0], "http://localhost/page.htm");
  for (const auto& [url, file] : expected) {
    const auto it = a.parts.find(url);
    ASSERT_NE(it, a.parts.end()) << url;
    EXPECT_EQ(it->second, zvtest::ReadFileBytes(site / file)) << url;
  }
  EXPECT_EQ(archive.find("outside"), std::string::npos);
  // Nothing of the machine it was made on: no file: address, no folder of it.
  EXPECT_EQ(archive.find("file:"), std::string::npos);
  EXPECT_EQ(archive.find(dir.Path().filename().string()), std::string::npos);
  EXPECT_NE(archive.find("\r\n"), std::string::npos);
}

TEST(MhtArchive, AMissingPageIsAnError)
{
  zvtest::TempDir dir;
  std::string archive, error;
  EXPECT_FALSE(ZvMht::BuildArchive((dir.Path() / "none.htm").string(), archive, error));
  EXPECT_FALSE(error.empty());
}
