// SPDX-License-Identifier: GPL-3.0-or-later
// Support for the GUI tests: a fresh HOME per test, answers for modal dialogs,
// and running the event loop for a while.
#pragma once
#include <gtest/gtest.h>
#include <wx/wx.h>

#include <functional>
#include <string>
#include <vector>

class MyFrame;

namespace testsupport {

// An answer to one modal dialog: gets the dialog, returns the id that ends it.
using DialogAnswer = std::function<int(wxDialog*)>;

// Queues an answer for the next modal dialog. A dialog with no answer queued fails
// the test and is cancelled, so no test can hang on one.
void ExpectDialog(DialogAnswer answer);
// Answers a message box with `id`, recording its text and caption.
DialogAnswer AnswerMessageBox(int id, wxString* text = nullptr, wxString* caption = nullptr);
// Answers a file dialog with OK and the given paths (bytes).
DialogAnswer AnswerFileDialog(const std::vector<std::string>& paths);
// Number of queued answers not used yet.
size_t PendingDialogAnswers();

// The file names of a deck's playlist entries, after checking that every row shows its
// entry and every entry's listIndex is its position.
std::vector<std::string> EntryNames(MyFrame* frame, int deck);

// Runs the event loop for `ms` milliseconds.
void RunEventLoopFor(int ms);
// Runs the event loop until `done` holds or `timeoutMs` has passed; returns done().
bool RunUntil(const std::function<bool()>& done, int timeoutMs);

// Each test gets HOME and the XDG folders in a new temporary folder and a fresh
// configuration store; frames made with StartFrame are destroyed afterwards and the
// audio library is closed.
class GuiTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Builds and shows the main window as the program does, with these arguments
  // after the program name. The playlists a former frame of the test kept are thrown
  // away first, so that each frame starts empty, unless the test keeps them.
  MyFrame* StartFrame(const std::vector<std::string>& args = {});
  bool keepPlaylists_ = false;
  // Destroys the frame now (as a close does), writing the session.
  void CloseFrame();

  // The settings file of the test's HOME, its folder made.
  std::string StoreFile() const;
  // Its text; empty when there is none.
  std::string StoreText() const;

  std::string home_;  // the test's HOME
  MyFrame* frame_ = nullptr;
};

}  // namespace testsupport
