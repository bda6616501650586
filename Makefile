# The two set-up commands of the README are `make run` and `make test`.
BUILD    ?= build
SANITIZE ?= build-sanitize
JOBS     ?= $(shell nproc)
CTEST     = ctest --output-on-failure -j $(JOBS) --timeout 600

.PHONY: deps configure build run test sanitize bench cross

deps:
	@scripts/deps.sh

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Ostrel with its defaults writes Ostrel_*.csv into the current folder: run it from out/.
run: build
	mkdir -p out && cd out && $(abspath $(BUILD))/Ne-T/Ostrel

test: build
	$(CTEST) --test-dir $(BUILD)
	@$(MAKE) --no-print-directory cross

sanitize: deps
	cmake -S . -B $(SANITIZE) -DSUITE_SANITIZE=ON
	cmake --build $(SANITIZE) -j $(JOBS)
	$(CTEST) --test-dir $(SANITIZE)

bench: build
	@for b in $(BUILD)/bench/suite_bench; do [ -x $$b ] && $$b; done; true

# The ARM64 Linux and Windows x86-64 builds of the native deliverables, tested under qemu-user
# and wine64. They are skipped only where apt-get cannot install their tools, and say so.
CROSS_ARM64 ?= build-cross-arm64
CROSS_WIN64 ?= build-cross-win64
CROSS_TOOLS  = aarch64-linux-gnu-gcc aarch64-linux-gnu-g++ qemu-aarch64 \
               x86_64-w64-mingw32-gcc-posix x86_64-w64-mingw32-g++-posix /usr/lib/wine/wine64

cross: deps
	@missing=""; for t in $(CROSS_TOOLS); do command -v $$t >/dev/null 2>&1 || missing="$$missing $$t"; done; \
	if [ -n "$$missing" ]; then \
	  if command -v apt-get >/dev/null 2>&1; then echo "cross tools missing:$$missing" >&2; exit 1; fi; \
	  echo "SKIPPED: cross builds and their tests (no apt-get on this machine to install:$$missing)"; \
	  exit 0; \
	fi; \
	set -e; \
	cmake -S . -B $(CROSS_ARM64) --toolchain cmake/aarch64-linux-gnu.cmake -DCMAKE_BUILD_TYPE=; \
	cmake --build $(CROSS_ARM64) -j $(JOBS); \
	$(CTEST) --no-tests=error --test-dir $(CROSS_ARM64); \
	cmake -S . -B $(CROSS_WIN64) --toolchain cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=; \
	cmake --build $(CROSS_WIN64) -j $(JOBS); \
	$(CTEST) --no-tests=error --test-dir $(CROSS_WIN64)
