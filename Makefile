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

run: build
	@echo "Ostrel is not built yet."

test: build
	$(CTEST) --test-dir $(BUILD)

sanitize: deps
	cmake -S . -B $(SANITIZE) -DSUITE_SANITIZE=ON
	cmake --build $(SANITIZE) -j $(JOBS)
	$(CTEST) --test-dir $(SANITIZE)

bench: build
	@for b in $(BUILD)/bench/suite_bench; do [ -x $$b ] && $$b; done; true
