// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's face: panel controls, menus, toolbar, single-key shortcuts, groups
// and pictures.
#include <gtest/gtest.h>
#include <wx/bmpbuttn.h>
#include <wx/combobox.h>
#include <wx/iconbndl.h>
#include <wx/listctrl.h>
#include <wx/slider.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "gui/frame/frame.h"
#include "gui/onair/on_air_lights.h"
#include "gui/widgets/ids.h"
#include "gui/widgets/main_panel.h"
#include "gui/widgets/pictures.h"
#include "gui/widgets/preset_swatch.h"
#include "support/gui_harness.h"
#include "support/same_pixels.h"

using testsupport::GuiTest;
using testsupport::RunEventLoopFor;
using testsupport::RunUntil;
using testsupport::SamePixels;

namespace {

// Says which control class a case expects and, with it, how the remaining fields of the case are
// read. A new kind needs its own branch in the switch of the panel test.
enum Kind { kSlider, kButton, kPictureButton, kCombo, kText, kList };

// One expected panel control. The trailing fields have defaults, so the helpers below fill in just
// those that their kind uses.
struct ControlCase {
  int id;
  Kind kind;
  const char* tip;  // "" for none
  // Sliders: value, min, max. Texts: the label. Picture buttons: the picture's size.
  int value = 0, min = 0, max = 0;
  const char* label = "";
};

ControlCase S(int id, const char* tip, int value, int min, int max) {
  return {id, kSlider, tip, value, min, max};
}
// The picture's width goes into value and its height into min: B(10004, kPictureButton, tip, 73,
// 32) is later checked as wxSize(73, 32). For swatches, combos and lists the default 16 x 16 is
// never looked at.
ControlCase B(int id, Kind kind, const char* tip, int width = 16, int height = 16) {
  return {id, kind, tip, width, height};
}
// The three zeros merely fill the slider fields to reach the label at the end.
ControlCase T(int id, const char* tip, const char* label) {
  return {id, kText, tip, 0, 0, 0, label};
}

// Ids are written as numbers instead of ids:: names, so a control that gets another number fails
// here. The order of the entries does not matter, since each control is looked up by its id.
const std::vector<ControlCase>& PanelControls() {
  static const std::vector<ControlCase> cases = {
      S(10000, "Crossfade", 0, -50, 50),
      B(10001, kButton, "Set left"),
      B(10002, kButton, "Set center"),
      B(10003, kButton, "Set right"),
      B(10004, kPictureButton, "Choose fade type", 73, 32),
      B(10005, kCombo, "Choose fade length"),
      T(10006, "", "sec"),
      B(10007, kPictureButton, "Play (P)"),
      B(10008, kPictureButton, "Stop (S)"),
      S(10009, "Song position", 0, 0, 100),
      T(10010, "Ellapsed", "00:00"),
      T(10011, "Length", "00:00"),
      T(10012, "Remainig", "00:00"),
      B(10013, kPictureButton, "Choose fade type", 73, 32),
      B(10014, kCombo, "Choose fade length"),
      B(10015, kPictureButton, "Choose fade type", 73, 32),
      B(10016, kCombo, "Choose fade length"),
      B(10017, kPictureButton, "Play (Shift P)"),
      B(10018, kPictureButton, "Stop (Shift S)"),
      S(10019, "Song position", 0, 0, 100),
      T(10020, "Ellapsed", "00:00"),
      T(10021, "Length", "00:00"),
      T(10022, "Remainig", "00:00"),
      B(10023, kPictureButton, "Choose fade type", 73, 32),
      B(10024, kCombo, "Choose fade length"),
      B(10025, kPictureButton, "Add (A)"),
      B(10026, kPictureButton, "Remove selected"),
      S(10027, "Volume", 255, 0, 255),
      B(10028, kPictureButton, ""),
      B(10029, kPictureButton, "Move selected up"),
      B(10030, kPictureButton, "Move selected down"),
      B(10031, kPictureButton, "Move selected to right playlist"),
      B(10032, kList, ""),
      B(10033, kPictureButton, "Move selected to left playlist"),
      B(10034, kPictureButton, "Move selected down"),
      B(10035, kPictureButton, "Move selected up"),
      B(10036, kPictureButton, ""),
      S(10037, "Volume", 255, 0, 255),
      B(10038, kPictureButton, "Remove selected"),
      B(10039, kPictureButton, "Add (Shift A)"),
      B(10040, kList, ""),
      S(10041, "100%", 100, 0, 100),  // start-up applies the master volume once
  };
  return cases;
}

class Face : public GuiTest {
 protected:
  // Refits the frame and lets the event loop run for 50 ms, so that pending layout work is done
  // before a test measures or compares anything.
  MyFrame* Start() {
    MyFrame* frame = StartFrame();
    frame->RefitFrame();
    RunEventLoopFor(50);
    return frame;
  }
};

TEST_F(Face, EveryPanelControlHasItsKindTooltipAndStartingValue) {
  MyFrame* frame = Start();
  for (const ControlCase& c : PanelControls()) {
    SCOPED_TRACE(c.id);
    wxWindow* w = frame->Control(c.id);
    ASSERT_NE(w, nullptr);
    // The controls sit directly on the panel; wrapping some of them in a nested window would fail
    // here.
    EXPECT_EQ(w->GetParent(), frame->Panel());
    EXPECT_EQ(w->GetToolTipText(), wxString(c.tip));
    switch (c.kind) {
      case kSlider: {
        auto* slider = dynamic_cast<wxSlider*>(w);
        // The checked cast is the test of the kind itself. It is an ASSERT because the lines after
        // it use the pointer.
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(slider->GetValue(), c.value);
        EXPECT_EQ(slider->GetMin(), c.min);
        EXPECT_EQ(slider->GetMax(), c.max);
        EXPECT_TRUE(slider->HasFlag(wxSL_HORIZONTAL));
        break;
      }
      case kButton:
        // A black 15 x 10 swatch that clicks like a button.
        EXPECT_NE(dynamic_cast<PresetSwatch*>(w), nullptr);
        EXPECT_EQ(w->GetBackgroundColour(), *wxBLACK);
        EXPECT_EQ(w->GetLabel(), "");
        break;
      case kPictureButton: {
        auto* button = dynamic_cast<wxBitmapButton*>(w);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->HasFlag(wxBU_AUTODRAW));
        // For this kind value and min carry width and height, not a range.
        EXPECT_EQ(button->GetBitmapLabel().GetSize(), wxSize(c.value, c.min));
        break;
      }
      case kCombo: {
        auto* combo = dynamic_cast<wxComboBox*>(w);
        ASSERT_NE(combo, nullptr);
        // The field must stay editable: the listed lengths are suggestions, and other tests type
        // into it.
        EXPECT_FALSE(combo->HasFlag(wxCB_READONLY));
        // Compares the entries together with their order, as strings.
        EXPECT_EQ(combo->GetStrings(),
                  wxArrayString(5, std::vector<wxString>{"0", "5", "8", "10", "15"}.data()));
        break;
      }
      case kText:
        // Asks for the common base class, so a native and a generic static text both pass.
        ASSERT_NE(dynamic_cast<wxStaticTextBase*>(w), nullptr);
        EXPECT_EQ(w->GetLabel(), wxString(c.label));
        break;
      case kList: {
        auto* list = dynamic_cast<wxListCtrl*>(w);
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(list->HasFlag(wxLC_REPORT));
        // Column headers: the columns can be resized.
        EXPECT_FALSE(list->HasFlag(wxLC_NO_HEADER));
        // Several rows can be selected at once, which the buttons that move or remove the selected
        // rows build on.
        EXPECT_FALSE(list->HasFlag(wxLC_SINGLE_SEL));
        break;
      }
    }
  }
  // Each picture button shows the picture of its role.
  const std::map<int, wxBitmapBundle> pictures = {
      {10004, FadePicture(0, false)}, {10007, TransportPicture(0)},  {10008, TransportPicture(1)},
      {10025, ListButtonPicture(0)},  {10026, ListButtonPicture(1)}, {10029, ListButtonPicture(2)},
      {10030, ListButtonPicture(3)},  {10033, ListButtonPicture(4)}, {10031, ListButtonPicture(5)},
      {10028, ListButtonPicture(6)},  {10039, ListButtonPicture(0)}, {10034, ListButtonPicture(3)}};
  // Both decks share pictures: 10025 and 10039 both expect list button picture 0. A picture button
  // that is not in the map has had its size checked above and nothing more.
  for (const auto& [id, picture] : pictures) {
    SCOPED_TRACE(id);
    EXPECT_TRUE(
        SamePixels(static_cast<wxBitmapButton*>(frame->Control(id))->GetBitmapLabel(), picture));
  }
}

