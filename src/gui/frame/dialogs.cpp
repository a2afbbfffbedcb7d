// SPDX-License-Identifier: GPL-3.0-or-later
// The "Options" settings dialog and the About box.
#include "gui/frame/dialogs.h"

#include <algorithm>

#include <wx/bmpbuttn.h>
#include <wx/choice.h>
#include <wx/spinctrl.h>
#include <wx/statbmp.h>
#include <wx/statline.h>

#include "audio/layer.h"
#include "decks/auto_mix.h"
#include "gui/frame/frame.h"
#include "gui/loudness/loudness_service.h"
#include "gui/onair/on_air_control.h"
#include "gui/onair/recording_options.h"
#include "gui/widgets/accessible.h"
#include "gui/widgets/ids.h"
#include "gui/widgets/pictures.h"
#include "rules/loudness/loudness_rules.h"

namespace {

// A picture says nothing in words, so the tooltip is the one text given to the button; both
// dialogs run accessible::NameFromTips once their layout is built.
wxBitmapButton* PictureButton(wxWindow* parent, int id, int picture, const wxString& toolTip) {
  auto* button = new wxBitmapButton(parent, id, DialogPicture(picture), wxDefaultPosition,
                                    wxDefaultSize, wxBU_AUTODRAW, wxDefaultValidator, "button");
  button->SetToolTip(toolTip);
  return button;
}

// With `setSizer` false nothing is attached and `fit` has no effect: the layout's caller gets the
// sizer back and has to place it itself. With both true, SetSizeHints sizes the dialog to what the
// sizer needs and makes that its smallest size.
void Install(wxDialog* dialog, wxSizer* top, bool fit, bool setSizer) {
  if (!setSizer) return;
  dialog->SetSizer(top);
  if (fit) top->SetSizeHints(dialog);
}

// Who made the sound possible. Each library is named with its licence as its licence asks.
const char* const kCredits =
    "Zarbel plays its sound through these libraries:\n"
    "\n"
    "FFmpeg (libavformat, libavcodec, libswresample): GNU GPL 2 or later as built here\n"
    "SDL 2: zlib licence\n"
    "FluidSynth: GNU LGPL 2.1 or later; TimGM6mb General MIDI soundfont: GNU GPL 2\n"
    "libopenmpt: BSD 3-clause licence\n"
    "libcdio and libcdio-paranoia: GNU GPL 3 or later\n"
    "libebur128 (loudness measurement): MIT licence\n"
    "wxWidgets: wxWindows Library Licence 3.1\n";

}  // namespace

