// SPDX-License-Identifier: GPL-3.0-or-later
// The main panel: both decks, the crossfader, both playlists and the master volume.
//
// Handlers find these controls by identifier, so every control is a direct child of the
// panel. The sizer tree is built depth first; a sizer joins its parent once its last
// child is in place.
//
// Two kinds of flag are left out where the toolkit would reject them: a growable row or
// column index beyond the grid's extent, and an alignment along a box sizer's own
// direction (which box sizers ignore). Neither changes the layout.
#include "gui/widgets/main_panel.h"

#include <wx/bmpbuttn.h>
#include <wx/combobox.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <algorithm>
#include <vector>

#include "gui/playlist/entry_list_view.h"
#include "gui/widgets/accessible.h"
#include "gui/widgets/deck_controls.h"
#include "gui/widgets/ids.h"
#include "gui/widgets/level_meter.h"
#include "gui/widgets/pictures.h"
#include "gui/widgets/preset_swatch.h"
#include "gui/widgets/run_out_group.h"
#include "gui/widgets/time_readout.h"
#include "gui/widgets/waveform_view.h"

namespace {

constexpr int kBorder = 5;

wxFlexGridSizer* FlexGrid(int rows, int cols, std::initializer_list<int> growCols,
                          std::initializer_list<int> growRows) {
  auto* grid = new wxFlexGridSizer(rows, cols, 0, 0);
  for (int c : growCols) grid->AddGrowableCol(c);
  for (int r : growRows) grid->AddGrowableRow(r);
  return grid;
}

// A static box and the sizer for its children. GTK draws the box's frame line where a
// child placed at 0 px would sit, so the children keep kBoxPadding clear of it.
constexpr int kBoxPadding = 4;

class PaddedBox {
 public:
  PaddedBox(wxWindow* parent, const wxString& label, int orient)
      : outer_(new wxStaticBoxSizer(new wxStaticBox(parent, wxID_ANY, label), orient)),
        inner_(new wxBoxSizer(orient)) {
    outer_->Add(inner_, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, kBoxPadding);
  }
  // Where the children go.
  wxBoxSizer* operator->() const { return inner_; }
  // The box itself, for its parent sizer.
  wxSizer* sizer() const { return outer_; }

