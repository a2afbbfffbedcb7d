// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps long work on the GUI thread visible and the decks alive: a busy cursor at once;
// between steps, every few tens of milliseconds, the due timer ticks run (the decks'
// read-outs and fades), nothing else, so the work sees no other change; and once the work
// has taken longer than about a second, an application-modal progress dialog that
// also keeps the windows painted. The dialog hides itself when the work ends.
#pragma once
#include <wx/progdlg.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class LongWork {
 public:
  LongWork(wxWindow* parent, size_t total);
  ~LongWork();
  LongWork(const LongWork&) = delete;
  LongWork& operator=(const LongWork&) = delete;

  // `count` more items are done; the work's data must be consistent here.
  void Step(size_t count = 1);

 private:
  wxWindow* parent_;
  size_t total_;
  size_t done_ = 0;
  long lastUpdate_ = 0;
  long lastTurn_ = 0;
  wxBusyCursor busy_;
  wxStopWatch watch_;
  std::unique_ptr<wxProgressDialog> dialog_;
};

// Hands `items` to `add` a slice at a time, in order, with a step of `work` after each.
void InSlices(const std::vector<std::string>& items, LongWork& work,
              const std::function<void(const std::vector<std::string>&)>& add);

// Runs the timer ticks that are due, and nothing else (no input, no other events), so
// that work in progress on the GUI thread sees no change it did not make.
void LetTimersRun();