// Builds controls and layout only; no stored setting is read here. OnSettings finds the controls
// again by identifier or by window name and casts them to the class created here, so an
// identifier, a name or a class changed on one side must change on the other.
wxSizer* SettingsLayout(wxDialog* dialog, bool fit, bool setSizer) {
  auto* top = new wxBoxSizer(wxVERTICAL);

  auto* box = new wxStaticBox(dialog, wxID_ANY, "Settings", wxDefaultPosition, wxDefaultSize, 0,
                              "groupBox");
  auto* boxSizer = new wxStaticBoxSizer(box, wxVERTICAL);
  auto* midi = new wxCheckBox(dialog, ids::SettingMidiAsStream,
                              "Handle file type MIDI (*.mid) with \"FSOUND_Stream\" methods",
                              wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "check");
  // Only a starting state: OnSettings puts m_midiAsStream in its place before the dialog is shown.
  midi->SetValue(true);
  boxSizer->Add(midi, 0, wxALL, 5);  // a vertical sizer: centred on its line already
  boxSizer->Add(new wxCheckBox(dialog, ids::SettingAllowCd, "Allow CD audio files",
                               wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "check"),
                0, wxALL, 5);
  boxSizer->Add(new wxCheckBox(dialog, ids::SettingClearRecent, "Clear recent playlist menues",
                               wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "check"),
                0, wxALL, 5);
  top->Add(boxSizer, 0, wxALIGN_CENTER | wxALL, 5);

  // Level matching and the silence-aware hand-over of the automatic crossfade.
  auto* levels =
      new wxStaticBoxSizer(new wxStaticBox(dialog, wxID_ANY, "Level and hand-over",
                                           wxDefaultPosition, wxDefaultSize, 0, "groupBox"),
                           wxVERTICAL);
  levels->Add(new wxCheckBox(dialog, ids::SettingMatchLevels,
                             "Play every track at the same loudness (measured in the background)"),
              0, wxALL, 5);
  auto* target = new wxBoxSizer(wxHORIZONTAL);
  target->Add(new wxStaticText(dialog, wxID_ANY, "Target level (LUFS):"), 0,
              wxALIGN_CENTER_VERTICAL | wxALL, 5);
  target->Add(
      new wxSpinCtrl(dialog, ids::SettingTargetLevel, "-18", wxDefaultPosition, wxDefaultSize,
                     wxSP_ARROW_KEYS, analysis::kMinTargetLufs, analysis::kMaxTargetLufs, -18),
      0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  // The left border of 20 sets the target level in below the check box for equal loudness, which
  // it belongs to.
  levels->Add(target, 0, wxLEFT, 20);
  // Where the automatic crossfade hands over, in MixPoint's order.
  auto* mixPoint = new wxBoxSizer(wxHORIZONTAL);
  mixPoint->Add(new wxStaticText(dialog, wxID_ANY, "Automatic crossfade hands over:"), 0,
                wxALIGN_CENTER_VERTICAL | wxALL, 5);
  // The position of a label is its value: OnSettings casts the MixPoint to an index to select one
  // and casts the index back on OK. The outro, third here, is therefore MixPoint 2; a new choice
  // goes where its enum value says, not where it reads best.
  const wxString points[] = {"at the end of the file",
                             "at the last sound (starts the next at its first)",
                             "at the outro (the next starts as the ending turns quiet)"};
  // The count comes from the array itself, so a label added above needs no change here.
  mixPoint->Add(new wxChoice(dialog, ids::SettingMixPoint, wxDefaultPosition, wxDefaultSize,
                             WXSIZEOF(points), points),
                0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  levels->Add(mixPoint, 0, 0, 0);
  top->Add(levels, 0, wxEXPAND | wxALL, 5);

  // The watchdog of a mix that goes on by itself (automatic crossfade, player mode).
  auto* watchdog = new wxBoxSizer(wxHORIZONTAL);
  watchdog->Add(new wxStaticText(dialog, wxID_ANY, "Automatic crossfade and player mode: after"), 0,
                wxALIGN_CENTER_VERTICAL | wxALL, 5);
  // The control has no identifier of its own and is found by the name "silenceLimit". It counts in
  // seconds, while the default is kept in milliseconds, hence the division by 1000.
  watchdog->Add(new wxSpinCtrl(dialog, wxID_ANY, "5", wxDefaultPosition, wxDefaultSize,
                               wxSP_ARROW_KEYS, kMinSilenceLimitS, kMaxSilenceLimitS,
                               kDefaultSilenceLimitMs / 1000, "silenceLimit"),
                0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  watchdog->Add(new wxStaticText(dialog, wxID_ANY, "s without sound, start the next track"), 0,
                wxALIGN_CENTER_VERTICAL | wxALL, 5);
  top->Add(watchdog, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);

  // Filled by the caller with the devices the engine offers.
  auto* output = new wxBoxSizer(wxHORIZONTAL);
  output->Add(new wxStaticText(dialog, wxID_ANY, "Sound output:"), 0,
              wxALIGN_CENTER_VERTICAL | wxALL, 5);
  // Empty until OnSettings fills it, and found by the name "outputDevice". The proportion of 1
  // gives it the width the label leaves over, as device names can be long.
  output->Add(new wxChoice(dialog, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0,
                           wxDefaultValidator, "outputDevice"),
              1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  top->Add(output, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
  // The output is opened afresh only after it has been idle: what plays stays where it is.
  top->Add(new wxStaticText(dialog, wxID_ANY,
                            "A new sound output is used from the next play after both decks "
                            "have stopped;\nwhat plays now goes on where it is.",
                            wxDefaultPosition, wxDefaultSize, 0, "outputWhen"),
           0, wxLEFT | wxRIGHT | wxBOTTOM, 10);

  // Both boxes are built whether or not the frame has an m_onAir; without one, OnSettings neither
  // fills them nor reads them back.
  top->Add(RecordingOptionsBox(dialog), 0, wxEXPAND | wxALL, 5);
  top->Add(StreamOptionsBox(dialog), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  // No handler is bound for the two buttons: wxDialog itself ends the modal loop for wxID_OK and
  // wxID_CANCEL, and ShowModal returns that identifier.
  buttons->Add(PictureButton(dialog, wxID_OK, 4, "Ok"), 0, wxALIGN_CENTER | wxALL, 5);
  buttons->Add(20, 20, 0, wxALIGN_CENTER | wxALL, 5);
  buttons->Add(PictureButton(dialog, wxID_CANCEL, 5, "Cancel"), 0, wxALIGN_CENTER | wxALL, 5);
  top->Add(buttons, 0, wxALIGN_CENTER | wxLEFT | wxRIGHT, 5);

  Install(dialog, top, fit, setSizer);
  return top;
}

// One row holds a picture, the titles and the logo side by side; the credits and the button stand
// below it. The pictures share one identifier and so do the texts, so a lookup by identifier
// cannot tell them apart: whatever needs a certain one has to use its pointer, as the naming calls
// here do.
wxSizer* AboutLayout(wxDialog* dialog, bool fit, bool setSizer) {
  auto* top = new wxBoxSizer(wxVERTICAL);

  auto* row = new wxBoxSizer(wxHORIZONTAL);
  auto* side = new wxStaticBitmap(dialog, ids::AboutPicture, DialogPicture(2), wxDefaultPosition,
                                  wxSize(48, 60), 0, "staticBitmap");
  // The picture has neither a label nor a tooltip to take a name from, so it is named outright,
  // like the two other pictures below.
  accessible::Name(side, "Zarbel");
  row->Add(side, 0, wxALIGN_CENTER | wxALL, 5);
  row->Add(10, 10, 0, wxALIGN_CENTER | wxALL, 5);

  auto* column = new wxBoxSizer(wxVERTICAL);
  auto* titleLine = new wxBoxSizer(wxHORIZONTAL);
  auto* console = new wxStaticBitmap(dialog, ids::AboutPicture, DialogPicture(3), wxDefaultPosition,
                                     wxDefaultSize, 0, "staticBitmap");
  accessible::Name(console, "Mixing console");
  titleLine->Add(console, 0, wxALIGN_CENTER | wxALL, 5);
  titleLine->Add(5, 5, 0, wxALIGN_CENTER | wxALL, 5);
  titleLine->Add(new wxStaticText(dialog, ids::SecLabel, "Zarbel R1.0\nZarbel", wxDefaultPosition,
                                  wxDefaultSize, wxALIGN_CENTRE | wxST_NO_AUTORESIZE, "staticText"),
                 0, wxALIGN_CENTER, 0);
  column->Add(titleLine, 0, wxALIGN_CENTER | wxALL, 5);
  column->Add(new wxStaticText(dialog, ids::SecLabel,
                               "Made by the Zarbel developers\nA two-deck player for Linux",
                               wxDefaultPosition, wxDefaultSize,
                               wxALIGN_CENTRE | wxST_NO_AUTORESIZE, "staticText"),
              0, wxALIGN_CENTER, 0);
  row->Add(column, 0, wxEXPAND | wxALL, 5);

  row->Add(10, 10, 0, wxALIGN_CENTER | wxALL, 5);
  auto* logo = new wxStaticBitmap(dialog, ids::AboutPicture, DialogPicture(1), wxDefaultPosition,
                                  wxSize(100, 40), 0, "staticBitmap");
  accessible::Name(logo, "Zarbel logo");
  row->Add(logo, 0, wxALIGN_CENTER | wxALL, 5);
  top->Add(row, 0, wxALIGN_CENTER, 0);

  top->Add(10, 10, 0, wxALIGN_CENTER, 0);
  top->Add(10, 10, 0, wxALIGN_CENTER, 0);
  top->Add(new wxStaticText(dialog, ids::SecLabel, kCredits, wxDefaultPosition, wxDefaultSize,
                            wxALIGN_CENTRE, "staticText"),
           0, wxALIGN_CENTER | wxALL, 5);
  // Labelled "Close" but carrying wxID_OK, so that wxDialog ends the modal loop without a handler.
  // With no cancel button in the box, Escape falls back to this one.
  top->Add(PictureButton(dialog, wxID_OK, 0, "Close"), 0, wxALIGN_CENTER | wxALL, 5);

  Install(dialog, top, fit, setSizer);
  return top;
}

// The controls work on copies: they are filled from the present settings, and only OK writes them
// back, so Cancel or closing the dialog leaves every setting as it was.
void MyFrame::OnSettings(wxCommandEvent&) {
  auto* dialog = new wxDialog(this, wxID_ANY, "Options", wxDefaultPosition, wxDefaultSize,
                              wxDEFAULT_DIALOG_STYLE, "dialog");
  SettingsLayout(dialog, true, true);
  accessible::NameFromTips(dialog);
  auto* midi = static_cast<wxCheckBox*>(dialog->FindWindow(ids::SettingMidiAsStream));
  auto* cd = static_cast<wxCheckBox*>(dialog->FindWindow(ids::SettingAllowCd));
  auto* clear = static_cast<wxCheckBox*>(dialog->FindWindow(ids::SettingClearRecent));
  midi->SetValue(m_midiAsStream);
  cd->SetValue(m_allowCd);
  auto* match = static_cast<wxCheckBox*>(dialog->FindWindow(ids::SettingMatchLevels));
  auto* target = static_cast<wxSpinCtrl*>(dialog->FindWindow(ids::SettingTargetLevel));
  auto* mixPoint = static_cast<wxChoice*>(dialog->FindWindow(ids::SettingMixPoint));
  // A reference to the live settings, not a copy: the assignments after OK take effect in the
  // loudness service directly, and nothing may be written through it before then.
  analysis::LevelSettings& levels = m_loudness->settings;
  match->SetValue(levels.matchLevels);
  // The spin control holds whole numbers, so a fraction would be cut toward zero: -17.5 would show
  // as -17.
  target->SetValue(static_cast<int>(levels.targetLufs));
  mixPoint->SetSelection(static_cast<int>(levels.mixPoint));
  // The devices by name, "default" first; a chosen one that is away now stays listed.
  auto* output = static_cast<wxChoice*>(dialog->FindWindow("outputDevice"));
  auto* silenceLimit = static_cast<wxSpinCtrl*>(dialog->FindWindow("silenceLimit"));
  // Milliseconds to whole seconds: a limit of 5000 shows as 5.
  silenceLimit->SetValue(Decks().SilenceLimit() / 1000);
  std::vector<std::string> devices = zarbel::audio::OutputDevices();
  const std::string chosen = zarbel::audio::ChosenOutputDevice();
  if (std::find(devices.begin(), devices.end(), chosen) == devices.end()) devices.push_back(chosen);
  for (const std::string& name : devices) output->Append(wxString::FromUTF8(name));
  // The search cannot miss, because the chosen device was added above if it was not there. The
  // names were appended in the vector's order, so the offset is also the index in the control:
  // with "default" and one other device present and a third chosen but away, the third is appended
  // at 2 and 2 is selected.
  output->SetSelection(
      static_cast<int>(std::find(devices.begin(), devices.end(), chosen) - devices.begin()));

  if (m_onAir) ShowRecordingOptions(dialog, m_onAir->Settings());
  if (m_onAir) ShowStreamOptions(dialog, m_onAir->Stream());

  // Every other answer skips the whole block and goes straight to Destroy.
  if (dialog->ShowModal() == wxID_OK) {
    if (m_onAir) {
      // Both groups are replaced before SaveSettings is called, so one save covers them. The
      // present values go in as the second argument, as the result overwrites them.
      m_onAir->Settings() = ReadRecordingOptions(dialog, m_onAir->Settings());
      m_onAir->Stream() = ReadStreamOptions(dialog, m_onAir->Stream());
      m_onAir->SaveSettings();
    }
    // Used from the next opening of the output on.
    zarbel::audio::ChooseOutputDevice(output->GetStringSelection().ToStdString(wxConvUTF8));
    // Has to come before the assignment below: once m_midiAsStream holds the new value the two
    // could not differ, and the warning would not appear.
    if (midi->GetValue() != m_midiAsStream) {
      wxMessageDialog(this, "Your selection will have NO effect on currently loaded midi files!",
                      "Warning MIDI!", wxOK)
          .ShowModal();
    }
    m_midiAsStream = midi->GetValue();

    m_allowCd = cd->GetValue();
    // Shown at each OK with the box ticked, not just when it was ticked this time, unlike the MIDI
    // warning above, which needs a change.
    if (m_allowCd) {
      wxMessageDialog(this,
                      "CD audio files can only be PLAYed in this version of Zarbel!\n"
                      "Means: No fade, no mix, no auto stop, no control panel... (incomplete "
                      "substream haindling, you know...)!\n"
                      "Be excited what will happened in future...",
                      "Warning CD audio!", wxOK)
          .ShowModal();
    }

    // An action rather than a setting: the box is not filled from any state, so it starts unticked
    // each time the dialog opens, and the menus are cleared only on OK.
    if (clear->GetValue()) {
      ClearRecentMenus();
    }
    // Tracks already playing keep their level; the next ones get the new settings.
    levels.matchLevels = match->GetValue();
    levels.targetLufs = target->GetValue();
    // GetSelection gives -1 when no line is selected; the stored hand-over point then stays,
    // instead of -1 being cast to a MixPoint.
    if (mixPoint->GetSelection() >= 0)
      levels.mixPoint = static_cast<analysis::MixPoint>(mixPoint->GetSelection());
    // Called after all three fields are written, so that what it sets off sees the new values
    // together.
    LevelSettingsChanged();
    // The control gives seconds and the decks count in milliseconds, so the value goes through
    // SilenceLimitFromStore and not straight to the decks.
    Decks().SetSilenceLimit(SilenceLimitFromStore(silenceLimit->GetValue()));
  }
  // Reached on every path. The dialog was made with new and has to be destroyed by hand, and the
  // control pointers above are not to be used after this.
  dialog->Destroy();
}

// Empties the "load" and "append" submenus and the list behind them. Entry i of m_recent has the
// identifier first + i in each submenu, where `first` differs between the two: three recent
// playlists mean the offsets 0, 1 and 2 in both.
void MyFrame::ClearRecentMenus() {
  wxMenuBar* bar = GetMenuBar();
  for (int menuId : {int(ids::RecentLoadMenu), int(ids::RecentAppendMenu)}) {
    wxMenuItem* entry = bar->FindItem(menuId);
    // A menu that is not in the bar, or has no submenu, is passed over; the other one is still
    // cleared.
    if (!entry || !entry->GetSubMenu()) continue;
    const int first = menuId == ids::RecentLoadMenu ? ids::RecentLoadFirst : ids::RecentAppendFirst;
    wxMenu* submenu = entry->GetSubMenu();
    for (size_t i = 0; i < m_recent.size(); ++i) {
      // Looked up first, because wxMenu::Destroy expects an item that is in the menu, and a
      // submenu may hold fewer items than m_recent has entries.
      if (submenu->FindItem(first + static_cast<int>(i)))
        submenu->Destroy(first + static_cast<int>(i));
    }
    // With its items gone the submenu has nothing to offer, so its entry is greyed out.
    bar->Enable(menuId, false);
  }
  // Cleared last, after both menus: its size tells the loop above how many identifiers to visit,
  // and clearing it sooner would leave items behind.
  m_recent.clear();
}

// The answer of ShowModal is not looked at, since the box changes nothing; the dialog is destroyed
// however it was closed.
void MyFrame::OnAbout(wxCommandEvent&) {
  auto* dialog = new wxDialog(this, wxID_ANY, "About Zarbel", wxDefaultPosition, wxDefaultSize,
                              wxDEFAULT_DIALOG_STYLE, "dialog");
  AboutLayout(dialog, true, true);
  accessible::NameFromTips(dialog);
  dialog->ShowModal();
  dialog->Destroy();
}