 private:
  wxStaticBoxSizer* outer_;
  wxBoxSizer* inner_;
};

wxBitmapButton* PictureButton(wxWindow* parent, int id, const wxBitmapBundle& picture,
                              const wxString& tip) {
  auto* button =
      new wxBitmapButton(parent, id, picture, wxDefaultPosition, wxDefaultSize, wxBU_AUTODRAW);
  if (!tip.empty()) button->SetToolTip(tip);
  accessible::Name(button, tip);
  return button;
}

wxSlider* Slider(wxWindow* parent, int id, int value, int min, int max, wxSize size,
                 const wxString& tip) {
  auto* slider =
      new wxSlider(parent, id, value, min, max, wxDefaultPosition, size, wxSL_HORIZONTAL);
  // The desktop theme's slider may need more height than asked for (the volume sliders'
  // 20 pixels draw no trough at all); never go below what it needs.
  const int needed = slider->GetBestSize().y;
  if (needed > size.y) slider->SetMinSize(wxSize(size.x, needed));
  // Named once: a tooltip that shows the value (the master volume's) is no name.
  slider->SetToolTip(tip);
  accessible::Name(slider, tip);
  return slider;
}

wxStaticText* Text(wxWindow* parent, int id, const wxString& label, long style,
                   const wxString& tip) {
  auto* text = new wxStaticText(parent, id, label, wxDefaultPosition, wxDefaultSize, style);
  if (!tip.empty()) text->SetToolTip(tip);
  return text;
}

wxStaticTextBase* Readout(wxWindow* parent, int id, long align, const wxString& tip) {
  auto* text = new TimeReadout(parent, id, "00:00", align);
  text->SetToolTip(tip);
  return text;
}

// A "Fade in" or "Fade out" box: the type button over the length field and its unit.
wxSizer* FadeGroup(wxWindow* parent, const wxString& label, int typeId, int lengthId) {
  PaddedBox group(parent, label, wxVERTICAL);
  group->Add(PictureButton(parent, typeId, FadePicture(0, false), "Choose fade type"), 0,
             wxALIGN_CENTRE, kBorder);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  const wxString lengths[] = {"0", "5", "8", "10", "15"};
  auto* length = new wxComboBox(parent, lengthId, "", wxDefaultPosition, wxSize(50, -1),
                                WXSIZEOF(lengths), lengths, wxCB_DROPDOWN);
  // 50 pixels leave no room for the text beside the desktop theme's drop-down button:
  // widen the field until two digits show.
  const int needed = length->GetSizeFromTextSize(length->GetTextExtent("15").x).x;
  if (needed > 50) length->SetMinSize(wxSize(needed, -1));
  length->SetToolTip("Choose fade length");
  row->Add(length, 0, wxALIGN_CENTRE | wxTOP, kBorder);
  row->Add(Text(parent, ids::SecLabel, "sec", 0, ""), 0, wxALIGN_CENTRE | wxLEFT | wxTOP, kBorder);
  group->Add(row, 0, wxALIGN_CENTRE, kBorder);
  return group.sizer();
}

// What tells the two "Stream" boxes apart besides their controls.
struct DeckLook {
  const char* label;
  const char* playTip;
  const char* stopTip;
  // The right deck's Play/Stop row and read-outs have side borders too.
  int transportBorder;
  int meter;
  const char* meterName;
  int waveform;
  const char* waveformName;
};

// One "Stream" box: fade-in group, "Control" box, fade-out group.
wxSizer* Deck(wxWindow* parent, const DeckControls& d, const DeckLook& look, DeckGroups* groups) {
  PaddedBox stream(parent, look.label, wxHORIZONTAL);
  wxFlexGridSizer* outer = FlexGrid(0, 2, {0, 1}, {0});
  wxFlexGridSizer* three = FlexGrid(0, 3, {0, 1, 2}, {0});

  wxSizer* fadeIn = FadeGroup(parent, "Fade in", d.fadeInType, d.fadeInLength);
  groups->fadeIn = fadeIn;
  three->Add(fadeIn, 0, wxALIGN_BOTTOM | wxALIGN_CENTRE_HORIZONTAL | wxLEFT, kBorder);

  PaddedBox control(parent, "Control", wxVERTICAL);
  auto* transport = new wxBoxSizer(wxHORIZONTAL);
  transport->Add(PictureButton(parent, d.play, TransportPicture(0), look.playTip), 0,
                 wxALIGN_CENTRE, kBorder);
  transport->Add(PictureButton(parent, d.stop, TransportPicture(1), look.stopTip), 0,
                 wxALIGN_CENTRE | wxLEFT, kBorder);
  control->Add(transport, 0, wxALIGN_CENTRE | look.transportBorder, kBorder);
  control->Add(Slider(parent, d.position, 0, 0, 100, wxSize(200, 30), "Song position"), 0,
               wxALIGN_CENTRE, kBorder);
  auto* readouts = new wxGridSizer(0, 3, 0, 0);
  readouts->Add(Readout(parent, d.elapsed, wxALIGN_LEFT, "Ellapsed"), 0, wxRIGHT, kBorder);
  readouts->Add(Readout(parent, d.length, wxALIGN_CENTRE_HORIZONTAL, "Length"), 0,
                wxALIGN_CENTRE_HORIZONTAL, kBorder);
  readouts->Add(Readout(parent, d.remaining, wxALIGN_RIGHT, "Remainig"), 0, wxALIGN_RIGHT | wxLEFT,
                kBorder);
  control->Add(readouts, 0, wxEXPAND | look.transportBorder, kBorder);
  three->Add(control.sizer(), 0, wxALIGN_CENTRE | wxLEFT | wxRIGHT | wxBOTTOM, kBorder);

  wxSizer* fadeOut = FadeGroup(parent, "Fade out", d.fadeOutType, d.fadeOutLength);
  groups->fadeOut = fadeOut;
  three->Add(fadeOut, 0, wxALIGN_BOTTOM | wxALIGN_CENTRE_HORIZONTAL | wxRIGHT, kBorder);

  // Under the three groups, as wide as they are: the track's overview and the deck's level.
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(three, 0, wxALIGN_CENTRE, kBorder);
  column->Add(new WaveformView(parent, look.waveform, look.waveformName), 0,
              wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 2 * kBorder);
  column->Add(new LevelMeter(parent, look.meter, look.meterName), 0,
              wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 2 * kBorder);
  outer->Add(column, 0, wxALIGN_CENTRE, kBorder);
  stream->Add(outer, 0, wxALIGN_CENTRE, kBorder);
  groups->stream = stream.sizer();
  return stream.sizer();
}

struct ListButton {
  int id;
  int picture;
  const char* tip;  // empty: no tooltip
};

void AddListButtons(wxWindow* parent, wxSizer* row, const std::vector<ListButton>& buttons,
                    int border) {
  for (const ListButton& b : buttons) {
    row->Add(PictureButton(parent, b.id, ListButtonPicture(b.picture), b.tip), 0,
             wxALIGN_CENTRE | border, kBorder);
  }
}

wxSizer* VolumeBox(wxWindow* parent, int id) {
  PaddedBox volume(parent, "Volume", wxVERTICAL);
  volume->Add(Slider(parent, id, 255, 0, 255, wxSize(100, 20), "Volume"), 0, wxALIGN_CENTRE,
              kBorder);
  return volume.sizer();
}

// The button row's two spacers keep the volume box apart from the buttons.
void AddSpacer(wxSizer* row, int border) { row->Add(40, 20, 0, wxALIGN_CENTRE | border, kBorder); }

// One playlist box: the button row over the list view. The right deck's row is the mirror
// image of the left one's: move buttons on the outside, add and remove on the inside.
wxSizer* PlaylistBox(wxWindow* parent, const DeckControls& d, bool left) {
  PaddedBox group(parent, left ? "Playlist (left)" : "Playlist (right)", wxVERTICAL);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  struct ButtonGroup {
    std::vector<ListButton> buttons;
    int border;
  };
  ButtonGroup edit = {
      {{d.add, 0, left ? "Add (A)" : "Add (Shift A)"}, {d.remove, 1, "Remove selected"}},
      wxLEFT | wxRIGHT};
  ButtonGroup order = {
      {{d.sort, 6, ""},
       {d.moveUp, 2, "Move selected up"},
       {d.moveDown, 3, "Move selected down"},
       {d.moveAcross, left ? 5 : 4,
        left ? "Move selected to right playlist" : "Move selected to left playlist"}},
      wxALL};
  if (!left) {
    std::reverse(edit.buttons.begin(), edit.buttons.end());
    std::reverse(order.buttons.begin(), order.buttons.end());
  }
  const ButtonGroup& first = left ? edit : order;
  const ButtonGroup& last = left ? order : edit;
  AddListButtons(parent, row, first.buttons, first.border);
  AddSpacer(row, wxLEFT | wxRIGHT);
  row->Add(VolumeBox(parent, d.volume), 0, left ? wxBOTTOM : 0, kBorder);
  AddSpacer(row, wxTOP | wxBOTTOM);
  AddListButtons(parent, row, last.buttons, last.border);
  const int rowFit = left ? int{wxEXPAND} : int{wxALIGN_CENTRE};
  group->Add(row, 0, rowFit | wxLEFT | wxRIGHT, kBorder);
  group->Add(new EntryListView(parent, d.list, wxSize(400, 200)), 1,
             wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, kBorder);
  return group.sizer();
}

// The two decks' controls look alike and are not inside their boxes for a screen reader:
// each one's name says which deck it belongs to.
void NameDeckControls(wxWindow* parent, const DeckControls& d, bool left) {
  const wxString deck = left ? ", left deck" : ", right deck";
  const struct {
    int id;
    const char* name;
  } names[] = {{d.play, "Play"},
               {d.stop, "Stop"},
               {d.position, "Song position"},
               {d.fadeInType, "Fade-in curve"},
               {d.fadeInLength, "Fade-in length in seconds"},
               {d.fadeOutType, "Fade-out curve"},
               {d.fadeOutLength, "Fade-out length in seconds"},
               {d.add, "Add files"},
               {d.remove, "Remove selected"},
               {d.volume, "Volume"},
               {d.sort, "Sort A-Z"},
               {d.moveUp, "Move selected up"},
               {d.moveDown, "Move selected down"}};
  for (const auto& n : names) accessible::Name(parent->FindWindow(n.id), n.name + deck);
  accessible::Name(parent->FindWindow(d.moveAcross), left ? "Move selected to the right playlist"
                                                          : "Move selected to the left playlist");
  accessible::Name(parent->FindWindow(d.list), left ? "Left playlist" : "Right playlist");
}

wxSizer* CrossfaderGroup(wxWindow* parent) {
  wxFlexGridSizer* group = FlexGrid(2, 0, {0}, {0, 1});
  PaddedBox box(parent, "Crossfade", wxHORIZONTAL);
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(Slider(parent, ids::Crossfader, 0, -50, 50, wxSize(300, 30), "Crossfade"), 0,
              wxEXPAND, kBorder);
  auto* presets = new wxGridSizer(0, 3, 0, 0);
  const struct {
    int id;
    const char* tip;
    int flags;
  } buttons[] = {{ids::SetLeft, "Set left", wxALIGN_CENTRE_VERTICAL},
                 {ids::SetCenter, "Set center", wxALIGN_CENTRE},
                 {ids::SetRight, "Set right", wxALIGN_RIGHT | wxALIGN_CENTRE_VERTICAL}};
  for (const auto& b : buttons) {
    presets->Add(new PresetSwatch(parent, b.id, wxSize(15, 10), b.tip), 0, b.flags, kBorder);
  }
  column->Add(presets, 0, wxEXPAND, kBorder);
  box->Add(column, 0, wxALIGN_CENTRE, kBorder);
  group->Add(box.sizer(), 0, 0, kBorder);
  return group;
}

// What is recorded and broadcast: the mix before the master volume.
wxSizer* ProgramLevelGroup(wxWindow* parent) {
  PaddedBox box(parent, "Program", wxVERTICAL);
  auto* meter = new LevelMeter(parent, ids::ProgramMeter, "Level of the program");
  meter->SetMinSize(parent->FromDIP(wxSize(160, 12)));
  box->Add(meter, 0, wxEXPAND | wxALL, kBorder);
  return box.sizer();
}

wxSizer* MasterVolumeGroup(wxWindow* parent) {
  wxFlexGridSizer* group = FlexGrid(1, 0, {0}, {0});
  PaddedBox box(parent, "Master volume", wxHORIZONTAL);
  box->Add(Slider(parent, ids::MasterVolume, 100, 0, 100, wxSize(210, 30), "Master volume"), 0, 0,
           kBorder);
  group->Add(box.sizer(), 0, 0, kBorder);
  return group;
}

}  // namespace

