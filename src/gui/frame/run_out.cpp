// SPDX-License-Identifier: GPL-3.0-or-later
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
    m_endTimesClock.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { ShowEndTimes(); });
    Bind(wxEVT_ICONIZE, [this](wxIconizeEvent& event) {
      event.Skip();
      ShowEndTimes();
    });
  }
  // With no hand-over to come, the countdown runs to the end of the mix.
  const bool ends = runOut.lastTrack;
  ShowText(m_runOutTexts[0], CountdownText(ends ? runOut.endOfMixMs : runOut.countdownMs));
  if (wxSizer* sizer = m_runOutTexts[0]->GetContainingSizer()) {
    if (auto* box = dynamic_cast<wxStaticBoxSizer*>(sizer))
      ShowText(box->GetStaticBox(), ends ? "Mix ends in" : "Next hand-over");
  }
  m_runOutShown = runOut;
  ShowEndTimes();
}

namespace {
long MsSinceMidnight() {
  const wxDateTime now = wxDateTime::UNow();
  return ((now.GetHour() * 60L + now.GetMinute()) * 60L + now.GetSecond()) * 1000L +
         now.GetMillisecond();
}
}  // namespace

void MyFrame::ShowEndTimes() {
  const long nowMs = MsSinceMidnight();
  const char* names[] = {"Left", "Right"};
  for (int i = 0; i < 2; ++i) {
    ShowText(m_runOutTexts[i + 1],
             wxString::FromUTF8(RunsOutText(names[i], m_runOutShown, i, nowMs)));
  }
  // While a deck plays its ticks show the read-outs again. Standing still, the end times
  // move with the clock: a one-shot timer wakes when the second shown changes, only while
  // a time is shown and the window is not minimised (nothing wakes for empty lists).
  const bool ticking = m_mix && m_mix->Leading() && !m_mix->Paused();
  const long wait = ticking || IsIconized() ? -1 : MsUntilShownEndChanges(m_runOutShown, nowMs);
  if (wait < 0) {
    m_endTimesClock.Stop();
    return;
  }
  m_endTimesClock.StartOnce(static_cast<int>(wait) + 5);  // just past the change
}

void MyFrame::RunOutLater() {
  if (m_runOutDue || !m_mix) return;
  m_runOutDue = true;
  CallAfter([this] {
    m_runOutDue = false;
    m_mix->ShowRunOut();
  });
}
