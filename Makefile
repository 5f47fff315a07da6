# The two commands: `make run` runs the suite, `make test` runs every test.
# Each rule first makes sure of the Debian packages it needs and no more
# (scripts/install-deps): as root it installs them, otherwise it names them.
PROGRAMS := quenby lumbra skelda mordan tessik ravelo
# The package sets of `make test`: its own, the package check's, the fuzzers',
# the Windows tree's, the page's.
TEST_SETS := test package package-check fuzz windows web
# JOBS=N caps the parallel jobs of the builds and of the tests.
JOBS_FLAG := $(if $(JOBS),-j $(JOBS))
DEPS := bash scripts/install-deps

.PHONY: all build run install uninstall package test test-release test-sanitize test-package \
	fuzz fuzz-smoke bench clean windows test-tree test-windows web serve-web test-web \
	deps-build deps-test deps-package deps-package-check deps-fuzz deps-bench deps-windows deps-web \
	deps-all-tests
# One rule at a time, in the order written: packages before anything is built.
.NOTPARALLEL:
all: build

deps-build deps-test deps-package deps-package-check deps-fuzz deps-bench deps-windows deps-web: deps-%:
	@$(DEPS) $*

# Everything `make test` runs, checked at once.
deps-all-tests:
	@$(DEPS) $(TEST_SETS)

# The six programs alone (build/release): CMake, Ninja and g++ suffice.
build: deps-build
	@cmake --preset release >/dev/null
	@cmake --build --preset release $(JOBS_FLAG)

run: build
	@bash scripts/run-suite $(PROGRAMS)

run-%: build
	@bash scripts/run-suite $*

# `make install` puts the programs, pages and notes under PREFIX, staged under
# DESTDIR when it is given; `make uninstall` (with the same DESTDIR) removes exactly the files the last
# install wrote (build/release/install_manifest.txt).
PREFIX ?= /usr/local
install: build
	@DESTDIR="$(DESTDIR)" cmake --install build/release --prefix "$(PREFIX)"

uninstall:
	@DESTDIR="$(DESTDIR)" bash scripts/uninstall build/release/install_manifest.txt

# The Debian package of the programs and their manual pages, in build/release;
# under umask 022, as cpack gives the package's own members the umask's modes.
package: deps-package build
	@rm -f build/release/*.deb
	@umask 022 && cmake --build --preset release --target package $(JOBS_FLAG)

test: deps-all-tests
	@$(MAKE) --no-print-directory test-release test-sanitize test-package test-windows test-web \
		fuzz-smoke

# The optimised tree with every test (build/test).
test-tree: deps-test
	@cmake --preset test >/dev/null
	@cmake --build --preset test $(JOBS_FLAG)

test-release: test-tree
	@ctest --preset test $(JOBS_FLAG)

test-sanitize: deps-test
	@cmake --preset sanitize >/dev/null
	@cmake --build --preset sanitize $(JOBS_FLAG)
	@ctest --preset sanitize $(JOBS_FLAG)

# The package's contents, lint and hardening, each program run from the unpacked
# package; make install and uninstall in scratch folders; two more builds of
# the package and reprotest's, byte for byte the same.
test-package: deps-package-check package
	@bash scripts/test-package build/release/*.deb
	@bash scripts/tests/install-test
	@bash scripts/tests/reproducible-package build/release/*.deb

# The suite for 64-bit Windows (mingw-w64): the .exe files in build/windows.
windows: deps-windows
	@cmake --preset windows >/dev/null
	@cmake --build --preset windows $(JOBS_FLAG)

# The Windows tree's tests under Wine, then the programs' end-to-end tests on
# its .exe files through the native test tree's harness.
test-windows: test-tree windows
	@bash scripts/wine-tests

# The six programs as WebAssembly in a page (build/web/page), by Debian's
# Emscripten, whose JavaScript tools want Debian's Node.js modules.
WEB_ENV := NODE_PATH=/usr/share/nodejs
web: deps-web
	@$(WEB_ENV) cmake --preset web >/dev/null
	@$(WEB_ENV) cmake --build --preset web $(JOBS_FLAG)

# The page on http://127.0.0.1:$(PORT)/ until interrupted.
PORT ?= 8000
serve-web: web
	@python3 web/serve.py build/web/page $(PORT)

# The page in headless Chromium against the native programs' screens and files.
test-web: test-tree web
	@bash web/tests/run-page-tests

# Differential fuzzing of the library (clang, libFuzzer) for a bounded time.
FUZZ_SECONDS ?= 600
fuzz: deps-fuzz
	@bash fuzz/run-fuzz $(FUZZ_SECONDS)

fuzz-smoke: deps-fuzz
	@bash fuzz/run-fuzz 45

# The library's hot operations and every program's full run, into bench/RESULTS.md.
bench: deps-bench build web
	@cmake --build --preset release --target bench_tools $(JOBS_FLAG)
	@bash bench/run
	@bash web/tests/run-page-tests --bench

clean:
	rm -rf build run
