// A fixed-size single-producer single-consumer ring of trivially copyable items.
// One thread writes, one thread reads; neither ever waits or allocates, so the
// output callback may be either side.
#pragma once
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <memory>
#include <type_traits>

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
    items_.reset(new T[size]);  // left uninitialised: pages are touched as the ring fills
  }

  std::size_t Capacity() const { return mask_ + 1; }
  // Gives the items' memory back once neither side will touch the ring again; the
  // counters and the capacity stay readable.
  void FreeStorage() { items_.reset(); }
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
    const std::size_t start = at & mask_;
    const std::size_t first = std::min(count, Capacity() - start);
    std::memcpy(&items_[start], from, first * sizeof(T));
    std::memcpy(&items_[0], from + first, (count - first) * sizeof(T));
  }
  void CopyOut(std::size_t at, T* to, std::size_t count) const {
    const std::size_t start = at & mask_;
    const std::size_t first = std::min(count, Capacity() - start);
    std::memcpy(to, &items_[start], first * sizeof(T));
    std::memcpy(to + first, &items_[0], (count - first) * sizeof(T));
  }

  std::unique_ptr<T[]> items_;
  std::size_t mask_ = 0;
  // Monotonic counters; the difference is the fill. Each on its own cache line.
  alignas(64) std::atomic<std::size_t> head_{0};  // written by the writer
  alignas(64) std::atomic<std::size_t> tail_{0};  // written by the reader
};

}  // namespace zarbel::audio
