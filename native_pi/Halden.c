/*
 * Halden: times a midpoint Riemann sum of 4·sqrt(1 - x²) over [0, 1] (which tends to pi) and
 * prints one report line in the layout of the interpreted benchmark.
 *
 * Usage: Halden [--nmax positive-integer] [--repeat positive-integer]
 *
 * Build switches (compile definitions):
 *   HALDEN_CHECK_TIMER=1   every performance-counter call is tested; a failing one ends the
 *                          program with status 1. Without it the results are not looked at and
 *                          the sum is reached through a pointer in a modifiable global.
 *   HALDEN_NO_MAIN         only the sum and the comparator (for benchmarks and unit tests).
 *   HALDEN_TIMER_FAILS_AT=N  test builds only: the N-th counter call (from 1, frequency and
 *                          count calls alike) of the POSIX counter reports a failure.
 */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

int compare_double(const void* a, const void* b);
double pi_midpoint(long long nmax);

/* qsort comparator, ascending; a NaN compares equal to everything. */
int compare_double(const void* a, const void* b) {
  const double x = *(const double*)a;
  const double y = *(const double*)b;
  return (x > y) - (x < y);
}

/*
 * Midpoint sum of sqrt(1 - x²), x = (k + 0.5)·dx, times 4·dx. The main loop takes blocks of
 * eight samples only to shorten the loop control: the terms are still added one by one in index
 * order, so the result is bit-identical to a plain loop over k = 0 … nmax - 1.
 */
double pi_midpoint(long long nmax) {
  const double dx = 1.0 / (double)nmax;
  double sum = 0.0;
  long long k = 0;
  if (nmax >= 8) {
    for (; k < nmax - 7; k += 8) {
      for (int j = 0; j < 8; ++j) {
        const double x = ((double)(k + j) + 0.5) * dx;
        sum = sum + sqrt(1.0 - x * x);
      }
    }
  }
  for (; k < nmax; ++k) {
    const double x = ((double)k + 0.5) * dx;
    sum = sum + sqrt(1.0 - x * x);
  }
  return (dx * 4.0) * sum;
}

#ifndef HALDEN_NO_MAIN

#include <errno.h>
#include <limits.h>
#include <string.h>

/* ---- Performance counter: the Windows interface, or our shim of the same contract. ---- */
#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
typedef LARGE_INTEGER perf_count;
#else
#include <time.h>

typedef struct {
  long long QuadPart;
} perf_count;

#ifdef HALDEN_TIMER_FAILS_AT
/* Test builds: report a failure at one chosen call to prove the program's reaction to it. */
static int timer_call_fails(void) {
  static long calls = 0;
  return ++calls == HALDEN_TIMER_FAILS_AT;
}
#else
static int timer_call_fails(void) { return 0; }
#endif

/* CLOCK_MONOTONIC in nanoseconds: the frequency is 10^9 counts per second. Non-zero on success;
   on failure the reading is set to 0. */
static int QueryPerformanceFrequency(perf_count* frequency) {
  frequency->QuadPart = 0;
  if (timer_call_fails()) return 0;
  frequency->QuadPart = 1000000000LL;
  return 1;
}

static int QueryPerformanceCounter(perf_count* count) {
  struct timespec now;
  count->QuadPart = 0;
  if (timer_call_fails() || clock_gettime(CLOCK_MONOTONIC, &now) != 0) return 0;
  count->QuadPart = (long long)now.tv_sec * 1000000000LL + (long long)now.tv_nsec;
  return 1;
}
#endif

#if HALDEN_CHECK_TIMER
/* Each reading is tested as soon as it returns; the first failure ends the process before any
   line has been written to standard output. */
#define TIMER_READ(call)                                       \
  do {                                                         \
    if (!(call)) {                                             \
      fprintf(stderr, "High-resolution timer unavailable.\n"); \
      exit(1);                                                 \
    }                                                          \
  } while (0)
#define PI_SUM pi_midpoint
#else
#define TIMER_READ(call) ((void)(call))
/* Read again before every run: the compiler cannot fold or hoist the timed call. */
static double (*volatile pi_sum)(long long) = pi_midpoint;
#define PI_SUM pi_sum
#endif

static int usage(const char* program, int status) {
  fprintf(stderr, "Usage: %s [--nmax positive-integer] [--repeat positive-integer]\n", program);
  return status;
}

/* strtol's value in the 32 bits of `repeat`, saturated as a 32-bit strtol would be. */
static int to_repeat(const char* text) {
  const long value = strtol(text, NULL, 10);
#if LONG_MAX > INT_MAX
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
#endif
  return (int)value;
}

int main(int argc, char** argv) {
  long long nmax = 1000000;
  int repeat = 3;

  if (argc > 1) {
    for (int i = 1; i < argc; i += 2) {
      if (strcmp(argv[i], "--nmax") == 0 && i + 1 < argc) {
        nmax = strtoll(argv[i + 1], NULL, 10);
      } else if (strcmp(argv[i], "--repeat") == 0 && i + 1 < argc) {
        repeat = to_repeat(argv[i + 1]);
      } else {
        return usage(argv[0], strcmp(argv[i], "--help") == 0 ? 0 : 2);
      }
    }
    if (nmax < 1 || repeat < 1) return usage(argv[0], 2);
  }

  /* The count is positive here; the size is formed in size_t so that it cannot wrap. */
  double* times = malloc((size_t)(unsigned)repeat * sizeof(double));
  if (times == NULL) {
    fprintf(stderr, "Unable to allocate timing array.\n");
    return 1;
  }

  double value = 0.0;
  for (int i = 0; i < repeat; ++i) {
    perf_count f0, c0, f1, c1;
    TIMER_READ(QueryPerformanceFrequency(&f0));
    TIMER_READ(QueryPerformanceCounter(&c0));
    value = PI_SUM(nmax);
    TIMER_READ(QueryPerformanceFrequency(&f1));
    TIMER_READ(QueryPerformanceCounter(&c1));
    /* Each count in seconds with the frequency read next to it. */
    times[i] =
        (double)c1.QuadPart / (double)f1.QuadPart - (double)c0.QuadPart / (double)f0.QuadPart;
  }

  qsort(times, (size_t)(unsigned)repeat, sizeof(double), compare_double);
  const int k = repeat / 2;
  const double median = repeat % 2 != 0 ? times[k] : (times[k - 1] + times[k]) * 0.5;
  const double minimum = times[0];

  /* A report that does not reach standard output (a full device, a closed descriptor) is a
     failure: the stream's error state covers what printf buffered and fflush wrote. */
  int written = printf("Midpoint Riemann sum: nmax=%lld, repeat=%d\n", nmax, repeat) >= 0;
  const double pi = acos(-1.0);
  written &= printf("C                  pi=%.15f  abs.error=%.3e  median=%.6f s  min=%.6f s\n",
                    value, fabs(value - pi), median, minimum) >= 0;
  written &= fflush(stdout) == 0 && !ferror(stdout);
  const int write_error = errno;
  free(times);
  if (!written) {
    fprintf(stderr, "Unable to write the report: %s\n", strerror(write_error));
    return 1;
  }
  return 0;
}

#endif /* HALDEN_NO_MAIN */
