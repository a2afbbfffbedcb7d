#pragma once
#include <wx/app.h>
#include <wx/timer.h>

class MyApp : public wxApp {
 public:
  bool OnInit() override;
  ~MyApp() override;
  // The command line as the process received it (bytes, not converted).
  static void SetRawArgs(int argc, char** argv);

 private:
  wxTimer m_loadDecoders;  // once, a moment after the window is up
};
wxDECLARE_APP(MyApp);
