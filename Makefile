# The two everyday commands: `make play` and `make test`.
BUILD      ?= build
JOBS       ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: play test deps bench install clean

# Installs what building and playing need when something is missing, builds a
# release, lays out the game directory and starts the menu in it. A build without
# sound (SDL2 still missing) says so in the last line, after the game.
RELEASE_CACHE = $(abspath $(BUILD))/release/CMakeCache.txt
play:
	bash scripts/install-deps.sh play
	cmake -S . -B $(BUILD)/release -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build $(BUILD)/release -j$(JOBS) --target gamedir
	@cd $(BUILD)/release/game && ./zembrak; status=$$?; \
	  grep -qx 'SDL2_FOUND:INTERNAL=1' '$(RELEASE_CACHE)' || \
	    echo "This build has no sound: SDL2 was not found (Debian package libsdl2-dev)."; \
	  exit $$status

# Everything building, playing and testing need.
deps:
	bash scripts/install-deps.sh test

# Builds everything and runs every test through CTest.
test: deps
	cmake -S . -B $(BUILD)/test -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build $(BUILD)/test -j$(JOBS)
	ctest --test-dir $(BUILD)/test --output-on-failure -j$(JOBS) --timeout 600

# A release build with the test harness, in a directory of its own so that `play`
# and `install` (release, no tests) keep theirs as they are.
bench: deps
	cmake -S . -B $(BUILD)/bench -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTS=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD)/bench -j$(JOBS)
	cmake --build $(BUILD)/bench --target bench

PREFIX  ?= /usr/local
install:
	cmake -S . -B $(BUILD)/release -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTS=OFF -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(CMAKE_FLAGS)
	cmake --build $(BUILD)/release -j$(JOBS)
	DESTDIR=$(DESTDIR) cmake --install $(BUILD)/release

clean:
	rm -rf $(BUILD)
