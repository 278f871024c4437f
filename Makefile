# The two commands of the README. Both install what is missing, configure and build.
PRESET ?= release
TEST_PRESET ?= debug
JOBS ?= $(shell nproc)

.PHONY: demo play test check fuzz deps deps-clang build bench pack-scripts clean types-doc

deps:
	@./scripts/install-deps.sh

deps-clang:
	@./scripts/install-deps.sh --clang

build: deps
	@cmake --preset $(PRESET) >/dev/null
	@cmake --build --preset $(PRESET) -j $(JOBS)

demo: build
	./build/$(PRESET)/app/varnok sim scenes/level_demo --content content --seconds 600

play: build
	./build/$(PRESET)/app/varnok play scenes/level_demo --content content

test: deps
	@cmake --preset $(TEST_PRESET) >/dev/null
	@cmake --build --preset $(TEST_PRESET) -j $(JOBS)
	@ctest --preset $(TEST_PRESET) -j $(JOBS)

# What CI runs (.ci/run): the clang build with ASan, UBSan and warnings as
# errors, its tests and a short run of each fuzz target, then GCC's warnings
# for every source and header (front end only); one closing line, as ctest
# writes it.
check: deps-clang
	@JOBS=$(JOBS) ./scripts/check.sh

# Builds the fuzz targets (clang preset) and runs each for FUZZ_SECONDS on
# seeds made from content/; what they find new stays in
# build/clang/fuzz/corpus/work, a crashing input beside it.
FUZZ_SECONDS ?= 60
fuzz: deps-clang
	@cmake --preset clang >/dev/null
	@cmake --build --preset clang -j $(JOBS) --target fuzz
	@VARNOK_FUZZ_SECONDS=$(FUZZ_SECONDS) ctest --preset clang -L fuzz -j $(JOBS)

# Rewrites the committed script archive from content/scripts (the tests say
# when it is stale).
pack-scripts: build
	./build/$(PRESET)/app/varnok pack-scripts content/scripts -o content/LuaRoot.bytes

# docs/types.md, written from the types' field lists (a test fails while it is stale).
types-doc: deps
	@cmake --preset $(TEST_PRESET) >/dev/null
	@cmake --build --preset $(TEST_PRESET) -j $(JOBS) --target types-doc

bench: build
	@for b in build/$(PRESET)/bench/bench_*; do echo "== $$b"; $$b; done

clean:
	rm -rf build
