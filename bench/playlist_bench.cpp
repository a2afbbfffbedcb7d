// SPDX-License-Identifier: GPL-3.0-or-later
// Playlist view benchmark: adding n rows to the left playlist, finding the row in the
// middle through the find field (target: under 50 ms, the row selected and visible),
// sorting them with the A-Z button (target: under 0.3 s), then removing all but one of
// them as one selection (Remove button). Needs a display:
//   xvfb-run -a build/bench/playlist_bench [rows] [track]
// Without a track every row names a file that does not exist (the view's cost alone);
// with one, every row opens that file.
#include <wx/wx.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gui/frame/frame.h"
#include "gui/playlist/playlist.h"
#include "gui/widgets/ids.h"

namespace {

class BenchApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv) {
  const int rows = argc > 1 ? std::atoi(argv[1]) : 10000;
  const std::string track = argc > 2 ? argv[2] : "";
  // The session of the benchmark's window goes to a folder of its own.
  char pattern[] = "/tmp/zarbel-bench-XXXXXX";
  const char* home = mkdtemp(pattern);
  if (!home) return 1;
  setenv("HOME", home, 1);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  wxApp::SetInstance(new BenchApp);
  if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
    std::fprintf(stderr, "cannot start the toolkit (is there a display?)\n");
    return 1;
  }
  char* args[] = {argv[0], nullptr};
  auto* frame =
      new MyFrame(1, args, "", wxPoint(50, 50), wxSize(5000, 5000), wxDEFAULT_FRAME_STYLE);
  frame->Show();
  wxYield();

  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < rows; ++i) {
    frame->Playlist(kLeft)->AddFile(track.empty() ? "/nonexistent/" + std::to_string(i) + ".mp3"
                                                  : track);
  }
  std::printf("add %d rows: %.3f s\n", rows, Seconds(start));

  wxListCtrl* view = frame->ListView(kLeft);
  const std::string middle = std::to_string(rows / 2) + ".mp3";
  auto* field = dynamic_cast<wxTextCtrl*>(frame->FindWindow(ids::FindField));
  if (field && track.empty()) {
    wxYield();  // the rows added are laid out and drawn first
    start = std::chrono::steady_clock::now();
    field->SetValue(middle);  // finds as it is typed
    wxYield();
    const double took = Seconds(start);
    const long found = view->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    const bool shown =
        found >= view->GetTopItem() && found < view->GetTopItem() + view->GetCountPerPage();
    std::printf("find \"%s\": %.3f s (row %ld, %s)\n", middle.c_str(), took, found,
                found == rows / 2 && shown ? "selected and visible" : "NOT SHOWN");
  }
  start = std::chrono::steady_clock::now();
  wxCommandEvent sort(wxEVT_BUTTON, ids::LeftSort);
  frame->GetEventHandler()->ProcessEvent(sort);
  wxYield();
  std::printf("sort %d rows: %.3f s\n", rows, Seconds(start));

  // Row by row, as a shift-click or Ctrl+A selects them: every row sends its own event.
  start = std::chrono::steady_clock::now();
  for (int i = 0; i + 1 < rows; ++i)
    view->SetItemState(i, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  wxYield();
  std::printf("select %d rows one by one: %.3f s\n", rows - 1, Seconds(start));
  start = std::chrono::steady_clock::now();
  wxCommandEvent remove(wxEVT_BUTTON, ids::LeftRemove);
  frame->GetEventHandler()->ProcessEvent(remove);
  wxYield();
  std::printf("remove %d selected rows: %.3f s (%d left)\n", rows - 1, Seconds(start),
              view->GetItemCount());

  delete frame;
  wxEntryCleanup();
  const std::string cleanup = std::string("rm -rf '") + home + "'";
  return std::system(cleanup.c_str()) == 0 ? 0 : 1;
}
