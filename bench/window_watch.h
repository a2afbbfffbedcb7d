// SPDX-License-Identifier: GPL-3.0-or-later
// Pieces the window benchmarks share: the toolkit started as the program starts it, clocks,
// memory, a folder's files and a 100 ms timer that records how late its ticks come.
#pragma once
#include <wx/timer.h>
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

#include "gui/frame/idle_modes.h"

namespace bench {

// The benchmarks' application: idle events only where asked, as the program's own.
class BenchApp : public wxApp {
 public:
  bool OnInit() override {
    SendIdleEventsOnlyWhereAsked();
    return true;
  }
};

// A run of the toolkit in a home folder of its own (the session and loudness cache go there),
// with the program's own environment; the folder goes when the run ends.
class ToolkitRun {
 public:
  // False, with the reason printed, when the toolkit cannot start (no display).
  bool Start(char* program) {
    char pattern[] = "/tmp/zarbel-bench-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) return false;
    home_ = made;
    setenv("HOME", made, 1);
    setenv("XDG_CACHE_HOME", made, 1);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("GDK_GL", "disable", 0);  // as the program's own main() does
    int argc = 1;
    char* argv[] = {program, nullptr};
    wxApp::SetInstance(new BenchApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
      std::fprintf(stderr, "cannot start the toolkit (is there a display?)\n");
      return false;
    }
    return true;
  }
  const std::string& Home() const { return home_; }
  // Closes the window and the toolkit and removes the home folder; the exit status.
  int Finish(wxWindow* window) {
    window->Destroy();
    wxTheApp->ProcessIdle();
    wxEntryCleanup();
    std::error_code failed;
    std::filesystem::remove_all(home_, failed);
    return failed ? 1 : 0;
  }

 private:
  std::string home_;
};

using Clock = std::chrono::steady_clock;
inline const Clock::time_point g_start = Clock::now();

// CPU time of the calling thread: the machine's other load left out.
inline double ThreadCpu() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// CPU time of the whole process (every thread).
inline double ProcessCpu() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

inline double Since(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

inline long RssKiB() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

inline std::vector<std::string> FilesOf(const std::string& folder) {
  std::vector<std::string> files;
  if (folder.empty()) return files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    files.push_back(entry.path().string());
  std::sort(files.begin(), files.end());
  return files;
}

// A 100 ms timer that records how late its ticks come, and runs `step` on each.
class Watch : public wxTimer {
 public:
  explicit Watch(std::function<void()> step) : step_(std::move(step)) {}
  void Notify() override {
    const Clock::time_point now = Clock::now();
    if (last_ != Clock::time_point{}) {
      const double late = std::chrono::duration<double, std::milli>(now - last_).count() - 100;
      if (recording_) worst_ = std::max(worst_, late);
    }
    last_ = now;
    step_();
  }
  void Record(bool on) {
    recording_ = on;
    if (on) worst_ = 0;
  }
  double Worst() const { return worst_; }

 private:
  std::function<void()> step_;
  Clock::time_point last_{};
  bool recording_ = false;
  double worst_ = 0;
};

}  // namespace bench
