// The processor time of the calling thread: a machine busy with other work
// takes the processor away between a benchmark's calls, which no engine
// should be charged with.
#ifndef BENCH_GOSSAMINE_THREAD_SECONDS_H
#define BENCH_GOSSAMINE_THREAD_SECONDS_H

#include <time.h>

inline double ThreadSeconds() {
  timespec now;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

#endif
