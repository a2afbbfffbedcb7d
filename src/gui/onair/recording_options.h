// SPDX-License-Identifier: GPL-3.0-or-later
// What Options says about recording the mix, kept in the configuration: the folder, the
// format and the bitrate of the lossy formats.
#pragma once
#include <string>

#include "rules/onair/recording_rules.h"

class wxConfigBase;
class wxSizer;
class wxWindow;

struct RecordingSettings {
  std::string folder;  // empty: the default (DefaultRecordingFolder)
  onair::Format format = onair::Format::kFlac;
  int bitrateKbps = 192;

  static RecordingSettings Load(wxConfigBase* config);
  void Save(wxConfigBase* config) const;
  // The folder in use: the chosen one, else Zarbel in the music folder.
  std::string Folder() const;
};

// The Options dialog's box of these settings (its controls named "recordFolder",
// "recordFormat" and "recordBitrate"), to be added to its layout.
wxSizer* RecordingOptionsBox(wxWindow* dialog);
void ShowRecordingOptions(wxWindow* dialog, const RecordingSettings& settings);
RecordingSettings ReadRecordingOptions(wxWindow* dialog, RecordingSettings settings);
