# The two commands a new user types: `make run` and `make test`.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
RELEASE_DIR := build/release
TEST_DIR := build/test
FUZZ_DIR := build/fuzz
FUZZ_SECONDS ?= 20

PREFIX ?= /usr/local
DESTDIR ?=
BIN_DIR = $(DESTDIR)$(PREFIX)/bin
MAN_DIR = $(DESTDIR)$(PREFIX)/share/man/man1
DOC_DIR = $(DESTDIR)$(PREFIX)/share/doc/zephon

.PHONY: run test build bench fuzz clean deps install uninstall

# The Debian packages the build needs. A fresh Debian 12 machine lacks some
# of them: `deps` installs those with apt-get when it runs as root, and
# otherwise stops with the one command to type.
PACKAGES := g++ cmake libgtest-dev libbenchmark-dev libncurses-dev libpng-dev \
  clang tmux libfftw3-dev libcli11-dev nlohmann-json3-dev libcairo2-dev \
  libfiu-dev fonts-dejavu-core libxml2-dev poppler-utils
# The benchmarks compare the network solver with this circuit simulator.
BENCH_PACKAGES := ngspice

deps:
	@./tools/install-packages $(PACKAGES)

build: deps
	cmake -S . -B $(RELEASE_DIR) -DCMAKE_BUILD_TYPE=Release -DZEPHON_TESTS=OFF
	cmake --build $(RELEASE_DIR) -j $(JOBS) --target zephon

# The measured two-way example: its data file and the FRD and ZMA files it names.
MEASURED_EXAMPLE := $(wildcard examples/measured/*.dat examples/measured/*.frd examples/measured/*.zma)

# `make install` puts the program with its picture plug-in (which plot loads
# from the program's own folder), its manual page, the data-format guide
# and the examples under PREFIX (inside DESTDIR when set, for packaging);
# `make uninstall` takes exactly those away again.
install: build
	install -d $(BIN_DIR) $(MAN_DIR) $(DOC_DIR)/examples $(DOC_DIR)/examples/measured
	install -m 755 $(RELEASE_DIR)/zephon $(BIN_DIR)/zephon
	install -m 644 $(RELEASE_DIR)/zephon-plot.so $(BIN_DIR)/zephon-plot.so
	install -m 644 docs/zephon.1 $(MAN_DIR)/zephon.1
	install -m 644 docs/*.md $(DOC_DIR)/
	install -m 644 examples/*.dat $(DOC_DIR)/examples/
	install -m 644 $(MEASURED_EXAMPLE) $(DOC_DIR)/examples/measured/

uninstall:
	rm -f $(BIN_DIR)/zephon $(BIN_DIR)/zephon-plot.so $(MAN_DIR)/zephon.1
	rm -f $(addprefix $(DOC_DIR)/,$(notdir $(wildcard docs/*.md)))
	rm -f $(addprefix $(DOC_DIR)/examples/,$(notdir $(wildcard examples/*.dat)))
	rm -f $(addprefix $(DOC_DIR)/examples/measured/,$(notdir $(MEASURED_EXAMPLE)))
	-rmdir $(DOC_DIR)/examples/measured $(DOC_DIR)/examples $(DOC_DIR) 2>/dev/null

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