TEST_F(Face, GroupHandlesHoldTheirControls) {
  Start();
  // The handles are sizers kept by the frame and its decks; showing or hiding a part of the window
  // works on them, so each must enclose the right controls.
  const PanelGroups& g = frame_->Groups();
  const DeckGroups& left = frame_->GetDeck(kLeft).groups;
  const DeckGroups& right = frame_->GetDeck(kRight).groups;
  const std::vector<std::pair<wxSizer*, std::vector<int>>> groups = {
      {g.crossfader, {10000, 10001, 10002, 10003}},
      {left.fadeIn, {10004, 10005}},
      {left.fadeOut, {10013, 10014}},
      {right.fadeIn, {10015, 10016}},
      {right.fadeOut, {10023, 10024}},
      {left.stream, {10004, 10005, 10007, 10008, 10009, 10010, 10011, 10012, 10013, 10014}},
      {right.stream, {10015, 10016, 10017, 10018, 10019, 10020, 10021, 10022, 10023, 10024}},
      {left.playlist, {10025, 10026, 10027, 10028, 10029, 10030, 10031, 10032}},
      {right.playlist, {10033, 10034, 10035, 10036, 10037, 10038, 10039, 10040}},
      {g.masterVolume, {10041}},
      {g.main, {10000, 10031, 10032, 10041}},
  };
  // The search is recursive (the true argument), so a control is also found in a nested sizer.
  // That is why 10004 can be listed both under its fade-in group and under the whole stream group.
  for (size_t i = 0; i < groups.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_NE(groups[i].first, nullptr);
    for (int id : groups[i].second) {
      EXPECT_NE(groups[i].first->GetItem(frame_->Control(id), true), nullptr) << id;
    }
  }
  // Nothing of the left side is in a right-hand group.
  EXPECT_EQ(right.stream->GetItem(frame_->Control(ids::LeftPlay), true), nullptr);
  // Without these negative checks, a right-hand handle that pointed at a sizer enclosing both
  // decks would still pass the loop above.
  EXPECT_EQ(right.playlist->GetItem(frame_->Control(ids::LeftList), true), nullptr);
  EXPECT_EQ(frame_->Panel()->GetSizer(), g.main);
}

