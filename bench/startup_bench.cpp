// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up with a large playlist, and the window's liveliness while entries are added.
// Needs a display:
//   xvfb-run -a build/bench/startup_bench start [folder]
//     Starts the main window as the program does, with every file of the folder on the
//     command line (none: the empty start-up), and prints the time from main() to the
//     window answering events, the time until every entry has been probed, the latest
//     tick of a 100 ms timer meanwhile, and the memory the entries hold once idle.
//   xvfb-run -a build/bench/startup_bench add folder track
//     Plays `track` on both decks, then adds every file of the folder to the left
//     playlist the way the Add dialog does, and prints the latest tick of a 100 ms timer
//     (the deck timers' own period) during the add and until every entry is probed.
#include <wx/wx.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "gui/frame/frame.h"
#include "gui/playlist/entry_probes.h"
#include "gui/playlist/playlist.h"
#include "window_watch.h"

namespace {

using namespace bench;

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "start";
  const std::vector<std::string> files = FilesOf(argc > 2 ? argv[2] : "");
  const std::string track = argc > 3 ? argv[3] : "";
  ToolkitRun run;
  if (!run.Start(argv[0])) return 1;
  const long rssToolkit = RssKiB();

  std::vector<std::string> args{argv[0]};
  if (mode == "start") args.insert(args.end(), files.begin(), files.end());
  else if (!track.empty()) args.push_back(track);
  std::vector<char*> argp;
  for (std::string& arg : args) argp.push_back(arg.data());
  argp.push_back(nullptr);

  auto* frame = new MyFrame(static_cast<int>(args.size()), argp.data(), "", wxPoint(50, 50),
                            wxSize(5000, 5000), wxDEFAULT_FRAME_STYLE);
  frame->Show();
  double baseline = 0;  // the latest tick while both decks play, before the add
  double shown = 0, shownCpu = 0, probed = -1, addDone = 0, addCpu = 0;
  double probeStartCpu = 0, probeCpu = 0;  // the whole process's, while the probes run
  long rssIdle = 0;
  int ticksIdle = 0;
  bool adding = false;
  Watch* watch = nullptr;
  watch = new Watch([&] {
    if (mode == "add" && !adding && shown > 0 && Since(g_start) > shown + 2.0) {
      adding = true;
      baseline = watch->Worst();
      watch->Record(true);
      // Outside this tick, so that the timer can tick through the add.
      frame->CallAfter([&] {
        const Clock::time_point begin = Clock::now();
        const double cpu = ThreadCpu();
        probeStartCpu = ProcessCpu();
        frame->AddChosenFiles(kLeft, files);
        addDone = Since(begin);
        addCpu = ThreadCpu() - cpu;
      });
      return;
    }
    if (probed < 0 && shown > 0 && (mode == "start" || adding) && frame->EntriesWaiting() == 0) {
      probed = Since(g_start) - shown;
      probeCpu = ProcessCpu() - probeStartCpu;
      watch->Record(false);
    }
    if (probed >= 0 && ++ticksIdle == 10) {
      rssIdle = RssKiB();
      wxTheApp->ExitMainLoop();
    }
  });
  frame->CallAfter([&] {
    shown = Since(g_start);
    shownCpu = ThreadCpu();
    probeStartCpu = ProcessCpu();
    watch->Record(true);
    if (mode == "add") {
      frame->Playlist(kRight)->AddFile(track);
      frame->Decks().Play(kRight, frame->Playlist(kRight)->GetSource(0));
      frame->CallAfter([&] { watch->Record(true); });  // from here on: the baseline
    }
  });
  watch->Start(100);
  wxTheApp->OnRun();

  if (mode == "start") {
    std::printf(
        "%zu entries: window answers %.3f s after main() (GUI thread CPU %.3f s); "
        "all probed %.3f s later\n",
        files.size(), shown, shownCpu, probed);
  } else {
    std::printf("%zu entries added in %.3f s (GUI thread CPU %.3f s), all probed %.3f s after\n",
                files.size(), addDone, addCpu, probed);
  }
  // The machine's other load stretches the time, not the processor time.
  std::printf("process CPU meanwhile: %.3f s (%.3f ms per entry)\n", probeCpu,
              files.empty() ? 0.0 : probeCpu * 1000 / static_cast<double>(files.size()));
  std::printf("latest 100 ms tick: %.0f ms late", watch->Worst());
  if (mode == "add") std::printf(" (in the 2 s of both decks playing before: %.0f ms)", baseline);
  std::printf("\n");
  std::printf("RSS: %.1f MiB after the toolkit started, %.1f MiB idle at the end\n",
              rssToolkit / 1024.0, rssIdle / 1024.0);
  delete watch;
  return run.Finish(frame);
}
