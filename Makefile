# The newcomer's entry points. `make run` plays, `make test` runs every test.
BUILD ?= build
CMAKE_FLAGS ?=
# The game's own options, for `make run ARGS="-stats"`; none opens the window at home.
ARGS ?=
JOBS ?= $(shell nproc)

.PHONY: all deps configure build test run bench format clean

all: build

deps:
	@bash scripts/setup-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Only what the game needs: the tests, their fixtures and the benchmarks are left for `make test`.
run: configure
	@cmake --build $(BUILD) -j $(JOBS) --target quildor
	@$(BUILD)/director/quildor $(ARGS)

bench: build
	@for b in $$(find $(BUILD)/benchmarks -maxdepth 2 -type f -executable -name '*_bench'); do echo "== $$b"; $$b; done

format:
	@git ls-files '*.h' '*.cpp' | xargs -r clang-format -i

clean:
	@rm -rf $(BUILD)
