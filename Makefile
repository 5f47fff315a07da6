# The two commands: `make run` runs the suite, `make test` runs every test;
# `make check` is the quick loop of the tests.
# Each rule first makes sure of the Debian packages it needs and no more
# (scripts/install-deps): as root it installs them, otherwise it names them.
# The programs, as cmake/programs.cmake lists them.
PROGRAMS := $(shell sed -n '/^set(SUITE_PROGRAMS/,/^)/s/^  *\([a-z0-9_]*\)$$/\1/p' cmake/programs.cmake)
# The package sets of `make test`: its own, the package check's, the fuzzers',
# the Windows tree's, the page's, the cross builds', the RPM's.
TEST_SETS := test package package-check fuzz windows web cross rpm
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

.PHONY: all build run install uninstall package package-rpm dist distcheck test check test-release \
	test-sanitize test-package fuzz fuzz-smoke bench clean windows test-tree sanitize-tree \
	test-windows web serve-web test-web test-cross \
	$(addprefix cross-,$(CROSS_TREES)) \
	deps-build deps-test deps-package deps-package-check deps-fuzz deps-bench deps-windows deps-web \
	deps-cross deps-rpm deps-dist deps-all-tests format format-check
# One rule at a time, in the order written: packages before anything is built.
.NOTPARALLEL:
all: build

deps-build deps-test deps-package deps-package-check deps-fuzz deps-bench deps-windows deps-web \
	deps-cross deps-rpm deps-dist: deps-%:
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

$(addprefix run-,$(PROGRAMS)): run-%: build
	@bash scripts/run-suite $*

# Any other run-NAME is an error.
run-%:
	$(error run-$*: there is no program $*; the programs are $(PROGRAMS))

# `make install` puts the programs, pages and notes under PREFIX, staged under
# DESTDIR when it is given, and records where and what in INSTALL_RECORD;
# `make uninstall` removes what that record lists and is still as installed.
# A DESTDIR or PREFIX given to it must be the recorded one.
PREFIX ?= /usr/local
INSTALL_RECORD := build/release/install-record.txt
install: build
	@DESTDIR="$(DESTDIR)" bash scripts/install build/release "$(PREFIX)" $(INSTALL_RECORD)

uninstall:
	@DESTDIR="$(DESTDIR)" PREFIX="$(if $(filter file,$(origin PREFIX)),,$(PREFIX))" \
		bash scripts/uninstall $(INSTALL_RECORD)

