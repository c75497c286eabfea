// BareFrame.cpp: a wxWidgets program that shows one empty frame titled
// "Bare Frame" and ends on SIGTERM: the baseline of startup_uibench.
#include <csignal>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/timer.h>

namespace
{

volatile std::sig_atomic_t g_quit = 0;

extern "C" void OnQuit(int)
{
  g_quit = 1;
}

class BareApp : public wxApp
{
public:
  bool OnInit() override
  {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Bare Frame", wxDefaultPosition, wxSize(1260, 860));
    frame->Show();
    std::signal(SIGTERM, OnQuit);
    m_timer.Bind(wxEVT_TIMER, [frame](wxTimerEvent&) {
      if (g_quit)
        frame->Close(true);
    });
    m_timer.Start(50);
    return true;
  }

private:
  wxTimer m_timer;
};

} // namespace

wxIMPLEMENT_APP(BareApp);
