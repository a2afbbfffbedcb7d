// SPDX-License-Identifier: GPL-3.0-or-later
// Opens playlist entries in the background: a new entry is only noted here, its file
// is probed on a worker of a small pool, and the GUI thread opens it from the result
// when the probe ends. An entry is known by its sound source, which stays the same
// when rows are moved, so a result never lands on another row. GUI thread only.
#pragma once
#include <wx/event.h>

#include <cstddef>
#include <functional>
#include <unordered_map>
#include <vector>

#include "audio/probe_pool.h"

class MySoundSource;

class EntryProbes {
 public:
  // Gets the sources that have just been opened, on the GUI thread.
  using Opened = std::function<void(const std::vector<MySoundSource*>&)>;
  // Two workers: probes mostly wait on the disk, and the machine's other core stays free
  // for the decoders. The prober defaults to zarbel::audio::ProbeEntry.
  explicit EntryProbes(Opened opened, ProbePool::Prober prober = {}, int threads = 2);
  ~EntryProbes();
  EntryProbes(const EntryProbes&) = delete;
  EntryProbes& operator=(const EntryProbes&) = delete;

  // Queues the probe of a pending source; a source that is not pending is left alone.
  void Open(MySoundSource* source);
  void Open(const std::vector<MySoundSource*>& sources);
  // The source is about to be deleted: its probe's result is no longer wanted.
  void Forget(MySoundSource* source);
  // The source's probe goes before the others that wait.
  void Prefer(MySoundSource* source);
  // Opens the source now: waits for its probe (or runs it here when no worker has begun
  // it). Reports it through `opened` like any other.
  void Settle(MySoundSource* source);
  // Settles every pending one of `sources`, giving `between` a turn every `sliceMs`
  // milliseconds of work (to keep the window alive).
  void SettleAll(const std::vector<MySoundSource*>& sources, long sliceMs,
                 const std::function<void()>& between);
  // Opens the sources whose probes have ended. Spends at most about kSliceMs at a time
  // and asks for another turn when more remain, so the GUI thread never stalls.
  void OpenArrived();
  std::size_t Waiting() const { return tickets_.size(); }
  // While held, probes wait (a Settle still runs its own here); Release lets the workers
  // begin on them.
  void Hold() { pool_.Hold(); }
  void Release() { pool_.Release(); }

 private:
  void Post();
  // Waits for the source's probe and opens it; false when it had none pending.
  bool OpenNow(MySoundSource* source);
  void Report(std::vector<MySoundSource*>& opened);

  Opened opened_;
  wxEvtHandler poster_;  // carries "results are ready" to the GUI thread
  std::unordered_map<MySoundSource*, ProbePool::Ticket> tickets_;
  std::unordered_map<ProbePool::Ticket, MySoundSource*> sources_;
  ProbePool pool_;  // last: its workers end before anything they reach goes
};
