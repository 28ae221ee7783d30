/*
 * Splits a count of independent items into ranges and runs them on helper threads plus the calling
 * thread, waiting for all before it returns.
 */
#include "platform/core/parallel_work.h"

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

void SplitOverThreads(std::size_t count, std::size_t minPerThread,
                      const std::function<void(std::size_t begin, std::size_t end)>& work) {
  constexpr std::size_t MostThreads = 8;
  // With 2500 items, at least 1000 per thread and 16 processors, min(16, 2) gives 2 threads and
  // slices of 1250.
  const std::size_t threads = std::clamp<std::size_t>(
      std::min<std::size_t>(std::thread::hardware_concurrency(), count / std::max<std::size_t>(minPerThread, 1)), 1,
      MostThreads);
  const std::size_t slice = (count + threads - 1) / threads;
  std::vector<std::thread> helpers;
  std::size_t begin = slice;  // the first slice is this thread's own
  for (; begin < count; begin += slice) {
    try {
      helpers.emplace_back(work, begin, std::min(begin + slice, count));
    } catch (const std::system_error&) {
      break;
    }
  }
  work(0, std::min(slice, count));
  if (begin < count) work(begin, count);
  for (std::thread& helper : helpers) helper.join();
}
