# Front door: `make demo` runs the generator and the plug-in on the shipped
# examples, `make test` builds and passes every test twice (plain, and with
# AddressSanitizer and UndefinedBehaviorSanitizer) and runs each fuzz target
# for a few seconds; `make fuzz` runs them for FUZZ_SECONDS each.
BUILD ?= build
SAN_BUILD ?= build/sanitize
DEB_BUILD ?= build/deb
FUZZ_BUILD ?= build/fuzz
FUZZ_SECONDS ?= 60
PREFIX ?= /usr/local
JOBS ?= $(shell nproc)
MAKEFLAGS += --no-print-directory

.PHONY: all deps build demo test test-plain test-sanitize test-fuzz fuzz fuzz-build fuzz-corpus \
	bench install deb \
	po-template format clean

all: build

# What the build needs beyond the machine image; silent when it is all there.
deps:
	@bash tools/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DKX_WERROR=ON
	cmake --build $(BUILD) -j$(JOBS)

demo: build
	bash tools/demo.sh $(BUILD)

test: test-plain test-sanitize test-fuzz

test-plain: build
	ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)

test-sanitize: deps
	cmake -S . -B $(SAN_BUILD) -DKX_WERROR=ON -DKX_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
	cmake --build $(SAN_BUILD) -j$(JOBS)
	ctest --test-dir $(SAN_BUILD) --output-on-failure -j$(JOBS)

# `sudo make install`: the programs, the plug-in (lib/kx/), the manual pages
# and the documentation below PREFIX; DESTDIR puts the tree elsewhere.
install: deps
	cmake -S . -B $(BUILD) -DKX_WERROR=ON -DCMAKE_INSTALL_PREFIX=$(PREFIX)
	cmake --build $(BUILD) -j$(JOBS)
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD)

# The Debian package, for `apt-get install ./build/deb/kx-news_VERSION_ARCH.deb`:
# debian/rules builds the programs alone with Debian's flags in a tree of its
# own (build/deb/tree, kept, so a second run builds only what changed); the
# test suite is `make test`'s. dh_clean only forgets the last run's steps.
deb: deps
	dpkg-checkbuilddeps
	dh_clean
	mkdir -p $(DEB_BUILD)
	DEB_BUILD_OPTIONS="parallel=$(JOBS) $(DEB_BUILD_OPTIONS)" DEB_RULES_REQUIRES_ROOT=no \
	  KX_DEB_DESTDIR="$(abspath $(DEB_BUILD))" debian/rules binary
	@echo "Debian package: $$(ls $(DEB_BUILD)/kx-news_*.deb)"

# The fuzz targets need clang; their tree is built apart from the others.
fuzz-build: deps
	cmake -S . -B $(FUZZ_BUILD) -DKX_WERROR=ON -DKX_FUZZ=ON \
	  -DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16
	cmake --build $(FUZZ_BUILD) --target fuzzers -j$(JOBS)

test-fuzz: fuzz-build
	bash tools/fuzz.sh $(FUZZ_BUILD) 3

fuzz: fuzz-build
	bash tools/fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# After a longer `make fuzz`: what it found that adds coverage joins
# fuzz/corpus (to be committed).
fuzz-corpus: fuzz-build
	bash tools/fuzz_corpus.sh $(FUZZ_BUILD)

bench: build
	bash tools/bench.sh $(BUILD)

# The template of the catalogues, build/po/kx-news.pot: where a translation
# into a new language starts (see the README).
po-template: build
	cmake --build $(BUILD) --target po-template

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD)
