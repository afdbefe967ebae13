# Thin wrapper over CMake. `make test` and `make run` are all a new machine needs.
BUILD   ?= build
PREFIX  ?= $(CURDIR)/install
JOBS    ?= $(shell nproc)
CMAKE_FLAGS ?=

PACKAGE_BUILD ?= build-package

.PHONY: all setup configure build test install run clean package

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

# The Debian package tessaly_<version>_<arch>.deb, built in a folder of its
# own without the tests: copied to the room's computers and installed there
# with `apt install ./tessaly_<version>_<arch>.deb`.
package: setup
	cmake -S . -B $(PACKAGE_BUILD) -G Ninja -DTESSALY_BUILD_TESTS=OFF -DTESSALY_BUILD_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(PACKAGE_BUILD) -j $(JOBS) --target package
	@ls -1 $(PACKAGE_BUILD)/tessaly_*.deb

clean:
	rm -rf $(BUILD) $(PACKAGE_BUILD)
