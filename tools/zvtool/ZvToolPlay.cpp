// ZvToolPlay.cpp: "zvtool play": the program's start-up without windows in the
// workspace of the options (ZELVORAN_HOME honoured), the replay of a journal, and
// the program's exit, writing the journal and dump files as the program does.
// Tool layer.  Exit code 0 only when every replayed command reported "true", no
// line stopped the replay, start-up succeeded and the journal could be written.
// What the headless user interface is asked is printed on standard error as
// "message: TEXT". Unsaved changes another run left are not offered (nobody could
// answer): they stay for the window program, and a line on standard error names them.
#include "tools/zvtool/ZvTool.h"

#include <cstdio>

#include "app/shell/CCmdLineParser.h"
#include "app/shell/DebugLog.h"
#include "app/shell/ShellApp_C.h"
#include "app/shell/ShellUi_V.h"
#include "app/shell/cmdMgr_C.h"
#include "projdb/project/PrjMgr_C.h"

namespace
{

// One line per message: line feeds become "\n", carriage returns are dropped.
void i_PrintRecord(const UiRecord_S& r)
{
  if (r.kind != UiRecord_S::kMessage && r.kind != UiRecord_S::kQuestion)
    return;
  std::string text;
  for (char c : r.text.ToUtf8()) {
    if (c == '\n')
      text += "\\n";
    else if (c != '\r')
      text += c;
  }
  std::fprintf(stderr, "message: %s\n", text.c_str());
}

bool i_Report(const PlayReport_S& report, const std::string& journal)
{
  if (!report.opened) {
    ZvToolError("cannot read journal '" + journal + "'");
    return false;
  }
  for (const zqStrW_C& name : report.skipped)
    ZvToolError("skipped unknown command '" + name.ToUtf8() + "'");
  if (report.badLine > 0)
    ZvToolError("replay stopped at line " + std::to_string(report.badLine) +
                ": not a command line");
  if (report.notTrue > 0)
    ZvToolError(std::to_string(report.notTrue) + " command(s) did not report true");
  return report.badLine == 0 && report.notTrue == 0;
}

} // namespace

int ZvToolPlay(const std::vector<std::string>& args)
{
  if (args.empty() || args[0].empty() || args[0][0] == '-')
    return ZvToolUsage("play");
  std::vector<std::string> programArgs{"-play:" + args[0]};
  programArgs.insert(programArgs.end(), args.begin() + 1, args.end());
  CCmdLineParser parser(false);
  parser.ParseArgs(programArgs);

  GetHeadlessUi()->SetSink(i_PrintRecord);
  ZvToolLeaveUnsavedCopies();
  ShellApp_C& app = ShellApp_C::Get();
  PlayReport_S report;
  const bool started = app.RunHeadlessStartUp(parser, &report);
  if (app.HoldsRunMarker())
    ZvToolTellUnsavedCopies();
  bool ok = started;
  if (started)
    ok = i_Report(report, args[0]);
  else
    ZvToolError("start-up failed");
  if (!app.AreJournalFilesOpen()) {
    ZvToolError("cannot write the journal or the dump file; the previous ones are kept");
    ok = false;
  }
  // As in the program, the exit runs whether or not start-up succeeded.
  app.ExitInstance();
  // The working copy goes now, while the trace is still open, not in a destructor at exit.
  PrjMgr_C::GetInstance()->CloseActiveProject();
  cmdMgr_C::GetInstance()->CloseFiles();
  CloseDebugLog();
  return ok ? 0 : 1;
}
