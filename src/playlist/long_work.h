// Keeps long work on the GUI thread visible: a busy cursor at once and, once the work
// has taken longer than about a second, an application-modal progress dialog that
// also keeps the windows painted. The dialog hides itself when the work ends.
#pragma once
#include <wx/progdlg.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include <memory>

class LongWork {
 public:
  LongWork(wxWindow* parent, size_t total);
  ~LongWork();
  LongWork(const LongWork&) = delete;
  LongWork& operator=(const LongWork&) = delete;

  // One more item is done.
  void Step();

 private:
  wxWindow* parent_;
  size_t total_;
  size_t done_ = 0;
  long lastUpdate_ = 0;
  wxBusyCursor busy_;
  wxStopWatch watch_;
  std::unique_ptr<wxProgressDialog> dialog_;
};
