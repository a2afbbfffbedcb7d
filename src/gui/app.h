#pragma once
#include <wx/app.h>

class MyApp : public wxApp {
 public:
  bool OnInit() override;
  ~MyApp() override;
  // The command line as the process received it (bytes, not converted).
  static void SetRawArgs(int argc, char** argv);
};
wxDECLARE_APP(MyApp);
