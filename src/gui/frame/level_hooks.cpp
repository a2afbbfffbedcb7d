// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's calls into the loudness measurements: entries queued as they are
// added, row tooltips, and the automatic crossfade's end of a track.
#include "audio/sound_source.h"
#include "gui/frame/frame.h"
#include "gui/loudness/loudness_service.h"
#include "gui/loudness/row_tips.h"
#include "gui/playlist/playlist.h"
#include "gui/playlist/unplayable_look.h"
#include "gui/widgets/ids.h"

void MyFrame::MeasureEntry(MySoundSource* source) {
  if (source && m_loudness) m_loudness->Request(source->GetPath());
}

void MyFrame::MeasureFirst(const std::string& path) const {
  if (m_loudness) m_loudness->RequestFirst(path);
}

void MyFrame::InstallRowTips() {
  for (int deck : {kLeft, kRight}) {
    RowTips::Install(ListView(deck), [this, deck](long row) { return RowTip(deck, row); });
  }
}

wxString MyFrame::RowTip(int deck, long row) const {
  MyPlayList* list = Playlist(deck);
  if (!list || !m_loudness || row < 0 || row >= list->Count()) return wxString();
  const MySoundSource* entry = list->GetSource(static_cast<int>(row));
  const wxString tip = wxString::FromUTF8(m_loudness->TipFor(entry->GetPath()));
  if (!entry->unplayable) return tip;
  return wxString(kUnplayableTip) + (tip.empty() ? wxString() : "\n" + tip);
}

void MyFrame::LevelSettingsChanged() {
  m_mix->SetLevels(m_loudness->settings);
  m_mix->ShowRunOut();
}
