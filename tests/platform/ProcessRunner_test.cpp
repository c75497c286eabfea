// ProcessRunner_test.cpp: programs run with an argument vector and pipes: outputs and
// exit codes, input fed while output is drained (no deadlock on large texts), arguments
// reaching the program literally, the time limit killing the child, a missing program,
// and the stay-open child; exiftool's one-shot and stay-open runners.
#include "platform/ExiftoolRunner.h"
#include "platform/ProcessRunner.h"

#include <chrono>

#include <gtest/gtest.h>

#include "tests/support/ZvTest.h"

TEST(ProcessRunner, OutputsExitCodesAndLiteralArguments)
{
  ZvProc::RunResult_S r = ZvProc::Run({"sh", "-c", "echo out; echo err >&2; exit 3"});
  EXPECT_TRUE(r.started);
  EXPECT_EQ(r.out, "out\n");
  EXPECT_EQ(r.err, "err\n");
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_FALSE(r.Ok());
  r = ZvProc::Run({"printf", "%s|", "a b", "; rm -rf x", "$(id)", "-n"});
  EXPECT_TRUE(r.Ok());
  EXPECT_EQ(r.out, "a b|; rm -rf x|$(id)|-n|");
  EXPECT_FALSE(ZvProc::Run({"/no/such/program"}).started);
  EXPECT_FALSE(ZvProc::Run({}).started);
}

TEST(ProcessRunner, LargeInputAndOutputFlowWithoutDeadlock)
{
  std::string text(3 << 20, 'x');
  for (size_t i = 0; i < text.size(); i += 4096)
    text[i] = '\n';
  ZvProc::RunOptions_S options;
  options.stdinText = text;
  const ZvProc::RunResult_S r = ZvProc::Run({"cat"}, options);
  EXPECT_TRUE(r.Ok());
  EXPECT_EQ(r.out, text);
}

TEST(ProcessRunner, TimeLimitKillsTheChild)
{
  ZvProc::RunOptions_S options;
  options.timeoutMs = 200;
  const auto start = std::chrono::steady_clock::now();
  const ZvProc::RunResult_S r = ZvProc::Run({"sh", "-c", "trap '' TERM; sleep 30"}, options);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_TRUE(r.timedOut);
  EXPECT_EQ(r.exitCode, 128 + 9);
  EXPECT_FALSE(r.Ok());
}

TEST(ProcessRunner, StayOpenChildConversesAndASilentOneIsKilled)
{
  ZvProc::Child_C child;
  ASSERT_TRUE(child.Start({"cat"}));
  std::string reply;
  ASSERT_TRUE(child.Write("one\nEND\ntwo\nEND\n"));
  ASSERT_TRUE(child.ReadUntil("END\n", 5000, reply));
  EXPECT_EQ(reply, "one\n");
  ASSERT_TRUE(child.ReadUntil("END\n", 5000, reply));
  EXPECT_EQ(reply, "two\n");
  EXPECT_FALSE(child.ReadUntil("END\n", 200, reply));
  EXPECT_FALSE(child.IsRunning());
  EXPECT_FALSE(child.Write("more\n"));
}

TEST(ExiftoolRunner, OneShotAndOneProcessForABatch)
{
  zvtest::TempDir dir;
  const std::string photo = (dir / "a.jpg").string();
  ASSERT_EQ(zvtest::RunCaptured({"convert", "-size", "8x8", "xc:red", photo}).exitCode, 0);
  const ZvExiftool::Result_S once = ZvExiftool::RunOnce({"-q", "-overwrite_original", "-Make=One", photo});
  EXPECT_TRUE(once.ran);
  ZvExiftool::Session_C session;
  ZvExiftool::Result_S r = session.Execute({"-s3", "-Make", photo});
  ASSERT_TRUE(r.ran);
  EXPECT_EQ(r.out, "One\n");
  EXPECT_TRUE(session.Execute({"-q", "-overwrite_original", "-Make=Two", photo}).ran);
  r = session.Execute({"-s3", "-Make", photo});
  EXPECT_EQ(r.out, "Two\n");
  // An argument that would split into two lines never reaches the process.
  EXPECT_FALSE(session.Execute({"-s3", "-Make", photo + "\n-Make=Bad"}).ran);
  EXPECT_EQ(session.Execute({"-s3", "-Make", photo}).out, "Two\n");
  session.Close();
  EXPECT_EQ(session.Execute({"-s3", "-Make", photo}).out, "Two\n"); // a new process
}
