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

.PHONY: run test build bench fuzz clean deps test-deps install uninstall

# The Debian packages the program needs to build and run (`make run`,
# `make install`), and those only the tests and benchmarks need besides. A
# fresh Debian 12 machine lacks some of them: `deps` and `test-deps` install
# those with apt-get when run as root, and otherwise stop with the one
# command to type.
PACKAGES := g++ cmake libncurses-dev libpng-dev libfftw3-dev libcli11-dev \
  nlohmann-json3-dev libcairo2-dev fonts-dejavu-core
TEST_PACKAGES := libgtest-dev libbenchmark-dev clang tmux libfiu-dev libxml2-dev \
  poppler-utils
# The benchmarks compare the network solver with this circuit simulator.
BENCH_PACKAGES := ngspice

deps:
	@./tools/install-packages $(PACKAGES)

test-deps:
	@./tools/install-packages $(PACKAGES) $(TEST_PACKAGES)

build: deps
	cmake -S . -B $(RELEASE_DIR) -DCMAKE_BUILD_TYPE=Release -DZEPHON_TESTS=OFF
	cmake --build $(RELEASE_DIR) -j $(JOBS) --target zephon

# The measured two-way example: its data file and the FRD and ZMA files it names.
MEASURED_EXAMPLE := $(wildcard examples/measured/*.dat examples/measured/*.frd examples/measured/*.zma)

# The folders the files go to, under PREFIX; install records those of them
# (and of their parents) that it had to create in CREATED_LIST, relative to
# DESTDIR, so that uninstall removes just those, and only when empty.
INSTALL_FOLDERS = $(PREFIX)/bin $(PREFIX)/share/man/man1 \
  $(PREFIX)/share/doc/zephon/examples/measured
CREATED_LIST = $(DOC_DIR)/installed-folders

# `make install` puts the program with its picture plug-in (which plot
# loads from the program's own folder), its manual page, the README, the
# data-format guide and the examples under PREFIX (inside DESTDIR when set,
# for packaging); `make uninstall` takes exactly those away again, with the
# folders install created that are left empty.
install: build
	@created=""; for f in $(INSTALL_FOLDERS); do \
	  while [ "$$f" != / ] && [ ! -d "$(DESTDIR)$$f" ]; do \
	    created="$$created $$f"; f=$$(dirname "$$f"); \
	  done; \
	done; \
	install -d $(BIN_DIR) $(MAN_DIR) $(DOC_DIR)/examples/measured && \
	if [ -n "$$created" ]; then printf '%s\n' $$created | sort -u >> $(CREATED_LIST); fi
	install -m 755 $(RELEASE_DIR)/zephon $(BIN_DIR)/zephon
	install -m 644 $(RELEASE_DIR)/zephon-plot.so $(BIN_DIR)/zephon-plot.so
	install -m 644 docs/zephon.1 $(MAN_DIR)/zephon.1
	install -m 644 README.md docs/*.md $(DOC_DIR)/
	install -m 644 examples/*.dat $(DOC_DIR)/examples/
	install -m 644 $(MEASURED_EXAMPLE) $(DOC_DIR)/examples/measured/

# The deepest folder first: a parent sorts before its children.
uninstall:
	rm -f $(BIN_DIR)/zephon $(BIN_DIR)/zephon-plot.so $(MAN_DIR)/zephon.1 $(DOC_DIR)/README.md
	rm -f $(addprefix $(DOC_DIR)/,$(notdir $(wildcard docs/*.md)))
	rm -f $(addprefix $(DOC_DIR)/examples/,$(notdir $(wildcard examples/*.dat)))
	rm -f $(addprefix $(DOC_DIR)/examples/measured/,$(notdir $(MEASURED_EXAMPLE)))
	@folders="$(PREFIX)/share/doc/zephon/examples/measured \
	  $(PREFIX)/share/doc/zephon/examples $(PREFIX)/share/doc/zephon"; \
	if [ -f $(CREATED_LIST) ]; then \
	  folders="$$folders $$(cat $(CREATED_LIST))"; rm -f $(CREATED_LIST); \
	fi; \
	for f in $$(printf '%s\n' $$folders | sort -ru); do \
	  rmdir "$(DESTDIR)$$f" 2>/dev/null || true; \
	done

run: build
	./$(RELEASE_DIR)/zephon $(if $(FILE),"$(FILE)")

# The optimised build is the one `make run` makes: it must build too. The
# unit and session tests run last, so their summary closes the output.
test: test-deps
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

bench: test-deps
	@./tools/install-packages --optional $(BENCH_PACKAGES)
	cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DZEPHON_TESTS=OFF -DZEPHON_BENCH=ON
	cmake --build build/bench -j $(JOBS)
	@for b in build/bench/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf build
