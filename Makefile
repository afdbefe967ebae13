# Thin wrapper over CMake. `make test` and `make run` are all a new machine needs.
BUILD   ?= build
PREFIX  ?= $(CURDIR)/install
JOBS    ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all setup configure build test install run clean

all: build

setup:
	bash tools/setup.sh

configure: setup
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# Starts the main program Coursewright as a new teacher meets it: the login,
# then the frame over the sample module (a user hive of its own under
# $(BUILD)/run/coursewright).
run: install
	bash tools/run-coursewright.sh "$(PREFIX)" "$(BUILD)"

clean:
	rm -rf $(BUILD)
