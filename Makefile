# The two commands of the README. Both install what is missing, configure and build.
PRESET ?= release
TEST_PRESET ?= debug
JOBS ?= $(shell nproc)

.PHONY: demo play test deps build bench pack-scripts clean types-doc

deps:
	@./scripts/install-deps.sh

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