// One expected menu entry. The label includes the accelerator after the tab, but not the
// mnemonic's ampersand, which the test strips before comparing.
struct MenuCase {
  int menu;
  int id;  // wxID_SEPARATOR for a separator
  const char* label;
  wxItemKind kind;
};

TEST_F(Face, MenuBarHoldsEveryItemInOrder) {
  MyFrame* frame = Start();
  wxMenuBar* bar = frame->GetMenuBar();
  ASSERT_EQ(bar->GetMenuCount(), 4u);
  EXPECT_EQ(bar->GetMenuLabel(0), "&File");
  EXPECT_EQ(bar->GetMenuLabel(1), "&Options");
  EXPECT_EQ(bar->GetMenuLabel(2), "&Help");
  // The fourth menu has no visible title. Its items carry the plain-key accelerators and reuse the
  // ids of the panel buttons, so a key and its button raise the same id.
  EXPECT_EQ(bar->GetMenuLabel(3).Strip(wxString::both), "");

  // Within one menu the order of the table is the order on screen, separators included. Ids 10067
  // and 10068 are the two entries expected to have submenus.
  const int sep = wxID_SEPARATOR;
  const std::vector<MenuCase> items = {
      {0, 10062, "Load playlist...\tCtrl-L", wxITEM_NORMAL},
      {0, 10063, "Append playlist...\tShift-Ctrl-L", wxITEM_NORMAL},
      {0, sep, "", wxITEM_SEPARATOR},
      {0, 10065, "Save playlist\tCtrl-S", wxITEM_NORMAL},
      {0, 10066, "Save playlist as...", wxITEM_NORMAL},
      {0, sep, "", wxITEM_SEPARATOR},
      {0, 10067, "Recent playlists (load)", wxITEM_NORMAL},
      {0, 10068, "Recent playlists (append)", wxITEM_NORMAL},
      {0, sep, "", wxITEM_SEPARATOR},
      {0, 10082, "Find in playlist\tCtrl-F", wxITEM_NORMAL},
      {0, 10083, "Find next\tF3", wxITEM_NORMAL},
      {0, sep, "", wxITEM_SEPARATOR},
      {0, wxID_EXIT, "Exit\tCtrl-Q", wxITEM_NORMAL},
      {1, 10069, "Show mixer\tCtrl-M", wxITEM_CHECK},
      {1, 10070, "Show master volume\tCtrl-V", wxITEM_CHECK},
      {1, 10071, "Show ID3 tags\tCtrl-T", wxITEM_CHECK},
      {1, sep, "", wxITEM_SEPARATOR},
      {1, 10072, "Auto crossfade\tCtrl-A", wxITEM_CHECK},
      {1, 10073, "Play loop", wxITEM_CHECK},
      {1, 10081, "Fade now\tF", wxITEM_NORMAL},
      {1, 10301, "Pause\tCtrl-P", wxITEM_CHECK},
      {1, 10302, "Stop after selected track\tCtrl-E", wxITEM_NORMAL},
      {1, 10501, "Record the mix\tCtrl-R", wxITEM_CHECK},
      {1, 10503, "Broadcast the mix\tCtrl-B", wxITEM_CHECK},
      {1, 10601, "Ask before quitting a playing mix", wxITEM_CHECK},
      {1, sep, "", wxITEM_SEPARATOR},
      {1, 10074, "Settings...", wxITEM_NORMAL},
      {2, 10401, "History...\tCtrl-H", wxITEM_NORMAL},
      {2, wxID_ABOUT, "About...", wxITEM_NORMAL},
      {3, 10025, "\tA", wxITEM_NORMAL},
      {3, 10039, "\tShift-A", wxITEM_NORMAL},
      {3, 10007, "\tP", wxITEM_NORMAL},
      {3, 10017, "\tShift-P", wxITEM_NORMAL},
      {3, 10008, "\tS", wxITEM_NORMAL},
      {3, 10018, "\tShift-S", wxITEM_NORMAL},
  };
  // One cursor per menu: position[m] is the index of the next item expected in menu m. This lets a
  // single flat table describe all four menus.
  std::vector<size_t> position(4, 0);
  // Three sets for the three titled menus; the index stays in range because the untitled menu 3 is
  // skipped by the check on c.menu below.
  std::vector<std::set<wxUniChar>> mnemonics(3);
  for (const MenuCase& c : items) {
    SCOPED_TRACE(c.label);
    wxMenu* menu = bar->GetMenu(c.menu);
    wxMenuItemList& list = menu->GetMenuItems();
    // Guards the indexing on the next line when a menu holds fewer items than the table.
    ASSERT_LT(position[c.menu], list.size());
    // The cursor moves on before separators are skipped, so they count as positions as well.
    wxMenuItem* item = list[position[c.menu]++];
    EXPECT_EQ(item->GetKind(), c.kind);
    if (c.kind == wxITEM_SEPARATOR) continue;
    EXPECT_EQ(item->GetId(), c.id);
    // The texts as they stand, with a mnemonic of their own in every titled menu.
    EXPECT_EQ(wxStripMenuCodes(item->GetItemLabel(), wxStrip_Mnemonics), wxString(c.label));
    if (c.menu < 3) {
      const wxString label = item->GetItemLabel();
      const int amp = label.Find('&');
      ASSERT_NE(amp, wxNOT_FOUND);
      // The character after the ampersand is lower-cased, because the keyboard makes no difference
      // there: a label starting with "&S" and another containing "&s" in the same menu would
      // clash.
      const wxUniChar letter = wxString(label[amp + 1]).Lower()[0];
      EXPECT_EQ(mnemonics[c.menu].count(letter), 0u) << "twice in one menu";
      mnemonics[c.menu].insert(letter);
    }
    // The toolkit gives its stock items (Exit, About) a help text of its own.
    if (!wxIsStockID(c.id)) {
      EXPECT_EQ(item->GetHelp(), "");
    }
    EXPECT_EQ(item->IsSubMenu(), c.id == 10067 || c.id == 10068);
  }
  // Each cursor must have reached the end of its menu. This catches surplus items at the end,
  // which the loop above would never visit.
  for (int m = 0; m < 4; ++m) EXPECT_EQ(position[m], bar->GetMenu(m)->GetMenuItemCount()) << m;

  // The recent-playlist submenus start empty and disabled.
  for (int id : {ids::RecentLoadMenu, ids::RecentAppendMenu}) {
    // The submenu pointer is an ASSERT because the count below is read through it.
    wxMenuItem* item = bar->FindItem(id);
    ASSERT_NE(item->GetSubMenu(), nullptr);
    EXPECT_EQ(item->GetSubMenu()->GetMenuItemCount(), 0u);
    EXPECT_FALSE(item->IsEnabled());
  }
}

