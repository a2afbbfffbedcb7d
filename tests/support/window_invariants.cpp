// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/window_invariants.h"

#include <wx/bmpbuttn.h>
#include <wx/listctrl.h>
#include <wx/timer.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "audio/sound_source.h"
#include "gui/frame/frame.h"
#include "gui/playlist/path_text.h"
#include "gui/playlist/playlist.h"
#include "gui/widgets/ids.h"
#include "gui/widgets/pictures.h"
#include "rules/playlist/m3u.h"
#include "rules/session/session_rules.h"
#include "support/same_pixels.h"

namespace testsupport {
namespace {

// The local timer is never started; it only lends its owner and id to the event. ProcessEvent runs
// the frame's handler before returning, so the tick's effects can be examined at once.
void Tick(MyFrame* frame, int deck) {
  wxTimer standIn(frame, deck == kLeft ? ids::LeftTimer : ids::RightTimer);
  wxTimerEvent event(standIn);
  frame->GetEventHandler()->ProcessEvent(event);
}

bool DeckHasDueWork(MyFrame* frame, int deck) {
  const Side side = deck == kLeft ? kLeft : kRight;
  return frame->Decks().At(side).Ticks() && !frame->Decks().At(side).Plays();
}

// GetItem fills in what the mask asks for, so the mask must be set first. Image 1 is the playing
// look; a row that cannot be read counts as lacking it.
bool ActiveLook(wxListCtrl* view, int row) {
  wxListItem item;
  item.SetId(row);
  item.SetMask(wxLIST_MASK_IMAGE);
  return view->GetItem(item) && item.GetImage() == 1;
}

std::string Side(int deck) { return deck == kLeft ? "left" : "right"; }

template <typename... T>
std::string Say(const T&... parts) {
  std::ostringstream text;
  (text << ... << parts);
  return text.str();
}

void CheckRows(MyFrame* frame, int deck, std::vector<std::string>& broken) {
  MyPlayList* list = frame->Playlist(deck);
  wxListCtrl* view = frame->ListView(deck);
  // The loop below uses one row number for both view and list, so unequal counts end the check:
  // with 3 rows for 4 entries, row 3 would not exist in the view.
  if (view->GetItemCount() != list->Count()) {
    broken.push_back(Say(Side(deck), " view has ", view->GetItemCount(), " rows for ",
                         list->Count(), " entries"));
    return;
  }
  int marked = 0;
  for (int row = 0; row < list->Count(); ++row) {
    MySoundSource* source = list->GetSource(row);
    // An entry stores its own position; one moved from row 5 to row 2 but still holding 5 is
    // reported here.
    if (source->listIndex != row)
      broken.push_back(Say(Side(deck), " entry ", row, " has listIndex ", source->listIndex));
    if (view->GetItemText(row) != frame->RowText(source))
      broken.push_back(Say(Side(deck), " row ", row, " shows \"",
                           view->GetItemText(row).utf8_string(), "\" for \"",
                           frame->RowText(source).utf8_string(), "\""));
    // The playing look is on the rows whose tracks play, and only there.
    const bool playing = source->IsPlaying();
    if (ActiveLook(view, row) != playing)
      broken.push_back(
          Say(Side(deck), " row ", row, playing ? " plays without" : " has", " the playing look"));
    if (view->GetItemState(row, wxLIST_STATE_SELECTED)) ++marked;
  }
  if (frame->CountSelected(view) != marked)
    broken.push_back(Say(Side(deck), " selection counted ", frame->CountSelected(view), " for ",
                         marked, " selected rows"));
}

// The pause holds something, the Pause item's mark says whether it does, and each deck
// that plays shows the held picture exactly while the pause lasts.
void CheckPause(MyFrame* frame, std::vector<std::string>& broken) {
  const bool paused = frame->Paused();
  if (paused && !frame->Decks().Leading()) broken.push_back("paused with nothing held");
  if (frame->IsChecked(ids::Pause) != paused)
    broken.push_back(Say("the Pause item is ", paused ? "unmarked" : "marked"));
  for (int deck : {kLeft, kRight}) {
    if (!frame->Decks().At(deck == kLeft ? kLeft : kRight).Plays()) continue;
    auto* button = static_cast<wxBitmapButton*>(frame->Control(ControlsOf(deck).play));
    if (!SamePixels(button->GetBitmapLabel(), TransportPicture(paused ? 3 : 2)))
      broken.push_back(Say(Side(deck), " deck plays", paused ? " held" : "",
                           " without showing it on its Play button"));
  }
}

// The menu items and tools of the modes show what the mix holds.
void CheckModes(MyFrame* frame, std::vector<std::string>& broken) {
  const DeckModes& modes = frame->Decks().Modes();
  const struct {
    int item;
    bool on;
    const char* what;
  } items[] = {{ids::ShowMixer, modes.mixer, "mixer mode"},
               {ids::AutoCrossfade, modes.autoCrossfade, "automatic crossfade"},
               {ids::PlayLoop, modes.loop, "loop"}};
  for (const auto& item : items) {
    if (frame->IsChecked(item.item) != item.on)
      broken.push_back(Say("the menu shows ", item.what, item.on ? " off" : " on", " but it is ",
                           item.on ? "on" : "off"));
  }
}

}  // namespace

// A tick may leave further work on either deck, so rounds repeat until one passes without a tick.
// The limit of 100 ends the loop for a deck that keeps ticking without ever playing.
void SettleDecks(MyFrame* frame) {
  for (int round = 0; round < 100; ++round) {
    bool ticked = false;
    for (int deck : {kLeft, kRight}) {
      if (DeckHasDueWork(frame, deck)) {
        Tick(frame, deck);
        ticked = true;
      }
    }
    if (!ticked) return;
  }
}

std::vector<std::string> BrokenInvariants(MyFrame* frame) {
  std::vector<std::string> broken;
  for (int deck : {kLeft, kRight}) {
    CheckRows(frame, deck, broken);
    // Each tick arms the next: a deck left without one would stand still for good.
    if (frame->Decks().At(deck == kLeft ? kLeft : kRight).Ticks() && !frame->TickArmed(deck)) {
      broken.push_back(Say(Side(deck), " deck ticks with no next tick armed"));
    }
  }
  CheckPause(frame, broken);
  CheckModes(frame, broken);
  const wxString title = PathToDisplay(WindowTitle(frame->PlaylistFile(), frame->Modified()));
  if (frame->GetTitle() != title)
    broken.push_back(Say("title \"", frame->GetTitle().utf8_string(), "\" instead of \"",
                         title.utf8_string(), "\""));
  return broken;
}

std::vector<std::string> SavedFileDifferences(MyFrame* frame, const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> saved[2];
  for (const M3uEntry& entry : ReadM3u(text, path))
    saved[entry.rightDeck ? 1 : 0].push_back(entry.path);
  std::vector<std::string> broken;
  for (int deck : {kLeft, kRight}) {
    MyPlayList* list = frame->Playlist(deck);
    std::vector<std::string> shown;
    for (int i = 0; i < list->Count(); ++i) shown.push_back(list->GetSource(i)->GetPath());
    // Index deck - 1 maps kLeft (1) to slot 0 and kRight (2) to slot 1, as filled above. Order and
    // duplicates count: a, b against b, a differs although both sizes print as 2.
    if (shown != saved[deck - 1])
      broken.push_back(Say(path, " holds ", saved[deck - 1].size(), " ", Side(deck),
                           " entries that differ from the ", shown.size(), " of the playlist"));
  }
  return broken;
}

}  // namespace testsupport
