// The run-out read-outs: the countdown to the next hand-over and the clock times at which
// the playlists run out, as the decks report them.
#include <wx/datetime.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include "gui/frame/frame.h"
#include "gui/widgets/ids.h"
#include "gui/widgets/shown_value.h"

void MyFrame::RunOutShown(const RunOut& runOut) {
  if (!m_panel) return;
  if (!m_runOutTexts[0]) {
    const int ids[] = {ids::Countdown, ids::LeftEnds, ids::RightEnds};
    for (int i = 0; i < 3; ++i) m_runOutTexts[i] = Control(ids[i]);
    if (!m_runOutTexts[0]) return;
  }
  // With no hand-over to come, the countdown runs to the end of the mix.
  const bool ends = runOut.lastTrack;
  ShowText(m_runOutTexts[0], CountdownText(ends ? runOut.endOfMixMs : runOut.countdownMs));
  if (wxSizer* sizer = m_runOutTexts[0]->GetContainingSizer()) {
    if (auto* box = dynamic_cast<wxStaticBoxSizer*>(sizer))
      ShowText(box->GetStaticBox(), ends ? "Mix ends in" : "Next hand-over");
  }
  const wxDateTime now = wxDateTime::UNow();
  const long nowMs = ((now.GetHour() * 60L + now.GetMinute()) * 60L + now.GetSecond()) * 1000L +
                     now.GetMillisecond();
  const char* names[] = {"Left", "Right"};
  for (int i = 0; i < 2; ++i) {
    ShowText(m_runOutTexts[i + 1], wxString::FromUTF8(RunsOutText(names[i], runOut, i, nowMs)));
  }
}

void MyFrame::RunOutLater() {
  if (m_runOutDue || !m_mix) return;
  m_runOutDue = true;
  CallAfter([this] {
    m_runOutDue = false;
    m_mix->ShowRunOut();
  });
}