PanelLayout MainPanelLayout(wxWindow* parent, bool fit, bool setSizer) {
  PanelLayout groups;
  // A larger window gives its extra room to the playlists alone: the one growable row is
  // the playlists' row, their columns share the width equally (a hidden column takes
  // none), and every other group keeps its size.
  wxFlexGridSizer* main = FlexGrid(0, 1, {0}, {0});
  wxFlexGridSizer* content = FlexGrid(4, 0, {0}, {1});

  // The crossfader (hidden while automatic crossfade runs) beside the run-out read-outs.
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  wxSizer* crossfader = CrossfaderGroup(parent);
  top->Add(crossfader, 0, wxALIGN_BOTTOM | wxRIGHT, kBorder);
  top->Add(RunOutGroup(parent), 0, wxALIGN_BOTTOM | wxRIGHT, kBorder);
  top->Add(ProgramLevelGroup(parent), 0, wxALIGN_BOTTOM, kBorder);
  content->Add(top, 0, wxALIGN_CENTRE_HORIZONTAL | wxLEFT | wxRIGHT, kBorder);

  wxFlexGridSizer* decks = FlexGrid(0, 2, {0, 1}, {1});
  const DeckLook looks[2] = {
      {"Stream (left)", "Play (P)", "Stop (S)", 0, ids::LeftMeter, "Level, left deck",
       ids::LeftWaveform, "Track overview, left deck"},
      {"Stream (right)", "Play (Shift P)", "Stop (Shift S)", wxLEFT | wxRIGHT, ids::RightMeter,
       "Level, right deck", ids::RightWaveform, "Track overview, right deck"}};
  for (int side : {kLeft, kRight}) {
    decks->Add(Deck(parent, ControlsOf(side), looks[side - 1], &groups.deck[side - 1]), 0,
               wxALIGN_BOTTOM | wxALIGN_CENTRE_HORIZONTAL | wxTOP, kBorder);
  }
  for (int side : {kLeft, kRight}) {
    wxSizer* playlist = PlaylistBox(parent, ControlsOf(side), side == kLeft);
    groups.deck[side - 1].playlist = playlist;
    decks->Add(playlist, 0, wxEXPAND, kBorder);
    NameDeckControls(parent, ControlsOf(side), side == kLeft);
  }
  content->Add(decks, 0, wxEXPAND, kBorder);

  wxSizer* master = MasterVolumeGroup(parent);
  content->Add(master, 0, wxALIGN_CENTRE_HORIZONTAL | wxLEFT | wxRIGHT | wxBOTTOM, kBorder);

  main->Add(content, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, kBorder);

  groups.panel = {main, crossfader, master};

  if (setSizer) {
    parent->SetSizer(main);
    if (fit) main->SetSizeHints(parent);
  }
  return groups;
}
