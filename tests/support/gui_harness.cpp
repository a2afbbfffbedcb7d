// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/gui_harness.h"

#include <wx/config.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/modalhook.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "audio/fmod_api.h"
#include "audio/sound_source.h"
#include "gui/desktop/session_bus.h"
#include "gui/frame/frame.h"
#include "gui/frame/window_sizing.h"
#include "gui/playlist/playlist.h"
#include "rules/playlist/atomic_file.h"
#include "rules/playlist/kept_playlists.h"
#include "rules/playlist/path_helpers.h"
#include "rules/session/settings_file.h"

namespace testsupport {
namespace {

class AnsweringHook : public wxModalDialogHook {
 public:
  std::deque<DialogAnswer> answers;

 protected:
  // Any result other than wxID_NONE makes wxWidgets skip showing the dialog and return that id
  // from ShowModal.
  int Enter(wxDialog* dialog) override {
    if (answers.empty()) {
      wxString what = dialog->GetTitle();
      if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) what += ": " + box->GetMessage();
      ADD_FAILURE() << "unexpected modal dialog \"" << what.utf8_str() << "\"; cancelled";
      return wxID_CANCEL;
    }
    // The answer leaves the queue before it runs, so a dialog opened from inside it gets the next
    // answer, not the same one.
    DialogAnswer answer = std::move(answers.front());
    answers.pop_front();
    return answer(dialog);
  }
  void Exit(wxDialog*) override {}
};

AnsweringHook& Hook() {
  // Created on first use and not deleted, so the hook stays registered for the rest of the
  // process.
  static AnsweringHook* hook = [] {
    auto* h = new AnsweringHook;
    h->Register();
    return h;
  }();
  return *hook;
}

}  // namespace

void ExpectDialog(DialogAnswer answer) { Hook().answers.push_back(std::move(answer)); }

size_t PendingDialogAnswers() { return Hook().answers.size(); }

// The lambda keeps copies of the two pointers, so the strings they point to must live until the
// dialog has been answered.
DialogAnswer AnswerMessageBox(int id, wxString* text, wxString* caption) {
  return [=](wxDialog* dialog) {
    auto* box = dynamic_cast<wxMessageDialog*>(dialog);
    EXPECT_NE(box, nullptr) << "expected a message box";
    if (box) {
      if (text) *text = box->GetMessage();
      if (caption) *caption = box->GetCaption();
    }
    return id;
  };
}

DialogAnswer AnswerFileDialog(const std::vector<std::string>& paths) {
  return [=](wxDialog* dialog) {
    auto* files = dynamic_cast<wxFileDialog*>(dialog);
    EXPECT_NE(files, nullptr) << "expected a file dialog";
    // A dialog of another kind, or an empty list, ends in a cancel; otherwise the first path is
    // the one set.
    if (!files || paths.empty()) return static_cast<int>(wxID_CANCEL);
    const wxString path(paths.front().c_str(), wxConvFile);
    files->SetPath(path);
    // The native chooser takes the path in only once it has loaded the folder, which
    // happens in the event loop; until then GetPath() is empty.
    auto chosen = [files] {
      if (!files->HasFlag(wxFD_MULTIPLE)) return files->GetPath();
      wxArrayString all;
      files->GetPaths(all);
      return all.empty() ? wxString() : all[0];
    };
    RunUntil([&] { return chosen() == path; }, 3000);
    EXPECT_EQ(chosen(), path) << "the file dialog did not take the path";
    return static_cast<int>(wxID_OK);
  };
}

void RunEventLoopFor(int ms) {
  RunUntil([] { return false; }, ms);
}

// The condition is tested before the clock, so one that already holds returns true without running
// the loop, even with a timeout of 0. At the timeout it is tested once more.
bool RunUntil(const std::function<bool()>& done, int timeoutMs) {
  wxStopWatch watch;
  // There is no active loop when a test calls this outside any event handler, hence the wxYield
  // branch.
  wxEventLoopBase* loop = wxEventLoopBase::GetActive();
  while (!done()) {
    if (watch.Time() >= timeoutMs) return done();
    if (loop) {
      while (loop->Pending()) loop->Dispatch();
      loop->ProcessIdle();
    } else {
      wxYield();
    }
    wxTheApp->ProcessPendingEvents();
    wxMilliSleep(2);
  }
  return true;
}

