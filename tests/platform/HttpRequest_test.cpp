// HttpRequest_test.cpp: requests to memory against the loopback photo-service stand-in
// (GET, POST, redirects, the reply cap, the stall limit, cancelling), and XML replies
// read without network access or entity expansion.
#include <gtest/gtest.h>

#include "platform/HttpRequest.h"
#include "platform/XmlReply.h"
#include "tests/support/ZvTest.h"

namespace {

// Starts the Python script as a child and reads its first output line, taking the port from a
// "PORT n" line; if that line has another form, m_port stays 0. The destructor stops the child, so
// each test that builds one gets its own server.
class StandIn_C
{
public:
  StandIn_C()
  {
    std::string line;
    m_pid = zvtest::SpawnReadingFirstLine(
        {"/usr/bin/python3", "-u", zvtest::TestDataPath("app/export/photo_service_standin.py").string()}, line);
    if (line.rfind("PORT ", 0) == 0)
      m_port = std::stoi(line.substr(5));
  }
  ~StandIn_C() { zvtest::StopChild(m_pid); }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

private:
  pid_t m_pid = -1;
  int m_port = 0;
};

// Builds a request for url with the given method, with allowPlainHttp set because every Url here
// is http on 127.0.0.1.
ZvHttp::HttpRequest_S i_Req(const std::string& url, const char* method = "GET")
{
  ZvHttp::HttpRequest_S r;
  r.url = url;
  r.method = method;
  r.allowPlainHttp = true;
  return r;
}

TEST(HttpRequestTest, RequestCases)
{
  StandIn_C stand;
  using ZvHttp::RequestResult;
  struct Case_S {
    const char* name;
    ZvHttp::HttpRequest_S request;
    RequestResult result;
    long status;
    const char* body;
  };
  ZvHttp::HttpRequest_S post = i_Req(stand.Url("/echo"), "POST");
  // The body has a NUL in the middle, so it is built from three bytes with an explicit length.
  post.body = std::string("a\0b", 3);
  post.contentType = "application/octet-stream";
  ZvHttp::HttpRequest_S postRedirect = post;
  postRedirect.url = stand.Url("/redirect");
  ZvHttp::HttpRequest_S plainRefused = i_Req(stand.Url("/echo"));
  plainRefused.allowPlainHttp = false;
  // 1048577 bytes is one past 1 MiB and must be refused, while capExact is exactly 1 MiB and must
  // pass.
  ZvHttp::HttpRequest_S big = i_Req(stand.Url("/big?bytes=1048577"));
  ZvHttp::HttpRequest_S capExact = i_Req(stand.Url("/big?bytes=1048576"));
  // The reply takes 15 seconds against a 2-second stall limit, while slowButMoving's one second
  // stays within its 3-second limit.
  ZvHttp::HttpRequest_S stall = i_Req(stand.Url("/slow?seconds=15"));
  stall.stallTimeoutSec = 2;
  ZvHttp::HttpRequest_S slowButMoving = i_Req(stand.Url("/slow?seconds=1"));
  slowButMoving.stallTimeoutSec = 3;
  ZvHttp::HttpRequest_S cancelled = post;
  // A progress callback that returns false cancels the transfer.
  cancelled.progress = [](int64_t, int64_t) { return false; };
  // Expected bodies are C strings compared as prefixes, so "POST a" stops at the NUL and the full
  // body is checked after the loop. A POST to /redirect stays unfollowed with status 307, and the
  // stalled reply still has status 200.
  const Case_S cases[] = {
      {"GET", i_Req(stand.Url("/echo?x=1")), RequestResult::kOk, 200, "GET /echo?x=1"},
      {"POST keeps binary bodies", post, RequestResult::kOk, 200, "POST a"},
      {"a POST follows no redirect", postRedirect, RequestResult::kOk, 307, ""},
      {"a GET does", i_Req(stand.Url("/redirect")), RequestResult::kOk, 200, "GET /echo"},
      {"plain http only when allowed", plainRefused, RequestResult::kBadAddress, 0, ""},
      {"not an address", i_Req("file:///etc/passwd"), RequestResult::kBadAddress, 0, ""},
      {"blank in address", i_Req(stand.Url("/echo?a b")), RequestResult::kBadAddress, 0, ""},
      {"reply above 1 MiB", big, RequestResult::kTooLarge, 200, ""},
      {"reply of exactly 1 MiB", capExact, RequestResult::kOk, 200, "x"},
      {"stalled reply", stall, RequestResult::kNetwork, 200, ""},
      {"slow but within the stall limit", slowButMoving, RequestResult::kOk, 200, "1234567890"},
      {"cancelled by the progress callback", cancelled, RequestResult::kCancelled, 0, ""},
      {"nobody listening", i_Req("http://127.0.0.1:1/"), RequestResult::kNetwork, 0, ""},
  };
  for (const Case_S& c : cases) {
    SCOPED_TRACE(c.name);
    const ZvHttp::HttpReply_S reply = ZvHttp::PerformRequest(c.request);
    EXPECT_EQ(reply.result, c.result) << reply.message;
    // A zero status in a case means the status is not checked.
    if (c.status)
      EXPECT_EQ(reply.status, c.status);
    EXPECT_EQ(reply.body.substr(0, std::string(c.body).size()), c.body);
    // The message never repeats the address (it may carry secrets).
    EXPECT_EQ(reply.message.find("127.0.0.1"), std::string::npos);
  }
  // Repeats two requests to check what the prefix test cannot: all 8 bytes of the echoed POST, NUL
  // included, and the full 1048576-byte length at the cap.
  EXPECT_EQ(ZvHttp::PerformRequest(post).body, std::string("POST a\0b", 8));
  EXPECT_EQ(ZvHttp::PerformRequest(capExact).body.size(), 1048576u);
}

TEST(XmlReplyTest, ReadsElementsByOrderAndChecksEveryStep)
{
  // FirstChild skips the text and the comment before err, and the &amp; in second's text comes
  // back as a plain "&".
  const ZvXml::ReplyDoc_C doc(R"(<rsp stat="fail">
  text <!-- c --> <err code="96" msg="Invalid signature"/>
  <second>t&amp;x</second></rsp>)",
                              "http://127.0.0.1/");
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc.Root().Name(), "rsp");
  const ZvXml::ReplyElem_C err = doc.Root().FirstChild();
  EXPECT_EQ(err.Name(), "err");
  EXPECT_EQ(err.Attr("code").value_or(""), "96");
  EXPECT_FALSE(err.Attr("nothing").has_value());
  EXPECT_EQ(err.Next().Text(), "t&x");
  EXPECT_FALSE(err.Next().Next());
  // Steps past the end stay safe.
  EXPECT_FALSE(err.FirstChild().FirstChild().Next().Attr("x").has_value());
  // Text of an element that does not exist is empty, not an error.
  EXPECT_EQ(err.FirstChild().Text(), "");
}

TEST(XmlReplyTest, MalformedTextsGiveNoDocumentAndNothingIsFetched)
{
  // Empty text, an unclosed tag, mismatched tags, plain words and two root elements each give a
  // document that tests false.
  for (const char* text : {"", "<rsp", "<a></b>", "no xml at all", "<a/><b/>"})
    EXPECT_FALSE(ZvXml::ReplyDoc_C(text, "")) << text;
  // An external entity is neither fetched nor expanded.
  const ZvXml::ReplyDoc_C doc(R"(<!DOCTYPE r [<!ENTITY e SYSTEM "file:///etc/hostname">]><r a="1">&e;</r>)", "");
  ASSERT_TRUE(doc);
  // The reference &e; yields no text at all, so nothing from the named file can appear in the
  // reply.
  EXPECT_EQ(doc.Root().Text(), "");
}

} // namespace
