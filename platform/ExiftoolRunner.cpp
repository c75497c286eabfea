// ExiftoolRunner.cpp: the one-shot and the stay-open ways of running exiftool
// (ExiftoolRunner.h).  Platform layer.  In stay-open mode each command ends with
// "-execute<N>", and exiftool answers "{ready<N>}" when it is done, so a reply can not
// be mistaken for the one of an earlier command.
#include "platform/ExiftoolRunner.h"

namespace ZvExiftool
{

std::string ProgramName()
{
  return "exiftool";
}

Result_S RunOnce(const std::vector<std::string>& args, int timeoutMs)
{
  std::vector<std::string> argv{ProgramName()};
  argv.insert(argv.end(), args.begin(), args.end());
  ZvProc::RunOptions_S options;
  options.timeoutMs = timeoutMs;
  const ZvProc::RunResult_S r = ZvProc::Run(argv, options);
  Result_S result;
  result.ran = r.started && !r.timedOut;
  result.out = r.out;
  result.err = r.err;
  result.exitCode = r.exitCode;
  return result;
}

Session_C::~Session_C()
{
  Close();
}

bool Session_C::i_Start()
{
  if (m_child.IsRunning())
    return true;
  const std::vector<std::string> argv{ProgramName(), "-stay_open", "True", "-@", "-"};
  // A session must not outlive this program: after a crash or a kill nothing would end it
  // (at the end of its input exiftool keeps polling for more).  setpriv (util-linux)
  // starts it with a parent-death signal; without setpriv it starts as it is.
  std::vector<std::string> guarded{"setpriv", "--pdeathsig", "KILL", "--"};
  guarded.insert(guarded.end(), argv.begin(), argv.end());
  return m_child.Start(guarded) || m_child.Start(argv);
}

Result_S Session_C::Execute(const std::vector<std::string>& args, int timeoutMs)
{
  Result_S result;
  std::string text;
  for (const std::string& a : args) {
    if (a.find_first_of("\r\n") != std::string::npos)
      return result;
    text += a;
    text += '\n';
  }
  if (!i_Start())
    return result;
  const std::string seq = std::to_string(++m_seq);
  text += "-execute" + seq + "\n";
  if (!m_child.Write(text)) {
    m_child.Kill();
    return result;
  }
  std::string out;
  if (!m_child.ReadUntil("{ready" + seq + "}\n", timeoutMs, out))
    return result;
  result.ran = true;
  result.exitCode = 0;
  result.out = std::move(out);
  return result;
}

void Session_C::Close()
{
  if (!m_child.IsRunning())
    return;
  m_child.Write("-stay_open\nFalse\n");
  m_child.Finish(5000);
}

} // namespace ZvExiftool
