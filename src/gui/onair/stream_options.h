// SPDX-License-Identifier: GPL-3.0-or-later
// What Options says about the broadcast, kept in the session store: the server, its
// mount and user, the format, bitrate, the stream's name and genre. Never the password.
#pragma once
#include <string>

#include "onair/broadcaster.h"

class wxConfigBase;
class wxSizer;
class wxWindow;

struct StreamSettings {
  onair::StreamTarget target;  // its password stays empty here

  static StreamSettings Load(wxConfigBase* config);
  void Save(wxConfigBase* config) const;
};

// The Options dialog's box of these settings, to be added to its layout.
wxSizer* StreamOptionsBox(wxWindow* dialog);
void ShowStreamOptions(wxWindow* dialog, const StreamSettings& settings);
StreamSettings ReadStreamOptions(wxWindow* dialog, StreamSettings settings);
