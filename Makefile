# The two commands: `make run` runs the suite, `make test` runs every test.
# Each rule first makes sure of the Debian packages it needs and no more
# (scripts/install-deps): as root it installs them, otherwise it names them.
# The package sets of `make test`: its own, the package check's, the fuzzers',
# the Windows tree's, the page's, the cross builds'.
TEST_SETS := test package package-check fuzz windows web cross
# JOBS=N caps the parallel jobs of the builds and of the tests.
JOBS_FLAG := $(if $(JOBS),-j $(JOBS))
DEPS := bash scripts/install-deps
# ARCH=arm64 or ARCH=armhf: `make package` cross-builds that architecture's
# package in build/ARCH; without ARCH (or with the native one) it builds the
# native package in build/release.
CROSS_PACKAGES := arm64 armhf
NATIVE_ARCH := $(shell dpkg --print-architecture 2>/dev/null)
ifneq ($(filter-out $(CROSS_PACKAGES) $(NATIVE_ARCH),$(ARCH)),)
$(error ARCH=$(ARCH): packages are made for $(NATIVE_ARCH) $(CROSS_PACKAGES))
endif
PACKAGE_TREE := $(if $(filter $(CROSS_PACKAGES),$(ARCH)),$(ARCH),release)
# The cross-built trees, each by the preset of its name.
CROSS_TREES := arm64 armhf s390x armhf-test s390x-test

.PHONY: all build run install uninstall package test test-release test-sanitize test-package \
	fuzz fuzz-smoke bench clean windows test-tree test-windows web serve-web test-web test-cross \
	$(addprefix cross-,$(CROSS_TREES)) \
	deps-build deps-test deps-package deps-package-check deps-fuzz deps-bench deps-windows deps-web \
	deps-cross deps-all-tests
# One rule at a time, in the order written: packages before anything is built.
.NOTPARALLEL:
all: build

deps-build deps-test deps-package deps-package-check deps-fuzz deps-bench deps-windows deps-web \
	deps-cross: deps-%:
	@$(DEPS) $*

# Everything `make test` runs, checked at once.
deps-all-tests:
	@$(DEPS) $(TEST_SETS)

# The six programs alone (build/release): CMake, Ninja and g++ suffice.
build: deps-build
	@cmake --preset release >/dev/null
	@cmake --build --preset release $(JOBS_FLAG)

run: build
	@bash scripts/run-suite $$(cat build/release/programs.txt)

run-%: build
	@bash scripts/run-suite $*

# `make install` puts the programs, pages and notes under PREFIX, staged under
# DESTDIR when it is given; `make uninstall` (with the same DESTDIR) removes
# exactly the files the last install wrote (build/release/install_manifest.txt).
PREFIX ?= /usr/local
install: build
	@DESTDIR="$(DESTDIR)" cmake --install build/release --prefix "$(PREFIX)"

uninstall:
	@DESTDIR="$(DESTDIR)" bash scripts/uninstall build/release/install_manifest.txt

# The Debian package of the programs and their manual pages, in build/release
# (build/ARCH with ARCH=arm64 or armhf); under umask 022, as cpack gives the
# package's own members the umask's modes.
package: deps-package $(if $(filter release,$(PACKAGE_TREE)),build,cross-$(PACKAGE_TREE))
	@rm -f build/$(PACKAGE_TREE)/*.deb
	@umask 022 && cmake --build --preset $(PACKAGE_TREE) --target package $(JOBS_FLAG)

test: deps-all-tests
	@$(MAKE) --no-print-directory test-release test-sanitize test-package test-windows test-web \
		test-cross fuzz-smoke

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

# A cross-built tree (build/NAME): Debian's cross compilers, tests under qemu-user.
$(addprefix cross-,$(CROSS_TREES)): cross-%: deps-cross
	@cmake --preset $* >/dev/null
	@cmake --build --preset $* $(JOBS_FLAG)

# The arm64 and armhf packages and the s390x programs run under qemu-user
# against the native programs, byte for byte, and the packages held to the
# native one (lintian, hardening-check); the library's and the routines' tests
# under qemu on armhf (32-bit) and s390x (big-endian).
test-cross: build test-tree cross-s390x cross-armhf-test cross-s390x-test
	@$(MAKE) --no-print-directory package ARCH=
	@$(MAKE) --no-print-directory package ARCH=arm64
	@$(MAKE) --no-print-directory package ARCH=armhf
	@ctest --preset armhf-test $(JOBS_FLAG)
	@ctest --preset s390x-test $(JOBS_FLAG)
	@bash scripts/test-cross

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
