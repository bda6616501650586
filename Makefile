# The two set-up commands of the README are `make run` and `make test`.
BUILD    ?= build
SANITIZE ?= build-sanitize
JOBS     ?= $(shell nproc)
CTEST     = ctest --output-on-failure -j $(JOBS) --timeout 600
# Quiet builds: a new build folder uses Ninja, which prints only what the compiler says (its
# warnings and errors); a folder configured earlier keeps its own generator. Sub-makes print
# no directory changes.
MAKEFLAGS += --no-print-directory
CONFIGURE = cmake -S . --log-level=WARNING -B
NEW_TREE  = $$(test -f $(1)/CMakeCache.txt || echo -G Ninja)
QUIET     = $$(test -f $(1)/build.ninja && echo -- --quiet)

.PHONY: deps configure build run test sanitize bench cross

deps:
	@scripts/deps.sh test cross

# `make run` needs only the libraries and programs: a new build folder starts without the tests
# (no GoogleTest or Google Benchmark needed); `make test` turns them on.
configure: deps
	@$(CONFIGURE) $(BUILD) $(call NEW_TREE,$(BUILD)) -DCMAKE_BUILD_TYPE= -DSUITE_TESTS=ON

build: configure
	@cmake --build $(BUILD) -j $(JOBS) $(call QUIET,$(BUILD))

# Ostrel with its defaults writes Ostrel_*.csv into the current folder: run it from out/.
run:
	@scripts/deps.sh run
	@$(CONFIGURE) $(BUILD) $(call NEW_TREE,$(BUILD)) -DCMAKE_BUILD_TYPE= \
	  $$(test -f $(BUILD)/CMakeCache.txt || echo -DSUITE_TESTS=OFF)
	@echo "Building Ostrel"
	@cmake --build $(BUILD) -j $(JOBS) --target Ostrel $(call QUIET,$(BUILD))
	@mkdir -p out && cd out && $(abspath $(BUILD))/Ne-T/Ostrel
	@echo "Ostrel's CSV files are in $(CURDIR)/out"

test: build
	$(CTEST) --test-dir $(BUILD)
	@$(MAKE) cross

sanitize:
	@scripts/deps.sh test
	@$(CONFIGURE) $(SANITIZE) $(call NEW_TREE,$(SANITIZE)) -DSUITE_SANITIZE=ON
	@cmake --build $(SANITIZE) -j $(JOBS) $(call QUIET,$(SANITIZE))
	$(CTEST) --test-dir $(SANITIZE)

bench: build
	@for b in $(BUILD)/bench/suite_bench; do [ -x $$b ] && $$b; done; true

# The ARM64 Linux and Windows x86-64 builds of the native deliverables, tested under qemu-user
# and wine64. They are skipped only where apt-get cannot install their tools, and say so. A test
# under wine is run a second time when it fails: while other builds loaded the machine, wine64
# twice ended a program with status 1 before it printed anything (2 of about 40 runs here); a
# failure that repeats is the program's.
CROSS_ARM64 ?= build-cross-arm64
CROSS_WIN64 ?= build-cross-win64
CROSS_TOOLS  = aarch64-linux-gnu-gcc aarch64-linux-gnu-g++ qemu-aarch64 \
               x86_64-w64-mingw32-gcc-posix x86_64-w64-mingw32-g++-posix /usr/lib/wine/wine64

cross:
	@scripts/deps.sh cross
	@missing=""; for t in $(CROSS_TOOLS); do command -v $$t >/dev/null 2>&1 || missing="$$missing $$t"; done; \
	if [ -n "$$missing" ]; then \
	  if command -v apt-get >/dev/null 2>&1; then echo "cross tools missing:$$missing" >&2; exit 1; fi; \
	  echo "SKIPPED: cross builds and their tests (no apt-get on this machine to install:$$missing)"; \
	  exit 0; \
	fi; \
	set -e; \
	$(CONFIGURE) $(CROSS_ARM64) $(call NEW_TREE,$(CROSS_ARM64)) --toolchain cmake/aarch64-linux-gnu.cmake -DCMAKE_BUILD_TYPE=; \
	cmake --build $(CROSS_ARM64) -j $(JOBS) $(call QUIET,$(CROSS_ARM64)); \
	$(CTEST) --no-tests=error --test-dir $(CROSS_ARM64); \
	$(CONFIGURE) $(CROSS_WIN64) $(call NEW_TREE,$(CROSS_WIN64)) --toolchain cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=; \
	cmake --build $(CROSS_WIN64) -j $(JOBS) $(call QUIET,$(CROSS_WIN64)); \
	$(CTEST) --no-tests=error --repeat until-pass:2 --test-dir $(CROSS_WIN64)
