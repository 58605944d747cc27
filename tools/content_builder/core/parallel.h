// A small parallel-for over indices for the builder's heavy loops (field sampling, parts).
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace anatome::content {

// At most this many worker threads per loop (the build machine is shared).
inline unsigned builderThreads() {
  return std::clamp(std::thread::hardware_concurrency(), 1u, 6u);
}

// True on a parallelFor worker: nested loops then run serially instead of multiplying threads.
inline thread_local bool insideParallelFor = false;

// Calls body(i) for every i in [0, count) on up to builderThreads() threads. Each index is
// handled once; results must be written to per-index slots so the outcome is independent
// of the schedule. The first exception a call throws is rethrown after all workers end.
template <class Body>
void parallelFor(size_t count, Body&& body) {
  const size_t threads = insideParallelFor ? 1 : std::min<size_t>(builderThreads(), count);
  if (threads <= 1) {
    for (size_t i = 0; i < count; ++i) body(i);
    return;
  }
  std::atomic<size_t> next{0};
  std::exception_ptr failure;
  std::mutex failureLock;
  std::vector<std::thread> workers;
  for (size_t t = 0; t < threads; ++t)
    workers.emplace_back([&] {
      insideParallelFor = true;
      for (size_t i = next++; i < count; i = next++) {
        try {
          body(i);
        } catch (...) {
          std::lock_guard lock(failureLock);
          if (!failure) failure = std::current_exception();
        }
      }
    });
  for (auto& w : workers) w.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace anatome::content
