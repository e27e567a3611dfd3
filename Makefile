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

clean:
	rm -rf build
