# make run   installs what is missing, builds, starts the window
# make test  installs what is missing, builds, runs every test
# make install PREFIX=...  installs the programs and the library (DESTDIR honoured)
# make uninstall     removes what make install installed
# make deb   the Debian packages, in build-deb/packages
# make test-windows  the same for the Windows build, under wine
# make windows       the whole tool for Windows and its installer (builds Qt and the rest first, once)
# make test-windows-app  that installer installed and used under wine, against the Linux window
# make test-windows-reproducible  that installer built twice: the same bytes

BUILD    ?= build
ASAN_BUILD ?= build-asan
JOBS     ?= $(shell nproc)
CMAKE_FLAGS ?=
PREFIX   ?= /usr/local
INSTALL_BUILD ?= build-install
DEB_BUILD ?= build-deb

.PHONY: all deps build run test install uninstall deb test-deb test-asan fuzz test-windows windows test-windows-app test-windows-reproducible clean

all: build

deps:
	@scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@scripts/run-window.sh $(BUILD)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Into PREFIX (bin/, lib/, include/, share/), under DESTDIR when it is set,
# from a Release build of its own configured for PREFIX (so that a build
# configured for the Debian packages' /usr never sets the folders), without
# tests or benchmarks; the programs are stripped.
install: deps
	@cmake -S . -B $(INSTALL_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$(PREFIX)" \
	  -DQUORVANE_TESTS=OFF -DQUORVANE_BENCH=OFF $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(INSTALL_BUILD) -j $(JOBS)
	@DESTDIR="$(DESTDIR)" cmake --install $(INSTALL_BUILD) --strip

# Every file the last make install put in place (its install manifest), and
# the project's folders it leaves empty.
uninstall:
	@DESTDIR="$(DESTDIR)" cmake -DMANIFEST=$(INSTALL_BUILD)/install_manifest.txt -P cmake/Uninstall.cmake

# The Debian packages quorvane, quorvane-dev and python3-quorvane (CPack), in $(DEB_BUILD)/packages,
# from a build of their own configured for /usr, where they install, with
# Debian's build flags and every hardening feature (dpkg-buildflags with
# hardening=+all: fortified functions, stack protector, PIE, RELRO and
# immediate binding), without tests or benchmarks.
DEB_FLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get
deb: deps
	@scripts/install-deps.sh dpkg-dev file
	@cmake -S . -B $(DEB_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
	  -DQUORVANE_TESTS=OFF -DQUORVANE_BENCH=OFF \
	  -DCMAKE_C_FLAGS="$$($(DEB_FLAGS) CPPFLAGS) $$($(DEB_FLAGS) CFLAGS)" \
	  -DCMAKE_CXX_FLAGS="$$($(DEB_FLAGS) CPPFLAGS) $$($(DEB_FLAGS) CXXFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$($(DEB_FLAGS) LDFLAGS)" -DCMAKE_SHARED_LINKER_FLAGS="$$($(DEB_FLAGS) LDFLAGS)" \
	  -DCMAKE_MODULE_LINKER_FLAGS="$$($(DEB_FLAGS) LDFLAGS)" \
	  $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(DEB_BUILD) -j $(JOBS)
	@rm -rf $(DEB_BUILD)/packages
	@cd $(DEB_BUILD) && cpack
	@ls $(DEB_BUILD)/packages/*.deb

# The packages checked (scripts/check-debs.sh): lintian, the programs run from
# them; with FRESH_ROOT=1 also installed by apt into a fresh Debian 12 root.
test-deb: deb
	@scripts/install-deps.sh lintian $(if $(FRESH_ROOT),mmdebstrap)
	@scripts/check-debs.sh $(DEB_BUILD) $(if $(FRESH_ROOT),--fresh-root)

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan: deps
	@cmake -S . -B $(ASAN_BUILD) -G Ninja -DQUORVANE_SANITIZE=ON -DQUORVANE_BENCH=OFF >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j $(JOBS)

# Each libFuzzer target for FUZZ_SECONDS (clang, ASan + UBSan).
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
fuzz:
	@scripts/install-deps.sh clang libclang-rt-14-dev
	@cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DQUORVANE_FUZZ=ON -DQUORVANE_SANITIZE=ON \
	  -DQUORVANE_GUI=OFF -DQUORVANE_TESTS=OFF -DQUORVANE_BENCH=OFF >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@scripts/run-fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# The parser and its tests, the cli's parser commands and the platform file as
# Windows programs (MinGW-w64), run under wine in a wine prefix inside
# WINDOWS_BUILD; the cli's output is compared with the Linux build's.
WINDOWS_BUILD ?= build-windows
test-windows:
	@scripts/install-deps.sh g++-mingw-w64-x86-64-posix wine64 googletest
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target quorvane-cli
	@cmake -S . -B $(WINDOWS_BUILD) -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	  -DQUORVANE_CORE=OFF -DQUORVANE_LINUX_CLI=$(abspath $(BUILD))/cli/quorvane-cli >/dev/null
	@cmake --build $(WINDOWS_BUILD) -j $(JOBS)
	@cd $(WINDOWS_BUILD) && ctest --output-on-failure -j $(JOBS)

# The whole tool for Windows (the window and every cli command) and its
# installer, $(WINDOWS_APP_BUILD)/quorvane-setup-VERSION.exe, on top of the
# libraries scripts/build-windows-deps.sh builds from Debian's sources into a
# cache outside the repository (about an hour the first time, seconds after).
WINDOWS_APP_BUILD ?= build-windows-app
windows:
	@scripts/install-deps.sh g++-mingw-w64-x86-64-posix nsis
	@prefix=$$(JOBS=$(JOBS) scripts/build-windows-deps.sh) && \
	  cmake -S . -B $(WINDOWS_APP_BUILD) -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	    -DQUORVANE_WINDOWS_DEPS="$$prefix" -DQUORVANE_TESTS=OFF -DQUORVANE_BENCH=OFF $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(WINDOWS_APP_BUILD) -j $(JOBS)

# The installer under wine on a virtual display: installed silently, both
# windows driven by keys over the sample pages, the cli, one instance, uninstalled.
test-windows-app: build windows
	@scripts/install-deps.sh wine64 xvfb openbox xdotool xclip python3-pil curl
	@tests/windows/test-windows-app.sh $(WINDOWS_APP_BUILD)/quorvane-setup-*.exe $(BUILD) \
	  tests/data/pages $(WINDOWS_APP_BUILD)/test-app

# The installer built twice from the same sources and prefix, in
# $(WINDOWS_REPRO_BUILD): it and every file in it must be the same bytes (two
# whole builds: not in CI).
WINDOWS_REPRO_BUILD ?= build-windows-repro
test-windows-reproducible:
	@scripts/install-deps.sh g++-mingw-w64-x86-64-posix nsis
	@prefix=$$(JOBS=$(JOBS) scripts/build-windows-deps.sh) && \
	  JOBS=$(JOBS) tests/windows/test-reproducible.sh "$$prefix" $(WINDOWS_REPRO_BUILD) $(CMAKE_FLAGS)

clean:
	rm -rf $(BUILD) $(INSTALL_BUILD) $(DEB_BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(WINDOWS_BUILD) $(WINDOWS_APP_BUILD) $(WINDOWS_REPRO_BUILD)
