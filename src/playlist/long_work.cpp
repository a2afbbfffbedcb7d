#include "playlist/long_work.h"

namespace {
// Below this the busy cursor says enough; past it the user wants to see progress.
constexpr long kShowAfterMs = 1000;
// Updating the dialog also paints the windows; a few times a second is smooth enough
// and costs little next to the work.
constexpr long kUpdateEveryMs = 100;

wxString Message(size_t done, size_t total) {
  return wxString::Format("Adding files: %zu of %zu", done, total);
}
}  // namespace

LongWork::LongWork(wxWindow* parent, size_t total) : parent_(parent), total_(total) {}

LongWork::~LongWork() = default;

void LongWork::Step() {
  ++done_;
  if (done_ >= total_) return;  // the dialog goes with the object
  const long now = watch_.Time();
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
