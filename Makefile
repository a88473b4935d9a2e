# The two everyday commands: `make play` and `make test`.
BUILD      ?= build
JOBS       ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: play test deps bench install clean web web-site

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

# The browser page: build/web/site/ is the whole site for any static host, and
# build/web/tesselmoravine.html the same game in one file that plays from disk.
# `make web` also serves the site folder on this machine until Ctrl+C.
WEB_DIR = $(abspath $(BUILD))/web
WEB_PORT ?= 8000
web-site:
	bash scripts/install-deps.sh web
	NODE_PATH=/usr/share/nodejs emcmake cmake -S web -B $(WEB_DIR)/cmake -DSITE_DIR=$(WEB_DIR) $(CMAKE_FLAGS) >/dev/null
	NODE_PATH=/usr/share/nodejs cmake --build $(WEB_DIR)/cmake -j$(JOBS)
	@echo "The site: $(WEB_DIR)/site/   The single file: $(WEB_DIR)/tesselmoravine.html"

web: web-site
	@echo "Serving the game at http://127.0.0.1:$(WEB_PORT)/ (Ctrl+C stops)"
	@cd $(WEB_DIR)/site && exec python3 -m http.server $(WEB_PORT) --bind 127.0.0.1

PREFIX  ?= /usr/local
install:
	cmake -S . -B $(BUILD)/release -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTS=OFF -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(CMAKE_FLAGS)
	cmake --build $(BUILD)/release -j$(JOBS)
	DESTDIR=$(DESTDIR) cmake --install $(BUILD)/release

clean:
	rm -rf $(BUILD)
