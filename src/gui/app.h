#pragma once
#include <wx/app.h>
#include <wx/timer.h>

#include "rules/onair/on_air_arguments.h"

class MyApp : public wxApp {
 public:
  bool OnInit() override;
  ~MyApp() override;
  // The command line as the process received it (bytes, not converted).
  static void SetRawArgs(int argc, char** argv);
  // What the command line asked of the recording (taken out of it before).
  static void SetOnAirArgs(const onair::OnAirArguments& arguments);

 private:
  wxTimer m_loadDecoders;  // once, a moment after the window is up
};
wxDECLARE_APP(MyApp);