TEST_F(Face, ToolbarHoldsEveryToolInOrder) {
  MyFrame* frame = Start();
  wxToolBar* bar = frame->GetToolBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->GetMargins(), wxSize(2, 2));
  // One expected tool. The picture is an index for ToolbarPicture, with -1 for entries that have
  // none.
  struct ToolCase {
    int id;  // wxID_SEPARATOR for a separator
    wxItemKind kind;
    const char* help;
    int picture;
  };
  const int sep = wxID_SEPARATOR;
  const std::vector<ToolCase> tools = {
      {sep, wxITEM_SEPARATOR, "", -1},
      {10062, wxITEM_NORMAL, "Load playlist(s)... (Ctrl-L)", 1},
      {10063, wxITEM_NORMAL, "Append playlist... (Shift-Ctrl-L)", 2},
      {10065, wxITEM_NORMAL, "Save playlist (Ctrl-S)", 0},
      {sep, wxITEM_SEPARATOR, "", -1},
      {sep, wxITEM_SEPARATOR, "", -1},
      {10076, wxITEM_CHECK, "Mixe/Player mode (Ctrl-M)", 5},
      {10077, wxITEM_CHECK, "Show/Hide master volume (Ctrl-V)", 7},
      {10078, wxITEM_CHECK, "Show/Hide ID3 tags", 11},
      {sep, wxITEM_SEPARATOR, "", -1},
      {sep, wxITEM_SEPARATOR, "", -1},
      {10079, wxITEM_CHECK, "Austo crossfade on/off (Ctrl-A)", 9},
      {10080, wxITEM_CHECK, "Loop mode on/off", 3},
      {sep, wxITEM_SEPARATOR, "", -1},
      {10084, wxITEM_NORMAL, "", -1},   // the find field, a control
      {sep, wxITEM_SEPARATOR, "", -1},  // the room before the lights
      {10502, wxITEM_NORMAL, "", -1},   // the on-air lights, a control
  };
  // The count is settled first, so that GetToolByPos below stays within the toolbar for each
  // index.
  ASSERT_EQ(bar->GetToolsCount(), tools.size());
  for (size_t i = 0; i < tools.size(); ++i) {
    SCOPED_TRACE(i);
    const wxToolBarToolBase* tool = bar->GetToolByPos(static_cast<int>(i));
    if (tools[i].kind == wxITEM_SEPARATOR) {
      EXPECT_TRUE(tool->IsSeparator());
      continue;
    }
    EXPECT_EQ(tool->GetId(), tools[i].id);
    // Embedded controls are checked for id and class and then skipped: the kind, help and picture
    // in their table rows are not compared.
    if (tools[i].id == ids::FindField) {
      EXPECT_TRUE(tool->IsControl());
      EXPECT_NE(dynamic_cast<wxTextCtrl*>(tool->GetControl()), nullptr);
      continue;
    }
    if (tools[i].id == ids::OnAirLights) {
      EXPECT_TRUE(tool->IsControl());
      EXPECT_NE(dynamic_cast<OnAirLights*>(tool->GetControl()), nullptr);
      continue;
    }
    EXPECT_EQ(tool->GetKind(), tools[i].kind);
    EXPECT_EQ(tool->GetLabel(), "");
    EXPECT_EQ(tool->GetLongHelp(), "");
    EXPECT_EQ(tool->GetNormalBitmap().GetSize(), wxSize(16, 16));
    // Compares pixels, not objects, so it holds whether or not the toolbar keeps its own copy of
    // the bitmap.
    EXPECT_TRUE(SamePixels(tool->GetNormalBitmap(), ToolbarPicture(tools[i].picture)));
    // The check tools' tooltips may already carry their toggle's state-dependent text.
    if (tools[i].kind == wxITEM_NORMAL) {
      EXPECT_EQ(tool->GetShortHelp(), wxString(tools[i].help));
    }
  }
}

