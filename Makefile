# The two commands: `make run` runs the suite, `make test` runs every test.
PROGRAMS := quenby lumbra skelda mordan tessik ravelo

.PHONY: all deps build run test test-release test-sanitize fuzz fuzz-smoke bench install clean
.PHONY: windows test-windows
all: build

deps:
	@bash scripts/install-deps

build: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release

run: build
	@bash scripts/run-suite $(PROGRAMS)

run-%: build
	@bash scripts/run-suite $*

install: build
	@cmake --install build/release

test: test-release test-sanitize test-windows
	@$(MAKE) --no-print-directory fuzz-smoke

test-release: build
	@ctest --preset release

test-sanitize: deps
	@cmake --preset sanitize >/dev/null
	@cmake --build --preset sanitize
	@ctest --preset sanitize

# The suite for 64-bit Windows (mingw-w64): the .exe files in build/windows.
windows: deps
	@cmake --preset windows >/dev/null
	@cmake --build --preset windows

# The Windows tree's tests under Wine, then the programs' end-to-end tests on its .exe files.
test-windows: build windows
	@bash scripts/wine-tests

# Differential fuzzing of the library (clang, libFuzzer) for a bounded time.
FUZZ_SECONDS ?= 600
fuzz: deps
	@bash fuzz/run-fuzz $(FUZZ_SECONDS)

fuzz-smoke: deps
	@bash fuzz/run-fuzz 45

# The library's hot operations and every program's full run, into bench/RESULTS.md.
bench: build
	@bash bench/run

clean:
	rm -rf build run
