# Thin wrapper over the CMake presets. Every target installs what it needs first.
.PHONY: setup build play test bench soak campaign asan fuzz debug format tidy clean content-check levels-doc levels \
        web web-play bench-web web-kill

JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 120

setup:
	@scripts/setup

build: setup
	@test -f build/build.ninja || cmake --preset default
	@cmake --build --preset default -j $(JOBS)

# Only the game: tests and benchmarks are not built for it. SETTINGS=FILE plays with
# a settings file (docs/examples/desktop-ads.settings.json: the desktop ads and consent).
play: setup
	@test -f build/build.ninja || cmake --preset default
	@cmake --build --preset default -j $(JOBS) --target dockside
	@./build/dockside $(if $(SETTINGS),--settings $(SETTINGS)) play

test: build
	@ctest --preset default

# Every shipped level: check-level, the solver over 100 seeds, every answer replayed.
content-check: build
	@python3 tools/levelgen/content_check.py --seeds 1..100 --jobs $(JOBS)

# The same run, writing docs/levels.md and docs/levels_curve.svg from its figures.
levels-doc: build
	@python3 tools/levelgen/content_check.py --seeds 1..100 --jobs $(JOBS) --docs

# Draws the generated levels again (6 on) and writes the tutorial map.
levels: build
	@python3 tools/levelgen/levelgen.py

bench: build
	@mkdir -p build/bench
	@./build/bench/dockside_bench --benchmark_out=build/bench/results.json --benchmark_out_format=json
	@echo "bench: report written to build/bench/results.json"

# Seeded random and greedy playthroughs of every shipped level at 30, 60, 120 and
# 144 fps and irregular steps (SEEDS per combination); a failing run is printed
# with its seed.
SEEDS ?= 20
soak: build
	@./build/tests/game/soak/dockside_soak --seeds $(SEEDS)

# The whole game through its own flow, from a fresh store to stored level
# CAMPAIGN_TO (past the last level file, into the random levels), for each of
# CAMPAIGN_SEEDS seeds at every frame rate; see docs/soak.md.
CAMPAIGN_SEEDS ?= 3
CAMPAIGN_TO ?= 68
campaign: build
	@scripts/campaign build $(JOBS) $(CAMPAIGN_SEEDS) $(CAMPAIGN_TO)

asan: setup
	@test -f build/asan/build.ninja || cmake --preset asan
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan

# Each libFuzzer harness under ASan/UBSan for FUZZ_SECONDS (clang; build/fuzz).
fuzz: setup
	@test -f build/fuzz/build.ninja || cmake --preset fuzz
	@cmake --build --preset fuzz -j $(JOBS) --target fuzzers
	@scripts/fuzz build/fuzz $(FUZZ_SECONDS)

# The page (build/web: index.html, dockside.js, .wasm, .data) with Emscripten. The
# libraries it links are built once from Debian's sources into a cache outside the
# clone (scripts/web-deps); docs/web.md.
web:
	@scripts/setup --web
	@prefix=$$(scripts/web-deps | tail -n1) && \
	  { grep -qx "DOCKSIDE_WEB_DEPS:[A-Z]*=$$prefix" build/web-build/CMakeCache.txt 2> /dev/null || \
	    cmake --preset web -DDOCKSIDE_WEB_DEPS=$$prefix > /dev/null; }
	@cmake --build --preset web -j $(JOBS)
	@test -d tests/web/node_modules/playwright-core || npm ci --prefix tests/web --no-audit --no-fund --loglevel=error

# Serves build/web on a loopback port and prints the address.
WEB_PORT ?= 8080
web-play: web
	@echo "web-play: open http://127.0.0.1:$(WEB_PORT)/ (Ctrl-C stops)"
	@python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 --directory build/web

# Chromium killed mid-upload over 20 rounds: no accepted event missing at the service
# (a short run of it is in make test).
KILL_ROUNDS ?= 20
web-kill: web
	@node tests/web/kill_test.js --page build/web --rounds $(KILL_ROUNDS)

# The page's figures: download sizes, time to the first frame, CPU per frame.
bench-web: web
	@tools/bench-web $(BENCH_WEB_ARGS)

debug: setup
	@test -f build/debug/build.ninja || cmake --preset debug
	@cmake --build --preset debug -j $(JOBS)

format:
	@git ls-files '*.h' '*.cpp' | xargs clang-format -i

# clang-tidy cannot read GCC's precompiled headers: it reads the compile commands
# of a folder configured without them (configured only, never built).
tidy: setup
	@test -f build/tidy/build.ninja || cmake --preset tidy > /dev/null
	@git ls-files 'src/*.cpp' | xargs -n1 -P$(JOBS) clang-tidy -p build/tidy --quiet

clean:
	@rm -rf build