TEST_F(Face, SetToggleKeepsMenuItemToolAndTooltipInStep) {
  MyFrame* frame = Start();
  wxToolBar* bar = frame->GetToolBar();
  const std::vector<std::pair<int, int>> toggles = {
      {10069, 10076}, {10070, 10077}, {10071, 10078}, {10072, 10079}, {10073, 10080}};
  // Whatever state a toggle starts in, this sequence includes one real change to off and one real
  // change to on.
  for (bool on : {true, false, true}) {
    for (const auto& [menu, tool] : toggles) {
      SCOPED_TRACE(menu);
      // The text contains the id and the state, for example "tip 10069 1", so a tooltip left over
      // from the previous round or set on the wrong tool does not match.
      const wxString tip = wxString::Format("tip %d %d", menu, on);
      frame->SetToggle(menu, tool, on, tip);
      EXPECT_EQ(frame->IsChecked(menu), on);
      EXPECT_EQ(bar->GetToolState(tool), on);
      EXPECT_EQ(bar->GetToolShortHelp(tool), tip);
    }
  }
}

TEST_F(Face, HidingAndShowingAGroupRefitsTheFrameToThePanel) {
  MyFrame* frame = Start();
  frame->SetAutoCrossfade(false);  // the crossfader group is shown
  RunEventLoopFor(50);
  auto fitted = [&] {
    // The panel's minimum, never narrower than the toolbar (whose find field stays whole).
    wxSize min = frame->Groups().main->GetMinSize();
    // With a panel minimum of 500 and a toolbar that needs 620, the expected width is 620. The
    // height comes from the panel alone.
    min.x = std::max(min.x, frame->GetToolBar()->GetBestSize().x);
    EXPECT_EQ(frame->Panel()->GetSize(), min);
    EXPECT_EQ(frame->GetClientSize(), min);
    return min;
  };
  // The reference size with all groups shown; the last check of the test returns to it.
  const wxSize full = fitted();

  frame->ShowGroup(frame->Groups().crossfader, false);
  RunEventLoopFor(50);
  EXPECT_FALSE(frame->Control(ids::Crossfader)->IsShown());
  const wxSize withoutCrossfader = fitted();
  // Just the height is compared: the crossfader takes up a strip of its own, and hiding it need
  // not make the window narrower.
  EXPECT_LT(withoutCrossfader.y, full.y);

  // Both groups of the right deck have to go before the window can get narrower, since stream and
  // playlist share that side.
  frame->ShowGroup(frame->GetDeck(kRight).groups.stream, false);
  frame->ShowGroup(frame->GetDeck(kRight).groups.playlist, false);
  RunEventLoopFor(50);
  EXPECT_FALSE(frame->Control(ids::RightList)->IsShown());
  EXPECT_LT(fitted().x, full.x);

  // Everything hidden above is shown again, and the size must come back exactly, so hiding and
  // showing leaves no drift behind.
  for (wxSizer* group : {frame->Groups().crossfader, frame->GetDeck(kRight).groups.stream,
                         frame->GetDeck(kRight).groups.playlist}) {
    frame->ShowGroup(group, true);
  }
  RunEventLoopFor(50);
  EXPECT_TRUE(frame->Control(ids::RightPlay)->IsShown());
  EXPECT_EQ(fitted(), full);
}

TEST_F(Face, FrameSizeEventStretchesThePanelOverTheClientArea) {
  MyFrame* frame = Start();
  const wxSize panel = frame->Panel()->GetSize();
  frame->SetSize(frame->GetSize() + wxSize(200, 150));
  // The size event is also handed to the frame directly, so its handler runs here regardless of
  // when the toolkit delivers its own.
  wxSizeEvent event(frame->GetSize(), frame->GetId());
  event.SetEventObject(frame);
  frame->GetEventHandler()->ProcessEvent(event);
  RunEventLoopFor(100);
  // Menu bar, toolbar and borders keep their size, so the panel must grow by exactly the 200 x 150
  // added to the frame.
  EXPECT_EQ(frame->Panel()->GetSize(), panel + wxSize(200, 150));
  EXPECT_EQ(frame->Panel()->GetSize(), frame->GetClientSize());
}

// The six plain keys reach the frame as menu commands from a list view or a button, never
// from a fade-length field, where they type; Ctrl accelerators keep working.
class FaceKeys : public Face {
 protected:
  void SetUp() override {
    Face::SetUp();
    MyFrame* frame = Start();
    // Handlers bound later are tried first, and this one does not call Skip, so the frame's own
    // handlers for these commands do not run. The keys can thus be pressed without opening a file
    // dialog or starting playback. 10071 is not a plain key; it stands for a Ctrl accelerator.
    for (int id : {10025, 10039, 10007, 10017, 10008, 10018, 10071}) {
      frame->Bind(
          wxEVT_MENU, [this](wxCommandEvent& e) { commands_.push_back(e.GetId()); }, id);
    }
    frame->Raise();
    // With no window manager, the keyboard follows the pointer.
    wxUIActionSimulator().MouseMove(frame->GetScreenRect().GetPosition() + wxPoint(40, 40));
    RunEventLoopFor(100);
  }

