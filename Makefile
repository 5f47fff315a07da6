# The two commands: `make run` runs the suite, `make test` runs every test.
PROGRAMS := quenby lumbra skelda mordan tessik ravelo

.PHONY: all deps build run test test-release test-sanitize install clean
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

test: test-release test-sanitize

test-release: build
	@ctest --preset release

test-sanitize: deps
	@cmake --preset sanitize >/dev/null
	@cmake --build --preset sanitize
	@ctest --preset sanitize

clean:
	rm -rf build run
