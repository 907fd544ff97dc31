// Wall and CPU time of a piece of work in this process, and the medians of
// several runs. On a shared machine the process's CPU time is the steadier
// figure; both are reported.
#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

#include <time.h>

namespace bench_timing {

using Clock = std::chrono::steady_clock;

inline double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

inline double cpuMs() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

struct Timing {
  double wall = 0;
  double cpu = 0;
};

template <typename Work> Timing timed(Work &&work) {
  const auto start = Clock::now();
  const double cpuStart = cpuMs();
  work();
  const double cpu = cpuMs() - cpuStart;
  return {msSince(start), cpu};
}

// Medians of the wall and the CPU times, taken separately.
inline Timing median(const std::vector<Timing> &runs) {
  std::vector<double> walls, cpus;
  for (const Timing &run : runs) {
    walls.push_back(run.wall);
    cpus.push_back(run.cpu);
  }
  std::sort(walls.begin(), walls.end());
  std::sort(cpus.begin(), cpus.end());
  return {walls[walls.size() / 2], cpus[cpus.size() / 2]};
}

} // namespace bench_timing
