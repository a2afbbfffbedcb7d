// SPDX-License-Identifier: GPL-3.0-or-later
// The main panel's layout in every view: no control reaches into the frame line of the
// box that holds it, and GTK finds nothing to warn about.
#include <unistd.h>
#include <wx/statbox.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "deck_fixture.h"
#include "gui/widgets/main_panel.h"
#include "gui/widgets/time_readout.h"

using testsupport::RunEventLoopFor;

namespace {

// What the process writes to its standard error while the object lives.
class CapturedErrors {
 public:
  explicit CapturedErrors(const std::string& path) : path_(path) {
    std::fflush(stderr);
    saved_ = dup(2);
    FILE* file = std::fopen(path.c_str(), "w");
    dup2(fileno(file), 2);
    std::fclose(file);
  }
  ~CapturedErrors() { Restore(); }
  std::string Text() {
    Restore();
    std::ifstream in(path_);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

 private:
  void Restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, 2);
    close(saved_);
    saved_ = -1;
  }
  std::string path_;
  int saved_ = -1;
};

// Every shown window inside `sizer`, at any depth.
void ShownWindows(wxSizer* sizer, std::vector<wxWindow*>& windows) {
  for (wxSizerItem* item : sizer->GetChildren()) {
    if (!item->IsShown()) continue;
    if (item->IsWindow()) windows.push_back(item->GetWindow());
    if (item->IsSizer()) ShownWindows(item->GetSizer(), windows);
  }
}

// Each shown static box and the controls inside it that touch or cross its frame line:
// the label's height at the top, 2 px (the line and a pixel of air) on the other sides.
void CheckBoxes(wxSizer* sizer, std::vector<std::string>& crossings) {
  for (wxSizerItem* item : sizer->GetChildren()) {
    if (!item->IsShown() || !item->IsSizer()) continue;
    wxSizer* child = item->GetSizer();
    if (auto* boxSizer = dynamic_cast<wxStaticBoxSizer*>(child)) {
      wxStaticBox* box = boxSizer->GetStaticBox();
      int top = 0, other = 0;
      box->GetBordersForSizer(&top, &other);
      const wxRect frame = box->GetRect();
      const wxRect inside(frame.x + 2, frame.y + top, frame.width - 4, frame.height - top - 2);
      std::vector<wxWindow*> windows;
      ShownWindows(boxSizer, windows);
      for (wxWindow* window : windows) {
        if (window == box || inside.Contains(window->GetRect())) continue;
        crossings.push_back(box->GetLabel().utf8_string() + ": control " +
                            std::to_string(window->GetId()) + " \"" +
                            window->GetLabel().utf8_string() + "\"");
      }
    }
    CheckBoxes(child, crossings);
  }
}

class Layout : public DeckFixture {};

TEST_F(Layout, NoControlCrossesABoxFrameAndGtkDoesNotWarn) {
  CapturedErrors errors(dir_.File("stderr.txt"));
  StartFrame();
  RunEventLoopFor(200);
  const struct {
    const char* view;
    int menu;
    bool on;
  } views[] = {{"start", 0, false},
               {"player mode", ids::ShowMixer, false},
               {"mixer mode", ids::ShowMixer, true},
               {"no master volume", ids::ShowMasterVolume, false},
               {"master volume", ids::ShowMasterVolume, true},
               {"no automatic crossfade", ids::AutoCrossfade, false},
               {"automatic crossfade", ids::AutoCrossfade, true},
               {"tags", ids::ShowTags, true}};
  for (const auto& v : views) {
    SCOPED_TRACE(v.view);
    if (v.menu) ToggleMenu(v.menu, v.on);
    RunEventLoopFor(150);
    std::vector<std::string> crossings;
    CheckBoxes(frame_->Groups().main, crossings);
    EXPECT_EQ(crossings, std::vector<std::string>{});
  }
  const std::string text = errors.Text();
  EXPECT_EQ(text.find("Gtk-WARNING"), std::string::npos) << text;
  EXPECT_EQ(text.find("Gtk-CRITICAL"), std::string::npos) << text;
}

// A read-out keeps its width while its time changes (no relayout ten times a second),
// widens for a track whose length has more digits, and the boxes still hold it.
TEST_F(Layout, TimeReadoutsKeepTheirWidthAndFitLongLengths) {
  StartFrame();
  RunEventLoopFor(100);
  auto* elapsed = dynamic_cast<TimeReadout*>(frame_->Control(ids::LeftElapsed));
  auto* remaining = dynamic_cast<TimeReadout*>(frame_->Control(ids::RightRemaining));
  ASSERT_TRUE(elapsed && remaining);
  const wxSize start = elapsed->GetSize();

  elapsed->SetLabel("11:11");
  RunEventLoopFor(50);
  EXPECT_EQ(elapsed->GetSize(), start);
  EXPECT_FALSE(elapsed->FitTo("59:59"));  // as many digits as at the start: no change

  for (TimeReadout* readout : {elapsed, remaining}) {
    EXPECT_TRUE(readout->FitTo("123:45"));
    EXPECT_GE(readout->GetMinSize().x, readout->GetTextExtent("888:88").x);
  }
  ToggleMenu(ids::ShowMasterVolume, false);  // lays the window out again
  RunEventLoopFor(100);
  for (TimeReadout* readout : {elapsed, remaining}) {
    readout->SetLabel("100:00");
    EXPECT_GE(readout->GetSize().x, readout->GetTextExtent("100:00").x);
  }
  std::vector<std::string> crossings;
  CheckBoxes(frame_->Groups().main, crossings);
  EXPECT_EQ(crossings, std::vector<std::string>{});

  EXPECT_TRUE(elapsed->FitTo("00:00"));  // a short track: back to the starting width
  EXPECT_EQ(elapsed->GetMinSize().x, start.x);
}

// Ticks come ten a second and the time shown changes once: the same text again draws
// nothing, a new one draws.
TEST_F(Layout, TimeReadoutDrawsOnlyWhenItsTextChanges) {
  StartFrame();
  RunEventLoopFor(100);
  auto* elapsed = dynamic_cast<TimeReadout*>(frame_->Control(ids::LeftElapsed));
  ASSERT_TRUE(elapsed);
  elapsed->SetLabel("01:23");
  RunEventLoopFor(100);
  int paints = 0;
  elapsed->Bind(wxEVT_PAINT, [&paints](wxPaintEvent& event) {
    ++paints;
    event.Skip();
  });
  for (int tick = 0; tick < 10; ++tick) {
    elapsed->SetLabel("01:23");
    RunEventLoopFor(10);
  }
  RunEventLoopFor(100);
  EXPECT_EQ(paints, 0);
  elapsed->SetLabel("01:24");
  RunEventLoopFor(200);
  EXPECT_GE(paints, 1);
  EXPECT_EQ(elapsed->GetLabel(), "01:24");
}

}  // namespace
