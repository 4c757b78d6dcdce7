# make run: build QOR and start it in a window. make test: build and run every test.
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
DEB_BUILD ?= build-deb
FUZZ_BUILD ?= build-fuzz
WEB_BUILD ?= build-web
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
DEBIAN_PACKAGES = cmake g++ clang clang-format libclang-rt-dev make dpkg-dev lintian libsdl2-dev libgif-dev libpng-dev libjpeg62-turbo-dev libwebp-dev libx11-dev libxdamage-dev libgtest-dev libbenchmark-dev xvfb xdotool x11-apps imagemagick desktop-file-utils strace fuse3 bindfs fusefat dosfstools nodejs
# The page's build and its test in a browser (make web, make test-web); Terser makes the
# page's scripts small, Acorn tells it the names qor.js is called by, Binaryen's wasm-opt
# makes qor.wasm smaller once linked.
WEB_PACKAGES = emscripten binaryen nodejs node-terser node-acorn
WEB_TEST_PACKAGES = chromium
# Emscripten's optimiser needs Debian's node modules.
EMSCRIPTEN_ENV = NODE_PATH=/usr/share/nodejs
# The window's scenarios, typed into the page; those that the window test runs with
# --open cat.bas (qor cat.bas) are given that file at the start.
WEB_OPENING = open_file.scn undo_redo.scn title_marked.scn
# The page has no close request: the scenarios of the window's close are the window's;
# the window's zoomed view is measured in captures of the window.
WEB_WINDOW_ONLY = window_close.scn window_close_declined.scn zoomed_view.scn
# The window test runs these with qor --arrow-keys, or with --lang en; the page ticks
# its switch.
WEB_ARROW_KEYS = arrow_keys.scn
WEB_ENGLISH = dialog_start.scn
WEB_SCENARIOS = $(filter-out $(addprefix %/,$(WEB_OPENING) $(WEB_WINDOW_ONLY) $(WEB_ARROW_KEYS) open_picture.scn),$(wildcard tests/xvfb/scenarios/*.scn)) \
  $(foreach scenario,$(WEB_OPENING),--open tests/xvfb/scenarios/cat.bas tests/xvfb/scenarios/$(scenario)) \
  $(foreach scenario,$(WEB_ARROW_KEYS),--arrow-keys tests/xvfb/scenarios/$(scenario)) \
  $(foreach scenario,$(WEB_ENGLISH),--lang en tests/xvfb/scenarios/$(scenario)) \
  --open tests/xvfb/scenarios/picture.png tests/xvfb/scenarios/open_picture.scn \
  --view zoomed tests/web/scenarios/zoomed_start.scn

.PHONY: run test test-sanitize fuzz install deb screenshots deps configure build bench web web-dist test-web clean

deps:
	@bash tools/install-deps.sh $(DEBIAN_PACKAGES)

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

configure: deps $(BUILD)/CMakeCache.txt

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/qor

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=Debug -DQOR_SANITIZE=ON -DQOR_BENCHMARKS=OFF
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS)

fuzz: deps
	CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQOR_FUZZ=ON -DQOR_WINDOW=OFF -DQOR_TESTS=OFF -DQOR_BENCHMARKS=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	bash tools/run-fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

web:
	@bash tools/install-deps.sh $(WEB_PACKAGES)
	$(EMSCRIPTEN_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release -DQOR_WINDOW=OFF -DQOR_TESTS=OFF -DQOR_BENCHMARKS=OFF
	$(EMSCRIPTEN_ENV) cmake --build $(WEB_BUILD) -j $(JOBS) --target qor_web qor_web_single

# The page in one folder that any static host serves as it is, $(WEB_BUILD)/dist/, and a
# zip of it.
web-dist: web
	cmake --build $(WEB_BUILD) --target qor_web_dist

# The page in headless Chromium against the headless backend (qor_scenario of make build).
test-web: build web-dist
	@bash tools/install-deps.sh $(WEB_TEST_PACKAGES)
	node tests/web/run_scenarios.js --page $(WEB_BUILD) --scenario-tool $(BUILD)/tests/xvfb/qor_scenario $(WEB_SCENARIOS)
	@echo "What the page keeps: the question before leaving, the journal, the save before a reload:"
	node tests/web/recovery_page.js --page $(WEB_BUILD) --scenario-tool $(BUILD)/tests/xvfb/qor_scenario
	@echo "The single-file page, opened from file://:"
	node tests/web/run_scenarios.js --page $(WEB_BUILD)/qor-single.html --scenario-tool $(BUILD)/tests/xvfb/qor_scenario \
	  tests/xvfb/scenarios/save_reload.scn tests/xvfb/scenarios/open_in_page.scn tests/xvfb/scenarios/drop_in_page.scn \
	  tests/xvfb/scenarios/break_in_editor.scn
	@echo "The page on a phone, by taps on its keys and in its answer field:"
	node tests/web/phone_session.js --page $(WEB_BUILD) --scenario-tool $(BUILD)/tests/xvfb/qor_scenario tests/web/scenarios/tapped_session.scn
	node tests/web/phone_session.js --page $(WEB_BUILD) --scenario-tool $(BUILD)/tests/xvfb/qor_scenario tests/web/scenarios/touched_session.scn
	node tests/web/phone_session.js --page $(WEB_BUILD) --scenario-tool $(BUILD)/tests/xvfb/qor_scenario tests/web/scenarios/zoomed_taps.scn
	node tests/web/phone_session.js --page $(WEB_BUILD) --scenario-tool $(BUILD)/tests/xvfb/qor_scenario --view zoomed tests/web/scenarios/zoomed_start.scn
	@echo "The page with no network after one visit:"
	node tests/web/offline_reload.js --page $(WEB_BUILD) --scenario-tool $(BUILD)/tests/xvfb/qor_scenario tests/xvfb/scenarios/save_reload.scn
	@echo "The folder for a static host (make web-dist), with no network after one visit, and its zip:"
	node tests/web/offline_reload.js --page $(WEB_BUILD)/dist --scenario-tool $(BUILD)/tests/xvfb/qor_scenario tests/xvfb/scenarios/save_reload.scn
	test "$$(ls $(WEB_BUILD)/dist | sort)" = "$$(cmake -E tar tf $(WEB_BUILD)/qor-web-*.zip | sort)"
	@echo "A saved sprite shared by a link, opened in another browser profile:"
	node tests/web/share_link.js --page $(WEB_BUILD) --scenario-tool $(BUILD)/tests/xvfb/qor_scenario tests/xvfb/scenarios/large_sprite_saved.scn
	@echo "Two tabs on one storage, a refused storage write, refused files, the delete button:"
	node tests/web/two_tabs.js --page $(WEB_BUILD)
	@echo "The storage holds only what a person saved: files given from outside, share names, storage gone, strays:"
	node tests/web/page_storage.js --page $(WEB_BUILD)

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package qor_VERSION_ARCH.deb in $(DEB_BUILD), built with Debian's own
# compiler and linker flags (hardening among them) for /usr, the window library in its
# multiarch folder, and checked as its test checks it.
deb: deps
	export DEB_BUILD_MAINT_OPTIONS=hardening=+all && \
	cmake -S . -B $(DEB_BUILD) -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr -DQOR_TESTS=OFF -DQOR_BENCHMARKS=OFF \
	  "-DCMAKE_CXX_FLAGS=$$(dpkg-buildflags --get CXXFLAGS) $$(dpkg-buildflags --get CPPFLAGS)" \
	  "-DCMAKE_EXE_LINKER_FLAGS=$$(dpkg-buildflags --get LDFLAGS)" \
	  "-DCMAKE_MODULE_LINKER_FLAGS=$$(dpkg-buildflags --get LDFLAGS)"
	cmake --build $(DEB_BUILD) -j $(JOBS)
	cd $(DEB_BUILD) && cpack -G DEB
	sh tests/deb_package_test.sh $(DEB_BUILD)/qor_*.deb

# The README's pictures, as the window shows them at its default size, and the icons.
screenshots: build
	./$(BUILD)/qor_screenshots docs
	./$(BUILD)/qor_screenshots --icon packaging/qor.png
	./$(BUILD)/qor_screenshots --icon packaging/qor-192.png 192
	./$(BUILD)/qor_screenshots --icon packaging/qor-512.png 512

bench: build
	./$(BUILD)/bench/qor_bench

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD) $(WEB_BUILD) $(DEB_BUILD)
