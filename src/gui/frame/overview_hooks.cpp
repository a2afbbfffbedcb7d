// SPDX-License-Identifier: GPL-3.0-or-later
// The decks' track overviews: the track a deck shows, its measurement when it arrives,
// the position at each tick, and a click that seeks as the position slider does.
#include <wx/slider.h>

#include "audio/sound_source.h"
#include "gui/frame/frame.h"
#include "gui/widgets/waveform_view.h"

namespace {
// A null measurement gives an empty list, so a track can be shown before its points exist;
// OverviewMeasured fills them in later.
std::vector<std::uint8_t> PointsOf(const analysis::Loudness* measured) {
  return measured ? measured->waveform : std::vector<std::uint8_t>{};
}
}  // namespace

void MyFrame::InstallOverviews() {
  for (Deck& deck : m_decks) {
    if (WaveformView* view = deck.widgets().overview) {
      const Side side = deck.side();
      view->onSeek = [this, side](long ms) { SeekFromOverview(side, ms); };
    }
  }
}

void MyFrame::ShowOverview(Side side, MySoundSource* track) {
  WaveformView* view = DeckOf(side).widgets().overview;
  if (!view) return;
  if (!track) {
    view->ShowTrack({}, 0, {});
    return;
  }
  const analysis::Loudness* measured = Measured(track->GetPath());
  // This goes before the marks: ShowOverviewMarks takes the track from the view's own path.
  view->ShowTrack(track->GetPath(), track->GetLength(), PointsOf(measured));
  ShowOverviewMarks(side);
}

void MyFrame::ShowOverviewMarks(Side side) {
  WaveformView* view = DeckOf(side).widgets().overview;
  if (!view || view->Path().empty()) return;
  const analysis::Loudness* measured = Measured(view->Path());
  // -1 stands for no last sound, when the track is unmeasured or silent throughout.
  view->ShowMarks(m_mix->HandOverMarkMs(side),
                  measured && !measured->silent ? measured->LastSoundMs() : -1);
}

void MyFrame::OverviewMeasured(const std::string& path) {
  for (Deck& deck : m_decks) {
    WaveformView* view = deck.widgets().overview;
    // Both decks are checked, as they may show the same path; a result for a track no longer shown
    // is dropped.
    if (!view || view->Path() != path) continue;
    view->ShowPoints(PointsOf(Measured(path)));
    ShowOverviewMarks(deck.side());
  }
}

void MyFrame::ShowOverviewPosition(Side side, long remainingMs) {
  WaveformView* view = DeckOf(side).widgets().overview;
  MySoundSource* track = m_mix->At(side).Voice();
  if (!view || !track) return;
  // Remaining time becomes elapsed: 200000 ms long with 50000 left gives 150000. A remainder above
  // the length gives 0.
  view->ShowPosition(std::max(0L, track->GetLength() - remainingMs));
  ShowOverviewMarks(side);
}

void MyFrame::SeekFromOverview(Side side, long ms) {
  wxSlider* slider = DeckOf(side).widgets().position;
  if (!slider || !slider->IsEnabled()) return;
  // The slider holds whole seconds, so a click at 7900 ms seeks to 7.
  slider->SetValue(static_cast<int>(ms / 1000));
  // SetValue sends no event of its own, so OnSeek is called directly with one built here.
  wxCommandEvent event(wxEVT_SLIDER, slider->GetId());
  event.SetInt(slider->GetValue());
  OnSeek(event);
}
