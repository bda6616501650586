/*
 * Loads the Vantory library at run time (dlopen, or LoadLibrary on Windows) and checks its
 * exports by name, so that the export list is what is tested; on Windows also the ordinals and
 * that the export table holds nothing else. Expected values: closed forms, and GSL's
 * gsl_sf_fermi_dirac_half times Γ(3/2).
 *   vantory_exports <library>
 */
#include <math.h>
#include <stdio.h>
#include <string.h>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <dlfcn.h>
#endif

typedef void (*any_function)(void);
typedef double (*series_function)(double eta, double r);
typedef double (*integrand_function)(int n, const double* xx);

static const char* const export_names[3] = {"fd_degenerate", "fd_integrand", "fd_nondegenerate"};
static int failures = 0;

/* |got - want| <= tolerance, or both NaN when want is NaN. */
static void check_value(const char* what, double got, double want, double tolerance) {
  const int ok = isnan(want) ? isnan(got) : fabs(got - want) <= tolerance;
  if (!ok) {
    fprintf(stderr, "FAILED: %s = %.17g, expected %.17g (tolerance %g)\n", what, got, want,
            tolerance);
    ++failures;
  }
}

#ifdef _WIN32
static void check(int ok, const char* what) {
  if (!ok) {
    fprintf(stderr, "FAILED: %s\n", what);
    ++failures;
  }
}

static void* open_library(const char* path) { return (void*)LoadLibraryA(path); }

static any_function find_export(void* library, const char* name) {
  return (any_function)GetProcAddress((HMODULE)library, name);
}

/* The export directory of the loaded image: exactly the three names, ordinals 1, 2, 3 in the
   order of the names. */
static void check_export_table(void* library) {
  const unsigned char* base = (const unsigned char*)library;
  const IMAGE_DOS_HEADER* dos = (const IMAGE_DOS_HEADER*)base;
  const IMAGE_NT_HEADERS* nt = (const IMAGE_NT_HEADERS*)(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY directory =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  const IMAGE_EXPORT_DIRECTORY* exports =
      (const IMAGE_EXPORT_DIRECTORY*)(base + directory.VirtualAddress);
  check(exports->Base == 1, "ordinals start at 1");
  check(exports->NumberOfFunctions == 3, "three exported functions");
  check(exports->NumberOfNames == 3, "three exported names");
  if (exports->NumberOfNames != 3) return;
  const DWORD* names = (const DWORD*)(base + exports->AddressOfNames);
  for (int i = 0; i < 3; ++i) {
    check(strcmp((const char*)(base + names[i]), export_names[i]) == 0, export_names[i]);
    const FARPROC by_ordinal = GetProcAddress((HMODULE)library, MAKEINTRESOURCEA(i + 1));
    check(by_ordinal != NULL && by_ordinal == GetProcAddress((HMODULE)library, export_names[i]),
          "ordinal in the order of the names");
  }
}
#else
static void* open_library(const char* path) { return dlopen(path, RTLD_NOW | RTLD_LOCAL); }

static any_function find_export(void* library, const char* name) {
  void* symbol = dlsym(library, name);
  any_function function;
  memcpy(&function, &symbol, sizeof function);
  return function;
}
#endif

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s <library>\n", argv[0]);
    return 2;
  }
  void* library = open_library(argv[1]);
  if (library == NULL) {
    fprintf(stderr, "FAILED: cannot load %s\n", argv[1]);
    return 1;
  }
  any_function found[3];
  for (int i = 0; i < 3; ++i) {
    found[i] = find_export(library, export_names[i]);
    if (found[i] == NULL) {
      fprintf(stderr, "FAILED: %s is not exported\n", export_names[i]);
      return 1;
    }
  }
#ifdef _WIN32
  check_export_table(library);
#endif
  const series_function fd_degenerate = (series_function)found[0];
  const integrand_function fd_integrand = (integrand_function)found[1];
  const series_function fd_nondegenerate = (series_function)found[2];

  /* Integrand: 2·x^(2r+1) / (exp(x² - eta) + 1), cut to 0 only above x = 26. At x = 26 and
     eta = 26² the value is 26² exactly; just above, the cut-off gives 0. */
  const double at_one[3] = {1.0, 0.0, 0.5};
  const double at_two[3] = {2.0, 1.0, 1.5}; /* x^(2r+1) = 16 */
  const double at_cut[3] = {26.0, 676.0, 0.5};
  const double past_cut[3] = {26.000001, 676.0, 0.5};
  const double at_nan[3] = {NAN, 0.0, 0.5};
  check_value("fd_integrand(1, 0, 0.5)", fd_integrand(3, at_one), 2.0 / (exp(1.0) + 1.0), 0.0);
  check_value("fd_integrand(2, 1, 1.5)", fd_integrand(3, at_two), 32.0 / (exp(3.0) + 1.0), 1e-15);
  check_value("fd_integrand(26, 676, 0.5)", fd_integrand(3, at_cut), 676.0, 0.0);
  check_value("fd_integrand(26.000001, 676, 0.5)", fd_integrand(3, past_cut), 0.0, 0.0);
  check_value("fd_integrand(nan, 0, 0.5)", fd_integrand(3, at_nan), NAN, 0.0);

  /* Sommerfeld series at eta = 30: its six-decimal coefficients cost about 1e-9 relative. */
  check_value("fd_degenerate(30, 0.5)", fd_degenerate(30.0, 0.5), 109.69481833726631, 1e-6);

  /* Alternating series: stops once the subtracted term is below 1e-8. */
  check_value("fd_nondegenerate(-1, 0.5)", fd_nondegenerate(-1.0, 0.5), 0.29050089616991759, 1e-9);
  check_value("fd_nondegenerate(-30, 0.5)", fd_nondegenerate(-30.0, 0.5), 8.2929774332210642e-14,
              1e-23);
  /* eta = 0: Γ(3/2)·(1 - 2^(-1/2))·ζ(3/2), after about 1.08e5 pairs. */
  check_value("fd_nondegenerate(0, 0.5)", fd_nondegenerate(0.0, 0.5), 0.67809389515310103, 1e-8);
  check_value("fd_nondegenerate(nan, 0.5)", fd_nondegenerate(NAN, 0.5), NAN, 0.0);
  /* Where the stop bound is never met the series gives up with NaN: growing terms (eta > 0),
     and eta = 0 with r = 0, whose terms 1/s would need 5e7 pairs. */
  check_value("fd_nondegenerate(1, 0.5)", fd_nondegenerate(1.0, 0.5), NAN, 0.0);
  check_value("fd_nondegenerate(0, 0)", fd_nondegenerate(0.0, 0.0), NAN, 0.0);

  if (failures == 0) printf("all Vantory checks passed\n");
  return failures == 0 ? 0 : 1;
}
