# Thin wrapper over CMake + Ninja.  `make run` builds and starts the calculator (ARGS=... for its
# options), `make test` builds and runs every test, `make install` installs stripped release binaries.
BUILD      ?= build
RELEASE_BUILD ?= build-release
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
JOBS       ?= $(shell nproc)
CMAKE_GEN   = cmake -S . -G Ninja

.PHONY: all build run test test-asan bench fuzz install clean

all: build

$(BUILD)/build.ninja:
	$(CMAKE_GEN) -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

# Only what the calculator needs: no tests, no benchmarks.
run: $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target stakulus
	$(BUILD)/apps/stakulus $(ARGS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure --no-tests=error -j $(JOBS)

$(ASAN_BUILD)/build.ninja:
	$(CMAKE_GEN) -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DKT_SANITIZE=ON

test-asan: $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

bench: build
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b" || exit 1; done

# The web page, built with Debian's Emscripten (its emcc finds its own
# helpers through NODE_PATH); its tests and benchmark drive Chromium.
WEB_BUILD ?= build-web
export NODE_PATH ?= /usr/share/nodejs
.PHONY: web test-web bench-web clean-web

$(WEB_BUILD)/build.ninja:
	emcmake cmake -S . -G Ninja -B $(WEB_BUILD) -C web/build-settings.cmake

web: $(WEB_BUILD)/build.ninja
	cmake --build $(WEB_BUILD) -j $(JOBS)

web/tests/node_modules: web/tests/package.json
	cd web/tests && npm ci --no-audit --no-fund && touch node_modules

test-web: web build web/tests/node_modules
	node --test web/tests/

bench-web: web build web/tests/node_modules
	node web/tests/bench_page.mjs

clean: clean-web
clean-web:
	rm -rf $(WEB_BUILD)

$(FUZZ_BUILD)/build.ninja:
	CXX=clang++ $(CMAKE_GEN) -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKT_FUZZ=ON

fuzz: $(FUZZ_BUILD)/build.ninja
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@for f in $(FUZZ_BUILD)/fuzz/fuzz_*; do [ -x "$$f" ] && "$$f" -max_total_time=$${FUZZ_SECONDS:-20} || exit 1; done

$(RELEASE_BUILD)/build.ninja:
	$(CMAKE_GEN) -B $(RELEASE_BUILD) -DCMAKE_BUILD_TYPE=Release -DKT_TESTS=OFF

install: $(RELEASE_BUILD)/build.ninja
	cmake --build $(RELEASE_BUILD) -j $(JOBS)
	cmake --install $(RELEASE_BUILD) --strip --prefix $(or $(PREFIX),/usr/local)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(RELEASE_BUILD)
