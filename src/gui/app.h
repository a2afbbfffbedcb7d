// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <wx/app.h>
#include <wx/timer.h>

#include "rules/cli/option_table.h"

class MyApp : public wxApp {
 public:
  bool OnInit() override;
  ~MyApp() override;
  // The command line as main() parsed it: its operands are what the player is to take
  // (bytes, not converted), already made independent of the working folder.
  static void SetCommandLine(const std::string& program, zarbel::cli::ParsedCommandLine parsed);

 private:
  wxTimer m_loadDecoders;  // once, a moment after the window is up
};
wxDECLARE_APP(MyApp);