# The Debian package of the programs and their manual pages, in build/release
# (build/ARCH with ARCH=arm64 or armhf); under umask 022, as cpack gives the
# package's own members the umask's modes.
package: deps-package $(if $(filter release,$(PACKAGE_TREE)),build,cross-$(PACKAGE_TREE))
	@rm -f build/$(PACKAGE_TREE)/*.deb
	@umask 022 && cmake --build --preset $(PACKAGE_TREE) --target package $(JOBS_FLAG)

# The RPM beside it, from the same tree: build/release/prime-suite-VERSION-1.ARCH.rpm.
package-rpm: deps-rpm build
	@rm -f build/release/*.rpm
	@umask 022 && cpack -G RPM --config build/release/CPackConfig.cmake -B build/release

# The source tarball of the last commit, build/prime-suite-VERSION.tar.gz
# (packaging/dist.cmake); `distcheck` builds, tests, installs and uninstalls
# it as a packager would (packaging/tests/distcheck.cmake), as `make test` does.
dist: deps-dist
	@cmake --preset release -DSUITE_DIST_DIR="$(CURDIR)/build" >/dev/null
	@cmake --build --preset release --target dist

distcheck: test-tree
	@ctest --preset test -R '^packaging\.distcheck$$'

# Every test: the trees built (each by its preset), then CTest over them, the
# cross test trees under qemu, and a short fuzz. The test tree's run holds the
# checks of what the other trees make (system/CMakeLists.txt): the package, the
# cross programs and packages, the Windows tree under Wine, the page. All the
# runs are made; the status fails if any did, and each CTest names its failures.
test: deps-all-tests build test-tree sanitize-tree windows web $(addprefix cross-,$(CROSS_TREES))
	@status=0; \
	for preset in sanitize test armhf-test s390x-test; do \
		echo "== ctest --preset $$preset"; ctest --preset $$preset $(JOBS_FLAG) || status=1; \
	done; \
	$(MAKE) --no-print-directory fuzz-smoke || status=1; \
	exit $$status

# The loop for changing code: the optimised tree's unit and end-to-end tests,
# without the slow ones (label slow), the format check among them.
check: test-tree
	@ctest --preset check $(JOBS_FLAG)

# Every C++ file formatted in place by .clang-format; format-check only names
# those that are not (scripts/format).
format: deps-test
	@bash scripts/format

format-check: deps-test
	@bash scripts/format --check

# The optimised tree with every test (build/test); the jobs of the builds and
# test runs its tests make are JOBS too. Its compile_commands.json is linked
# from the top, where editors and clang-tidy look for it.
test-tree: deps-test
	@cmake --preset test -DSUITE_TEST_JOBS=$(or $(JOBS),4) >/dev/null
	@ln -sfn build/test/compile_commands.json compile_commands.json
	@cmake --build --preset test $(JOBS_FLAG)

sanitize-tree: deps-test
	@cmake --preset sanitize >/dev/null
	@cmake --build --preset sanitize $(JOBS_FLAG)

# One kind of test at a time. test-release: the optimised tree's own tests, slow
# ones included; the others: the tests of that label in it (the package's
# contents, lint, hardening, its programs' end-to-end tests, install and
# reproducibility; the Windows tree under Wine; the page in headless Chromium;
# the cross programs and packages against the native ones).
test-release: test-tree
	@ctest --preset test -LE '^(package|cross|windows|web)$$' $(JOBS_FLAG)

test-sanitize: sanitize-tree
	@ctest --preset sanitize $(JOBS_FLAG)

test-package: deps-package-check build test-tree
	@ctest --preset test -L '^package$$' $(JOBS_FLAG)

# The suite for 64-bit Windows (mingw-w64): the .exe files in build/windows.
windows: deps-windows
	@cmake --preset windows >/dev/null
	@cmake --build --preset windows $(JOBS_FLAG)

test-windows: test-tree windows
	@ctest --preset test -L '^windows$$' $(JOBS_FLAG)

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

test-web: test-tree web
	@ctest --preset test -L '^web$$' $(JOBS_FLAG)

# A cross-built tree (build/NAME): Debian's cross compilers, tests under qemu-user.
$(addprefix cross-,$(CROSS_TREES)): cross-%: deps-cross
	@cmake --preset $* >/dev/null
	@cmake --build --preset $* $(JOBS_FLAG)

# The library's and the routines' tests under qemu on armhf (32-bit) and s390x
# (big-endian); the arm64 and armhf packages and the s390x programs against
# the native ones.
test-cross: build test-tree $(addprefix cross-,$(CROSS_TREES))
	@ctest --preset armhf-test $(JOBS_FLAG)
	@ctest --preset s390x-test $(JOBS_FLAG)
	@ctest --preset test -L '^cross$$' $(JOBS_FLAG)

# Differential fuzzing of the library (clang, libFuzzer) for a bounded time.
FUZZ_SECONDS ?= 600
fuzz: deps-fuzz
	@bash fuzz/run-fuzz $(FUZZ_SECONDS)

fuzz-smoke: deps-fuzz
	@bash fuzz/run-fuzz 45

# The library's hot operations and every program's full run, into bench/RESULTS.md;
# then ravelo in the page against native, the page built for it, unless
# BENCH_PAGE=no, which neither builds nor measures the page.
BENCH_PAGE ?= yes
bench: deps-bench build
	@cmake --build --preset release --target bench_tools $(JOBS_FLAG)
	@bash bench/run
ifneq ($(BENCH_PAGE),no)
	@$(MAKE) --no-print-directory web
	@bash web/tests/run-page-tests --bench
endif

clean:
	rm -rf build run