  // Sets the focus and waits until it has arrived, since the toolkit may move it later than the
  // call. Pressing a key too early would send it to the previous control.
  void Focus(int id) {
    frame_->Control(id)->SetFocus();
    ASSERT_TRUE(RunUntil(
        [&] {
          wxWindow* focus = wxWindow::FindFocus();
          // A composite control may pass the focus to an inner window, such as the text part of a
          // combo box, so a child of the wanted control counts too.
          return focus && (focus->GetId() == id || focus->GetParent()->GetId() == id);
        },
        2000))
        << "no focus on " << id;
  }

  // Sends a simulated system key press and runs the event loop for 80 ms so that it arrives and is
  // handled. Without the wait, commands_ could be read too early and successive keys could run
  // together.
  void Press(int key, int modifiers = wxMOD_NONE) {
    wxUIActionSimulator().Char(key, modifiers);
    RunEventLoopFor(80);
  }

  // Ids of the recorded commands in order of arrival. Tests clear it after moving the focus, so
  // that what they compare comes from their own key presses.
  std::vector<int> commands_;
};

TEST_F(FaceKeys, PlainKeysBecomeCommandsFromListAndButton) {
  const std::vector<std::pair<int, int>> keys = {{'a', wxMOD_NONE}, {'a', wxMOD_SHIFT},
                                                 {'p', wxMOD_NONE}, {'p', wxMOD_SHIFT},
                                                 {'s', wxMOD_NONE}, {'s', wxMOD_SHIFT}};
  // Goes with keys entry by entry: 'a' gives 10025, Shift and 'a' gives 10039, and so on.
  // Comparing whole vectors also catches a key that fires twice.
  const std::vector<int> expected = {10025, 10039, 10007, 10017, 10008, 10018};
  // A list and a button stand for the two kinds of focus from which the plain keys must act, one
  // from each deck.
  for (int focus : {ids::LeftList, ids::RightPlay}) {
    SCOPED_TRACE(focus);
    Focus(focus);
    commands_.clear();
    for (const auto& [key, modifiers] : keys) Press(key, modifiers);
    EXPECT_EQ(commands_, expected);
    // Other letters are left alone; a Ctrl accelerator still reaches its menu item.
    commands_.clear();
    Press('x');
    // Ctrl+P belongs to the Pause item, 10301, which is not recorded here. The list stays empty as
    // long as the key is not also taken for a plain P, which would record 10007.
    Press('p', wxMOD_CONTROL);
    EXPECT_EQ(commands_, std::vector<int>{});
    Press('t', wxMOD_CONTROL);
    EXPECT_EQ(commands_, std::vector<int>{10071});
  }
}

// The menus are worked by their mnemonics from a list: Alt+O opens Options, T picks
// "Show ID3 tags".
TEST_F(FaceKeys, AltAndAMnemonicOpenAMenuAndPickAnItem) {
  Focus(ids::LeftList);
  commands_.clear();
  Press('o', wxMOD_ALT);
  // The opened menu needs time to take over the keyboard; a 't' sent too soon would go to the list
  // instead.
  RunEventLoopFor(300);
  Press('t');
  RunEventLoopFor(300);
  EXPECT_EQ(commands_, std::vector<int>{10071});
}

// A greyed item's key does nothing: in player mode Ctrl+A leaves automatic crossfade as
// it was, from any focus.
TEST_F(FaceKeys, KeyOfAGreyedItemDoesNothing) {
  // The command is recorded in addition to those of SetUp, so the test can see that none was sent,
  // and not merely that the check mark stayed the same.
  frame_->Bind(
      wxEVT_MENU, [this](wxCommandEvent& e) { commands_.push_back(e.GetId()); },
      ids::AutoCrossfade);
  frame_->GetMenuBar()->Check(ids::ShowMixer, false);
  frame_->SetMixerMode(false);
  // Confirms that the item is greyed before any key is sent; otherwise the rest would test an
  // enabled item.
  ASSERT_FALSE(frame_->GetMenuBar()->IsEnabled(ids::AutoCrossfade));
  // Both states are tried, because a key that always switched the option off would go unnoticed if
  // it were off to begin with.
  for (bool on : {true, false}) {
    frame_->GetMenuBar()->Check(ids::AutoCrossfade, on);
    // A list, a button and a text field, since each may treat Ctrl+A in its own way before the
    // frame sees it; a text field commonly takes it as "select all".
    for (int focus : {ids::LeftList, ids::LeftPlay, ids::LeftFadeOutLength}) {
      SCOPED_TRACE(focus);
      Focus(focus);
      commands_.clear();
      Press('a', wxMOD_CONTROL);
      EXPECT_EQ(frame_->IsChecked(ids::AutoCrossfade), on);
      EXPECT_EQ(commands_, std::vector<int>{});
    }
  }
}

TEST_F(FaceKeys, FadeLengthFieldTypesTheKeys) {
  std::vector<wxString> typed;
  frame_->Bind(
      wxEVT_TEXT,
      [&](wxCommandEvent& e) {
        // Keeps the field's whole content after each change, not the single letter typed.
        typed.push_back(e.GetString());
        // Passes the event on, so that the program's own handling of a changed fade length still
        // takes place.
        e.Skip();
      },
      ids::LeftFadeOutLength);
  Focus(ids::LeftFadeOutLength);
  for (int key : {'a', 'p', 's'}) Press(key);
  Press('p', wxMOD_SHIFT);
  // SetUp's recorder is still bound, so an empty list shows that the letters were not turned into
  // commands.
  EXPECT_EQ(commands_, std::vector<int>{});
  // Joins the successive contents: from an empty field, typing a, p, s, P would give
  // "a|ap|aps|apsP|". Looking for each letter anywhere in it does not depend on what the field
  // held at first.
  wxString all;
  for (const wxString& t : typed) all += t + "|";
  for (const char* c : {"a", "p", "s", "P"}) EXPECT_TRUE(all.Contains(c)) << c << " in " << all;
}

