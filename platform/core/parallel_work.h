#pragma once
// Work on many independent items split over the processor's threads: for a folder of thousands of
// files, whose time goes into the system's answers, which come in parallel.
#include <cstddef>
#include <functional>

// Calls work(begin, end) on ranges that together cover [0, count) once, each on its own thread,
// as many as there are processors (at most 8) but none with fewer than minPerThread items; this
// thread does the first range. Without a thread to be had, this thread does the rest itself.
// Returns when all are done.
void SplitOverThreads(std::size_t count, std::size_t minPerThread,
                      const std::function<void(std::size_t begin, std::size_t end)>& work);