void GuiTest::SetUp() {
  Hook();
  namespace fs = std::filesystem;
  char pattern[] = "/tmp/zarbel-test-XXXXXX";
  home_ = mkdtemp(pattern);
  setenv("HOME", home_.c_str(), 1);
  for (const char* var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
    std::string dir = home_ + "/" + var;
    fs::create_directories(dir);
    setenv(var, dir.c_str(), 1);
  }
  // No test reaches the desktop's session bus: a test that wants one starts its own. The
  // others get the address of no bus, as the program does, so that nothing forks a
  // bus daemon of its own from the sound output's thread.
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  const std::string runtime = home_ + "/runtime";
  fs::create_directories(runtime);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  NameNoSessionBusWhenThereIsNone();
  // The store is created on demand again, in the new HOME. A test starts from a session
  // whose fades are cuts (no curve, no length), which the tests of other features
  // assume; the tests of a first run remove it.
  delete wxConfigBase::Set(nullptr);
  std::ofstream(StoreFile()) << "[MainFrame]\n"
                             << "leftfadeintype=0\nleftfadeinms=0\n"
                             << "leftfadeouttype=0\nleftfadeoutms=0\n"
                             << "rightfadeintype=0\nrightfadeinms=0\n"
                             << "rightfadeouttype=0\nrightfadeoutms=0\n";
}

std::string GuiTest::StoreFile() const {
  const std::string file = SettingsFile();
  MakeParentFolders(file);
  return file;
}

std::string GuiTest::StoreText() const {
  std::ifstream in(SettingsFile());
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

MyFrame* GuiTest::StartFrame(const std::vector<std::string>& args) {
  if (!keepPlaylists_) std::filesystem::remove(KeptPlaylistsFile());
  // Both are static so that the argument strings and the pointer array outlive this call; the next
  // call overwrites them.
  static std::vector<std::string> storage;
  static std::vector<char*> argv;
  storage.assign(1, "zarbel");
  storage.insert(storage.end(), args.begin(), args.end());
  argv.clear();
  // Pointers are taken only once the list has its final size, since growing it could move the
  // strings. One argument gives a count of 2 and three pointers, the last one null.
  for (auto& s : storage) argv.push_back(s.data());
  argv.push_back(nullptr);
  frame_ = new MyFrame(static_cast<int>(storage.size()), argv.data(), "", wxPoint(50, 50),
                       wxSize(5000, 5000), kMainFrameStyle);
  frame_->Show(true);
  RunEventLoopFor(50);
  return frame_;
}

void GuiTest::CloseFrame() {
  if (!frame_) return;
  delete frame_;  // destructor writes the session, as a close does
  frame_ = nullptr;
  // Get(false) does not create a store when there is none.
  if (wxConfigBase* config = wxConfigBase::Get(false)) config->Flush();
  RunEventLoopFor(20);
}

void GuiTest::TearDown() {
  CloseFrame();
  EXPECT_EQ(PendingDialogAnswers(), 0u) << "a dialog that the test expected was not shown";
  Hook().answers.clear();
  FSOUND_Close();
  // Set returns the store it replaces. A file-based store writes itself out when deleted, so this
  // comes before the folder is removed.
  delete wxConfigBase::Set(nullptr);
  std::error_code ignored;
  std::filesystem::remove_all(home_, ignored);
}

// Mismatches are recorded as non-fatal failures, so the loop goes on and the caller still gets the
// names.
std::vector<std::string> EntryNames(MyFrame* frame, int deck) {
  std::vector<std::string> names;
  MyPlayList* list = frame->Playlist(deck);
  wxListCtrl* view = frame->ListView(deck);
  EXPECT_EQ(view->GetItemCount(), list->Count());
  for (int i = 0; i < list->Count(); ++i) {
    const std::string name = FileNameOf(list->GetSource(i)->GetPath());
    EXPECT_EQ(view->GetItemText(i).utf8_string(), name) << "row " << i;
    EXPECT_EQ(list->GetSource(i)->listIndex, i) << name;
    names.push_back(name);
  }
  return names;
}

}  // namespace testsupport