TEST_F(Face, EveryPictureSetGivesItsSizeAndNothingOutside) {
  // Describes one picture function by the indexes it must serve and those it must refuse.
  // Functions that take a flag are wrapped in a lambda, so that all share one signature.
  struct SetCase {
    const char* name;
    std::function<wxBitmapBundle(int)> picture;
    std::vector<int> valid;
    std::vector<wxSize> sizes;  // one per valid index, or one for all
    std::vector<int> invalid;
  };
  const wxSize small(16, 16), fade(73, 32);
  // The toolbar indexes have gaps: 4, 6, 8 and 10 lie inside the range but must give an empty
  // bundle, as must the values just outside it.
  const std::vector<SetCase> sets = {
      {"toolbar", ToolbarPicture, {0, 1, 2, 3, 5, 7, 9, 11}, {small}, {-1, 4, 6, 8, 10, 12}},
      {"transport", TransportPicture, {0, 1, 2, 3}, {small}, {-1, 4}},
      {"list buttons", ListButtonPicture, {0, 1, 2, 3, 4, 5, 6}, {small}, {-1, 7}},
      {"fades", [](int i) { return FadePicture(i, false); }, {0, 1, 2, 3, 4}, {fade}, {-1, 5}},
      {"active fades",
       [](int i) { return FadePicture(i, true); },
       {0, 1, 2, 3, 4},
       {fade},
       {-1, 5}},
      {"dialog",
       DialogPicture,
       {0, 1, 2, 3, 4, 5},
       {{32, 17}, {100, 40}, {48, 60}, {32, 32}, small, small},
       {-1, 6}},
      {"rows",
       [](int i) { return i == 0 || i == 1 ? RowIcon(i == 1) : wxBitmapBundle(); },
       {0, 1},
       {small},
       {}},
  };
  for (const SetCase& set : sets) {
    SCOPED_TRACE(set.name);
    for (size_t i = 0; i < set.valid.size(); ++i) {
      const wxBitmapBundle picture = set.picture(set.valid[i]);
      ASSERT_TRUE(picture.IsOk()) << set.valid[i];
      // A single entry applies to the whole set; otherwise sizes runs parallel to valid and needs
      // one entry per index, as in the dialog set.
      const wxSize size = set.sizes.size() == 1 ? set.sizes[0] : set.sizes[i];
      EXPECT_EQ(picture.GetDefaultSize(), size) << set.valid[i];
      EXPECT_EQ(picture.GetBitmap(wxDefaultSize).GetSize(), size) << set.valid[i];
    }
    // An index without a picture yields a bundle that is not OK, so callers can test for it.
    for (int index : set.invalid) EXPECT_FALSE(set.picture(index).IsOk()) << index;
  }
  // Resting and active fade pictures differ; so do the row icons and the play pictures.
  auto differ = [](const wxBitmapBundle& a, const wxBitmapBundle& b) { return !SamePixels(a, b); };
  // Compared index by index, as a fade button that looked the same resting and active would not
  // show its state.
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(differ(FadePicture(i, false), FadePicture(i, true))) << i;
  EXPECT_TRUE(differ(RowIcon(false), RowIcon(true)));
  EXPECT_TRUE(differ(TransportPicture(0), TransportPicture(2)));
  EXPECT_TRUE(differ(TransportPicture(2), TransportPicture(3)));

  const wxIconBundle icons = MainIconBundle();
  // FALLBACK_NONE accepts an exact size match alone; with a fallback, some other icon could be
  // returned and hide a missing size.
  EXPECT_TRUE(icons.GetIcon(wxSize(16, 16), wxIconBundle::FALLBACK_NONE).IsOk());
  EXPECT_TRUE(icons.GetIcon(wxSize(32, 32), wxIconBundle::FALLBACK_NONE).IsOk());
  EXPECT_EQ(MainIcon().GetSize(), wxSize(32, 32));
}

