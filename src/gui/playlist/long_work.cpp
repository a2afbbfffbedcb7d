// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/playlist/long_work.h"

#include <wx/evtloop.h>

#include <algorithm>

namespace {
// Below this the busy cursor says enough; past it the user wants to see progress.
constexpr long kShowAfterMs = 1000;
// Updating the dialog also paints the windows; a few times a second is smooth enough
// and costs little next to the work.
constexpr long kUpdateEveryMs = 100;
// The deck timers tick every 100 ms while a fade runs; a tick held back no longer than
// this stays well inside the 150 ms a fade can be late without being heard.
constexpr long kTimersEveryMs = 40;
// Items handed on at once: a few milliseconds of rows.
constexpr size_t kSlice = 256;

wxString Message(size_t done, size_t total) {
  return wxString::Format("Adding files: %zu of %zu", done, total);
}
}  // namespace

void LetTimersRun() {
  wxEventLoopBase* loop = wxEventLoopBase::GetActive();
  if (loop && !loop->IsYielding()) loop->YieldFor(wxEVT_CATEGORY_TIMER);
}

LongWork::LongWork(wxWindow* parent, size_t total) : parent_(parent), total_(total) {}

LongWork::~LongWork() = default;

void LongWork::Step(size_t count) {
  done_ += count;
  if (done_ >= total_) return;  // the dialog goes with the object
  const long now = watch_.Time();
  if (now - lastTurn_ >= kTimersEveryMs) {
    LetTimersRun();
    lastTurn_ = watch_.Time();
  }
  if (!dialog_) {
    if (now < kShowAfterMs) return;
    dialog_ = std::make_unique<wxProgressDialog>(
        "Zarbel", Message(done_, total_), static_cast<int>(total_), parent_,
        wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_ELAPSED_TIME | wxPD_REMAINING_TIME);
    lastUpdate_ = now;
    return;
  }
  if (now - lastUpdate_ < kUpdateEveryMs) return;
  lastUpdate_ = now;
  dialog_->Update(static_cast<int>(done_), Message(done_, total_));
}

void InSlices(const std::vector<std::string>& items, LongWork& work,
              const std::function<void(const std::vector<std::string>&)>& add) {
  for (size_t from = 0; from < items.size(); from += kSlice) {
    const size_t to = std::min(items.size(), from + kSlice);
    add(std::vector<std::string>(items.begin() + static_cast<std::ptrdiff_t>(from),
                                 items.begin() + static_cast<std::ptrdiff_t>(to)));
    work.Step(to - from);
  }
}
