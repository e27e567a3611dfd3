# The two commands of the quick start are `make run` and `make test`.
PRESET ?= dev
BUILD := build/$(PRESET)

.PHONY: deps build run test asan bench soak pictures clean

deps:
	@scripts/install-deps

build: deps
	@cmake --preset $(PRESET) >/dev/null
	@cmake --build --preset $(PRESET)

run: build
	@$(BUILD)/app/horn

test: build
	@ctest --preset $(PRESET) --output-on-failure

# Draws the three stored pictures afresh into form/layout/.
pictures: deps
	@cmake --preset $(PRESET) >/dev/null
	@cmake --build --preset $(PRESET) --target horn-pictures
	@$(BUILD)/tools/horn-pictures form/layout

asan:
	@$(MAKE) --no-print-directory test PRESET=asan

# The timings build with the release preset, into RELEASE.
RELEASE ?= build/release

# Medians of a whole frame at steps 1, 3 and 10, of the chart and of the start routine.
bench: deps
	@cmake --preset release -B $(RELEASE) >/dev/null
	@cmake --build $(RELEASE) --target horn-bench
	@bash -o pipefail -c '$(RELEASE)/bench/horn-bench --benchmark_repetitions=15 \
		--benchmark_report_aggregates_only=true | grep -Ev "_(mean|stddev|cv) "'

# A million frames at changing steps: frames per second and resident memory at start and end.
soak: deps
	@cmake --preset release -B $(RELEASE) >/dev/null
	@cmake --build $(RELEASE) --target horn-soak
	@$(RELEASE)/bench/horn-soak

clean:
	rm -rf build