// A picture is made once: asking again gives the same bitmap, so a button that changes
// its picture on every start holds no new image data.
// In a dark theme the near-black ink is drawn in the theme's light text colour; in a
// light theme the drawings stay as they are.
TEST_F(Face, PicturesAreInkedForADarkTheme) {
  // A 16 x 16 drawing whose units equal pixels. The ink #1E2228 occurs twice, as the triangle's
  // fill and as the rectangle's stroke, while #2F5FA8 is a colour that must not be touched.
  const std::string play =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\" viewBox=\"0 0 16 "
      "16\"><path d=\"M4,2L13,8L4,14Z\" fill=\"#1E2228\"/><rect x=\"0\" y=\"0\" width=\"2\" "
      "height=\"2\" fill=\"#2F5FA8\" stroke=\"#1E2228\"/></svg>";
  const auto centre = [](const std::string& svg) {
    const wxImage image = wxBitmapBundle::FromSVG(reinterpret_cast<const wxByte*>(svg.data()),
                                                  svg.size(), wxSize(16, 16))
                              .GetBitmap(wxSize(16, 16))
                              .ConvertToImage();
    // At height 8 the triangle reaches from x = 4 to x = 13, so pixel (7, 8) lies well inside it
    // and shows the pure fill, free of edge smoothing.
    return wxColour(image.GetRed(7, 8), image.GetGreen(7, 8), image.GetBlue(7, 8));
  };
  const wxColour light(246, 245, 244), darkText(46, 52, 54);
  const wxColour dark(53, 53, 53), lightText(238, 238, 236);
  EXPECT_EQ(InkedForTheme(play, light, darkText), play);
  // The text colour (20, 20, 20) is darker than the background (53, 53, 53), so replacing the ink
  // with it would not help and the drawing comes back unchanged.
  EXPECT_EQ(InkedForTheme(play, dark, wxColour(20, 20, 20)), play);  // no better ink
  const std::string inked = InkedForTheme(play, dark, lightText);
  // The ink must be gone from the whole text, which covers the stroke as well as the fill.
  EXPECT_EQ(inked.find("#1E2228"), std::string::npos);
  EXPECT_NE(inked.find("#2F5FA8"), std::string::npos);  // other colours stay
  // Checks the rendered result too: the replaced colour must be one that the SVG renderer reads
  // correctly.
  EXPECT_EQ(centre(inked), lightText);
  EXPECT_EQ(centre(play), wxColour(0x1E, 0x22, 0x28));
}

TEST_F(Face, EachPictureIsMadeOnce) {
  // Each entry is called twice below. IsSameAs compares the shared image data and not the pixels,
  // so two equal but separately made bitmaps would fail.
  const std::vector<std::function<wxBitmapBundle()>> pictures = {
      [] { return TransportPicture(2); },   [] { return FadePicture(1, true); },
      [] { return FadePicture(3, false); }, [] { return ToolbarPicture(9); },
      [] { return ListButtonPicture(6); },  [] { return DialogPicture(0); },
      [] { return DialogPicture(1); },      [] { return RowIcon(true); }};
  for (size_t i = 0; i < pictures.size(); ++i)
    EXPECT_TRUE(
        pictures[i]().GetBitmap(wxDefaultSize).IsSameAs(pictures[i]().GetBitmap(wxDefaultSize)))
        << i;
}

// On a screen of scale 2 every drawn picture has twice the pixels each way, drawn at that
// size: its slanted and round edges are finer than the scale-1 picture enlarged. Pictures
// of upright rectangles on whole pixels (stop, pause, plus, minus, the flat fade) look the
// same either way.
TEST_F(Face, DrawnPicturesAreSharpAtScaleTwo) {
  struct Case {
    std::string name;
    wxBitmapBundle picture;
    // Set for pictures that may look identical sharp and enlarged; they are spared the comparison
    // but not the size check.
    bool upright;
  };
  std::vector<Case> cases;
  for (int i : {0, 1, 2, 3, 5, 7, 9, 11})
    cases.push_back({"toolbar " + std::to_string(i), ToolbarPicture(i), false});
  // Indexes 1 and 3 are the upright ones here. In the groups that follow they are list buttons 0
  // and 1, and fade 0 in both its states.
  for (int i = 0; i < 4; ++i)
    cases.push_back({"transport " + std::to_string(i), TransportPicture(i), i == 1 || i == 3});
  for (int i = 0; i < 7; ++i)
    cases.push_back({"list " + std::to_string(i), ListButtonPicture(i), i == 0 || i == 1});
  for (int i = 0; i < 5; ++i) {
    cases.push_back({"fade " + std::to_string(i), FadePicture(i, false), i == 0});
    cases.push_back({"active fade " + std::to_string(i), FadePicture(i, true), i == 0});
  }
  for (int i = 0; i < 6; ++i)
    cases.push_back({"dialog " + std::to_string(i), DialogPicture(i), false});
  cases.push_back({"row", RowIcon(false), false});
  cases.push_back({"playing row", RowIcon(true), false});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const wxSize size = c.picture.GetDefaultSize();
    // Asks the bundle for twice its default size, for example 32 x 32 for a 16 x 16 picture, as a
    // screen of scale 2 would.
    const wxBitmap sharp = c.picture.GetBitmap(size * 2);
    EXPECT_EQ(sharp.GetSize(), size * 2);
    // A bundle made from a single bitmap has nothing else to draw from, so it can only scale that
    // bitmap up. A picture kept just as pixels would come out the same as this one.
    const wxBitmap enlarged =
        wxBitmapBundle::FromBitmap(c.picture.GetBitmap(size)).GetBitmap(size * 2);
    // For upright pictures nothing is asserted either way, so redrawing one with slanted edges
    // does not break the test.
    if (!c.upright) {
      EXPECT_FALSE(SamePixels(sharp, enlarged));
    }
  }
  // The window icon comes in the sizes desktops ask for, each drawn at its size.
  const wxIconBundle icons = MainIconBundle();
  // With FALLBACK_NONE a size that is not in the bundle gives an invalid icon, so no other size
  // can stand in for it.
  for (int size : {16, 32, 48, 64})
    EXPECT_EQ(icons.GetIcon(wxSize(size, size), wxIconBundle::FALLBACK_NONE).GetSize(),
              wxSize(size, size))
        << size;
}

}  // namespace
