// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/playlist/entry_probes.h"

#include <chrono>
#include <utility>

#include "audio/sound_source.h"

namespace {
// Work done on the GUI thread in one turn, at most: well inside a fading deck's 100 ms ticks.
constexpr long kSliceMs = 20;
// Results taken from the pool at once between two looks at the clock.
constexpr std::size_t kBatch = 32;

// Measured on the steady clock, so a change of the system time does not stretch or cut a slice.
long MsSince(std::chrono::steady_clock::time_point start) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::steady_clock::now() - start)
                               .count());
}
}  // namespace

// Without a `prober` the jobs go to ProbeEntry. The pool's last argument tells of results through
// Post.
EntryProbes::EntryProbes(Opened opened, ProbePool::Prober prober, int threads)
    : opened_(std::move(opened)),
      pool_(
          threads,
          prober ? std::move(prober)
                 : [](const ProbeJob&
                          job) { return zarbel::audio::ProbeEntry(job.path, job.midiAsStream); },
          [this] { Post(); }) {}

EntryProbes::~EntryProbes() = default;

// CallAfter queues the call for the event loop, so the sources are opened there and not inside the
// pool's callback.
void EntryProbes::Post() {
  poster_.CallAfter([this] { OpenArrived(); });
}

void EntryProbes::Open(MySoundSource* source) { Open(std::vector<MySoundSource*>{source}); }

// Leaves out null sources, those no longer pending and those still waiting from an earlier call.
void EntryProbes::Open(const std::vector<MySoundSource*>& sources) {
  std::vector<MySoundSource*> queued;
  std::vector<ProbeJob> jobs;
  for (MySoundSource* source : sources) {
    if (!source || !source->Pending() || tickets_.count(source)) continue;
    queued.push_back(source);
    jobs.push_back({source->GetPath(), source->MidiAsStream()});
  }
  // Tickets are matched to sources by position, so `queued` and `jobs` must grow together. The two
  // maps mirror each other, by source and by ticket: what enters or leaves one must do so in the
  // other.
  const std::vector<ProbePool::Ticket> tickets = pool_.Submit(std::move(jobs));
  for (size_t i = 0; i < queued.size(); ++i) {
    tickets_.emplace(queued[i], tickets[i]);
    sources_.emplace(tickets[i], queued[i]);
  }
}

// A result that still arrives after this finds no source for its ticket and is dropped in
// OpenArrived, so the source is not touched again from here.
void EntryProbes::Forget(MySoundSource* source) {
  const auto found = tickets_.find(source);
  if (found == tickets_.end()) return;
  pool_.Cancel(found->second);
  sources_.erase(found->second);
  tickets_.erase(found);
}

void EntryProbes::Prefer(MySoundSource* source) {
  const auto found = tickets_.find(source);
  if (found != tickets_.end()) pool_.Prefer(found->second);
}

// Takes the source out of both maps first, so that OpenArrived will not open it a second time.
// False when it was not waiting.
bool EntryProbes::OpenNow(MySoundSource* source) {
  const auto found = tickets_.find(source);
  if (found == tickets_.end()) return false;
  const ProbePool::Ticket ticket = found->second;
  tickets_.erase(found);
  sources_.erase(ticket);
  // Nothing comes back only for a ticket taken already; the source then opens as unopened.
  source->OpenFrom(pool_.Take(ticket).value_or(zarbel::audio::EntryProbe{}));
  return true;
}

void EntryProbes::Settle(MySoundSource* source) {
  std::vector<MySoundSource*> opened;
  if (OpenNow(source)) opened.push_back(source);
  Report(opened);
}

// The time is looked at after each opened source, so a slice opens at least one; with `sliceMs` 0
// each is reported by itself. What was opened is reported before `between` runs, and the clock
// starts again after it, so its own time does not count.
void EntryProbes::SettleAll(const std::vector<MySoundSource*>& sources, long sliceMs,
                            const std::function<void()>& between) {
  auto start = std::chrono::steady_clock::now();
  std::vector<MySoundSource*> opened;
  for (MySoundSource* source : sources) {
    if (!OpenNow(source)) continue;
    opened.push_back(source);
    if (MsSince(start) >= sliceMs) {
      Report(opened);
      if (between) between();
      start = std::chrono::steady_clock::now();
    }
  }
  Report(opened);
}

void EntryProbes::OpenArrived() {
  const auto start = std::chrono::steady_clock::now();
  std::vector<MySoundSource*> opened;
  bool more = true;
  // The clock is read between batches, not within one: a batch once taken is opened to its end,
  // even past the slice.
  while (more && MsSince(start) < kSliceMs) {
    auto ready = pool_.TakeReady(kBatch);
    // A full batch means there may be more. With 70 ready, the batches are 32, 32 and 6, and the
    // last ends the loop.
    more = ready.size() == kBatch;
    for (auto& [ticket, result] : ready) {
      const auto found = sources_.find(ticket);
      if (found == sources_.end()) continue;  // forgotten or settled meanwhile
      MySoundSource* source = found->second;
      sources_.erase(found);
      tickets_.erase(source);
      source->OpenFrom(result);
      opened.push_back(source);
    }
  }
  Report(opened);
  // Still true only when the time ran out after a full batch; the rest waits for another turn of
  // the event loop, which lets other events in between.
  if (more) Post();
}

// Empties the caller's list, so that SettleAll can go on filling it without reporting a source
// twice. An empty list is not reported.
void EntryProbes::Report(std::vector<MySoundSource*>& opened) {
  if (!opened.empty() && opened_) opened_(opened);
  opened.clear();
}
