// SPDX-License-Identifier: GPL-3.0-or-later
// The window's liveliness through long playlist work while both decks play. Needs a display:
//   xvfb-run -a -s "-screen 0 1600x1200x24" build/bench/long_work_bench folder track
// Plays `track` on both decks, then runs one step after another on the left playlist: add
// every file of the folder (as the Add dialog does), save both playlists, select and remove
// every row, append the saved playlist again (as File > Append does), select and remove the
// first half (rows are selected one by one, each with its own event). For each
// step it prints how long the step took and the latest tick of a 100 ms timer (the deck
// timers' own period) from the step's start until every entry it brought is probed.
#include <wx/wx.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gui/frame/frame.h"
#include "gui/playlist/playlist.h"
#include "gui/widgets/ids.h"
#include "window_watch.h"

namespace {

using namespace bench;

void SelectRows(wxListCtrl* view, int from, int to) {
  for (int row = from; row < to; ++row)
    view->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
}

void PressRemove(MyFrame* frame) {
  wxCommandEvent remove(wxEVT_BUTTON, ids::LeftRemove);
  frame->GetEventHandler()->ProcessEvent(remove);
}

struct Step {
  const char* name;
  std::function<void()> run;
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s folder track\n", argv[0]);
    return 2;
  }
  const std::vector<std::string> files = FilesOf(argv[1]);
  std::string track = argv[2];
  ToolkitRun run;
  if (!run.Start(argv[0])) return 1;
  char* args[] = {argv[0], track.data(), nullptr};
  auto* frame = new MyFrame(2, args, "", wxPoint(50, 50), wxSize(1200, 900), wxDEFAULT_FRAME_STYLE);
  frame->Show();
  const std::string saved = run.Home() + "/work.m3u";
  wxListCtrl* view = frame->ListView(kLeft);

  const std::vector<Step> steps = {
      {"add", [&] { frame->AddChosenFiles(kLeft, files); }},
      {"save", [&] { frame->WritePlaylistFile(saved); }},
      {"select all", [&] { SelectRows(view, 0, view->GetItemCount()); }},
      {"remove all", [&] { PressRemove(frame); }},
      {"append", [&] { frame->ReadPlaylistFile(saved, true); }},
      {"select half", [&] { SelectRows(view, 0, view->GetItemCount() / 2); }},
      {"remove half", [&] { PressRemove(frame); }},
  };
  std::size_t next = 0;
  bool busy = false;  // a step runs or its entries are being probed
  Clock::time_point stepStart{};
  double stepSeconds = 0;
  double worstOverall = 0;
  int quietTicks = 0;
  Watch* watch = nullptr;
  watch = new Watch([&] {
    if (busy) {
      if (stepSeconds == 0 || frame->EntriesWaiting() > 0) return;
      std::printf("%-12s %6.3f s, all probed %6.3f s after its start; latest tick %4.0f ms late\n",
                  steps[next - 1].name, stepSeconds, Since(stepStart), watch->Worst());
      worstOverall = std::max(worstOverall, watch->Worst());
      busy = false;
      quietTicks = 0;
      return;
    }
    // Both decks play for 2 s before the first step and 1 s between steps.
    if (++quietTicks < (next == 0 ? 20 : 10)) return;
    if (next == steps.size()) {
      wxTheApp->ExitMainLoop();
      return;
    }
    busy = true;
    stepSeconds = 0;
    watch->Record(true);
    const Step& step = steps[next++];
    // Outside this tick, so that the timer can tick through the step.
    frame->CallAfter([&, run = step.run] {
      stepStart = Clock::now();
      run();
      stepSeconds = std::max(1e-9, Since(stepStart));
    });
  });
  frame->CallAfter([&] {
    frame->Playlist(kRight)->AddFile(track);
    frame->Decks().Play(kLeft, frame->Playlist(kLeft)->GetSource(0));
    frame->Decks().Play(kRight, frame->Playlist(kRight)->GetSource(0));
  });
  watch->Start(100);
  wxTheApp->OnRun();
  std::printf("%zu files; latest tick over all steps: %.0f ms late (target < 150 ms)\n",
              files.size(), worstOverall);
  delete watch;
  return run.Finish(frame);
}
