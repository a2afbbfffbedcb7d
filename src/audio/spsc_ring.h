// SPDX-License-Identifier: GPL-3.0-or-later
// A fixed-size single-producer single-consumer ring of trivially copyable items.
// One thread writes, one thread reads; neither ever waits or allocates, so the
// output callback may be either side.
//
// The items live in a page mapping of their own: freeing it gives the memory back to
// the system at once, wherever the heap stands, and parts of it can be given back
// while the ring stays readable (see KeepOnly).
#pragma once
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>
#include <vector>

namespace zarbel::audio {

template <typename T>
class SpscRing {
  static_assert(std::is_trivially_copyable_v<T>, "items are copied as bytes");

 public:
  // Any thread, before the ring is shared. Capacity is rounded up to a power of two.
  explicit SpscRing(std::size_t capacity) {
    std::size_t size = 1;
    while (size < capacity) size <<= 1;
    mask_ = size - 1;
    bytes_ = size * sizeof(T);
    // Zero pages until written: pages are touched only as the ring fills.
    void* at = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (at == MAP_FAILED) throw std::bad_alloc();
    items_ = static_cast<T*>(at);
    base_ = at;
    mapped_.store(true, std::memory_order_release);
  }
  ~SpscRing() { FreeStorage(); }
  SpscRing(const SpscRing&) = delete;
  SpscRing& operator=(const SpscRing&) = delete;

  std::size_t Capacity() const { return mask_ + 1; }
  // Gives the items' memory back once neither side will touch the ring again; the
  // counters and the capacity stay readable.
  void FreeStorage() {
    if (!items_) return;
    mapped_.store(false, std::memory_order_release);
    munmap(items_, bytes_);
    items_ = nullptr;
  }
  // Writer side, once it will write no more: gives back the memory of every item but
  // the `keep` that follow the reader's position, which the reader still finds as
  // they were. Further on it reads zero bytes. The reader may go on meanwhile: it
  // only moves into the kept items.
  void KeepOnly(std::size_t keep) {
    if (!items_) return;
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t pages = (bytes_ + page - 1) / page;
    std::vector<bool> kept(pages, false);
    const std::size_t tail = tail_.load(std::memory_order_acquire);
    keep = std::min(keep, Capacity());
    // The kept items, in at most two pieces (before and after the wrap).
    const std::size_t start = tail & mask_;
    const std::size_t first = std::min(keep, Capacity() - start);
    const auto mark = [&](std::size_t from, std::size_t count) {
      if (count == 0) return;
      const std::size_t lastByte = (from + count) * sizeof(T) - 1;
      for (std::size_t p = from * sizeof(T) / page; p <= lastByte / page; ++p) kept[p] = true;
    };
    mark(start, first);
    mark(0, keep - first);
    auto* base = reinterpret_cast<char*>(items_);
    for (std::size_t p = 0; p < pages;) {
      if (kept[p]) {
        ++p;
        continue;
      }
      std::size_t end = p;
      while (end < pages && !kept[end]) ++end;
      madvise(base + p * page, std::min(end * page, bytes_) - p * page, MADV_DONTNEED);
      p = end;
    }
  }
  // Any thread but the output callback: the bytes of the items' memory the system
  // holds now.
  // The storage may be freed meanwhile on the writer's side: the mapping is then asked
  // about after it went, which the system answers with an error (no memory is touched).
  std::size_t ResidentBytes() const {
    if (!mapped_.load(std::memory_order_acquire)) return 0;
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> in((bytes_ + page - 1) / page);
    if (mincore(base_, bytes_, in.data()) != 0) return 0;
    return page * static_cast<std::size_t>(std::count_if(
                      in.begin(), in.end(), [](unsigned char flags) { return flags & 1; }));
  }
  // Either side: a lower bound for the reader, an upper bound for the writer.
  std::size_t Available() const {
    return head_.load(std::memory_order_acquire) - tail_.load(std::memory_order_acquire);
  }
  std::size_t Free() const { return Capacity() - Available(); }

  // Writer side. Copies as many of `count` items as fit; returns how many.
  std::size_t Write(const T* from, std::size_t count) {
    const std::size_t head = head_.load(std::memory_order_relaxed);
    const std::size_t tail = tail_.load(std::memory_order_acquire);
    count = std::min(count, Capacity() - (head - tail));
    CopyIn(head, from, count);
    head_.store(head + count, std::memory_order_release);
    return count;
  }

  // Writer side: the free items that follow the write position without wrapping,
  // to be written in place and then published with Commit.
  T* WriteSpan(std::size_t* count) {
    const std::size_t head = head_.load(std::memory_order_relaxed);
    const std::size_t tail = tail_.load(std::memory_order_acquire);
    const std::size_t start = head & mask_;
    *count = std::min(Capacity() - (head - tail), Capacity() - start);
    return &items_[start];
  }
  void Commit(std::size_t count) {
    head_.store(head_.load(std::memory_order_relaxed) + count, std::memory_order_release);
  }

  // Reader side: the readable items up to the wrap point, left in place; Consume
  // releases them once used.
  const T* ReadSpan(std::size_t* count) const {
    const std::size_t tail = tail_.load(std::memory_order_relaxed);
    const std::size_t head = head_.load(std::memory_order_acquire);
    const std::size_t start = tail & mask_;
    *count = std::min(head - tail, Capacity() - start);
    return &items_[start];
  }
  void Consume(std::size_t count) {
    tail_.store(tail_.load(std::memory_order_relaxed) + count, std::memory_order_release);
  }

  // Reader side: the item `offset` places after the next one to read, left in place;
  // false when it has not been written yet.
  bool Peek(std::size_t offset, T* item) const {
    const std::size_t tail = tail_.load(std::memory_order_relaxed);
    const std::size_t head = head_.load(std::memory_order_acquire);
    if (offset >= head - tail) return false;
    *item = items_[(tail + offset) & mask_];
    return true;
  }

  // Reader side: copies up to `count` items out; returns how many.
  std::size_t Read(T* to, std::size_t count) {
    const std::size_t tail = tail_.load(std::memory_order_relaxed);
    const std::size_t head = head_.load(std::memory_order_acquire);
    count = std::min(count, head - tail);
    CopyOut(tail, to, count);
    tail_.store(tail + count, std::memory_order_release);
    return count;
  }

 private:
  void CopyIn(std::size_t at, const T* from, std::size_t count) {
    if (count == 0) return;  // `from` may then be null
    const std::size_t start = at & mask_;
    const std::size_t first = std::min(count, Capacity() - start);
    std::memcpy(&items_[start], from, first * sizeof(T));
    std::memcpy(&items_[0], from + first, (count - first) * sizeof(T));
  }
  void CopyOut(std::size_t at, T* to, std::size_t count) const {
    if (count == 0) return;  // `to` may then be null
    const std::size_t start = at & mask_;
    const std::size_t first = std::min(count, Capacity() - start);
    std::memcpy(to, &items_[start], first * sizeof(T));
    std::memcpy(to + first, &items_[0], (count - first) * sizeof(T));
  }

  T* items_ = nullptr;
  std::size_t bytes_ = 0;
  // For ResidentBytes on a third thread: the mapping's address and whether it is still
  // there, apart from items_, which only the two sides read.
  void* base_ = nullptr;
  std::atomic<bool> mapped_{false};
  std::size_t mask_ = 0;
  // Monotonic counters; the difference is the fill. Each on its own cache line.
  alignas(64) std::atomic<std::size_t> head_{0};  // written by the writer
  alignas(64) std::atomic<std::size_t> tail_{0};  // written by the reader
};

}  // namespace zarbel::audio
