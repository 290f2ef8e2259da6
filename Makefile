# The two commands a new user types: `make run` and `make test`.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
RELEASE_DIR := build/release
TEST_DIR := build/test
FUZZ_DIR := build/fuzz
FUZZ_SECONDS ?= 20

.PHONY: run test build bench fuzz clean deps

# The Debian packages the build needs. A fresh Debian 12 machine lacks some
# of them: `deps` installs those with apt-get when it runs as root, and
# otherwise stops with the one command to type.
PACKAGES := g++ cmake libgtest-dev libbenchmark-dev libncurses-dev libpng-dev \
  clang tmux libfftw3-dev libcli11-dev nlohmann-json3-dev libcairo2-dev \
  libfiu-dev
# The benchmarks compare the network solver with this circuit simulator.
BENCH_PACKAGES := ngspice

deps:
	@./tools/install-packages $(PACKAGES)

build: deps
	cmake -S . -B $(RELEASE_DIR) -DCMAKE_BUILD_TYPE=Release -DZEPHON_TESTS=OFF
	cmake --build $(RELEASE_DIR) -j $(JOBS) --target zephon

run: build
	./$(RELEASE_DIR)/zephon $(if $(FILE),"$(FILE)")

# The optimised build is the one `make run` makes: it must build too. The
# unit and session tests run last, so their summary closes the output.
test: deps
	cmake -S . -B $(TEST_DIR) -DCMAKE_BUILD_TYPE=Debug -DZEPHON_SANITIZE=ON
	cmake --build $(TEST_DIR) -j $(JOBS)
	$(MAKE) build
	$(MAKE) fuzz
	cd $(TEST_DIR) && ctest --output-on-failure -j $(JOBS)

fuzz:
	@if [ -f tests/fuzz/CMakeLists.txt ]; then \
	  CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DZEPHON_TESTS=OFF -DZEPHON_FUZZ=ON -DZEPHON_FUZZ_SECONDS=$(FUZZ_SECONDS) && \
	  cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzz_all && \
	  cd $(FUZZ_DIR) && ctest --output-on-failure -j $(JOBS); \
	fi

bench: deps
	@./tools/install-packages --optional $(BENCH_PACKAGES)
	cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DZEPHON_TESTS=OFF -DZEPHON_BENCH=ON
	cmake --build build/bench -j $(JOBS)
	@for b in build/bench/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf build
