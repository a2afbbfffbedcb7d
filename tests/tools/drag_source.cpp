// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in for a file manager in tests: a small window at the position given that,
// when the left button goes down on it, starts dragging the files named on the command
// line as a file list, then exits.
// Usage: drag_source X Y FILE...
#include <wx/dnd.h>
#include <wx/wx.h>

namespace {

class SourceFrame : public wxFrame {
 public:
  SourceFrame(const wxPoint& position, wxArrayString files)
      : wxFrame(nullptr, wxID_ANY, "drag source", position, wxSize(160, 120)),
        files_(std::move(files)) {
    auto* panel = new wxPanel(this);
    panel->SetBackgroundColour(*wxBLUE);
    panel->Bind(wxEVT_LEFT_DOWN, &SourceFrame::OnDown, this);
  }

 private:
  void OnDown(wxMouseEvent&) {
    wxFileDataObject data;
    for (const wxString& file : files_) data.AddFile(file);
    wxDropSource source(data, this);
    const wxDragResult result = source.DoDragDrop(wxDrag_CopyOnly);
    wxPrintf("drag result %d\n", static_cast<int>(result));
    Close(true);
  }

  wxArrayString files_;
};

class SourceApp : public wxApp {
 public:
  bool OnInit() override {
    if (argc < 4) return false;
    long x = 0, y = 0;
    argv[1].ToLong(&x);
    argv[2].ToLong(&y);
    wxArrayString files;
    for (int i = 3; i < argc; ++i) files.Add(argv[i]);
    (new SourceFrame(wxPoint(x, y), files))->Show();
    return true;
  }
};

}  // namespace

wxIMPLEMENT_APP(SourceApp);
