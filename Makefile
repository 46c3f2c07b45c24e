# The two commands of the README, and the benchmarks and fuzzers.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: run test bench fuzz deps build built clean mutants differential

# What building and testing need, from Debian's packages: the commands below
# but build install it first; build alone only builds.
deps:
	@scripts/install-deps.sh

build:
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
	@cmake --build $(BUILD) -j $(JOBS) > $(BUILD)/build.log 2>&1 || { cat $(BUILD)/build.log; exit 1; }

# The build after the install, in that order also under make -j.
built: deps
	@$(MAKE) --no-print-directory build

run: built
	@scripts/demo.sh $(BUILD)

# Twice as many tests at once as processors. Most tests are a shell loop of
# short runs, which keeps at most one processor busy, and some mostly wait:
# terminal_setup on tmux (on a processor a fifth of its time), setup_dialogue
# and multi_node on keys typed into DOSBox windows (half). With only as many
# tests as processors, each such test leaves a processor idle. The tests
# that start many processes of their own (links, the DOSBox-X runs, the
# FreeDOS cases in qemu, the fault sweep) fill the gaps. Each test keeps to
# folders and an X display of its own, so more at once cost only memory.
TEST_JOBS ?= $(shell echo $$((2 * $(JOBS))))
# The real-DOS tests' scratch folders on a RAM disk where there is one with
# room (scripts/test-scratch.sh), else in the default TMPDIR.
TEST_SCRATCH ?= $(shell scripts/test-scratch.sh)
# DOSBox-X for the tests, into the build tree.
test: built
	@scripts/install-emulators.sh $(BUILD)
	@cd $(BUILD) && $(if $(TEST_SCRATCH),OUTPOST_TEST_SCRATCH=$(TEST_SCRATCH)) ctest --output-on-failure -j $(TEST_JOBS)

bench: built
	@scripts/bench.sh $(BUILD)

fuzz: built
	@scripts/fuzz.sh $(BUILD) 300

# COUNT installs drawn from SEED, each checked with OUTPOST /CHECK and handed
# over for real on FreeDOS and MS-DOS, and checked by outpost --check on Linux;
# every disagreement printed with its install (ONLY=PATTERN: the drawn
# installs whose names match, to run one again).
SEED ?= 1
COUNT ?= 60
differential: built
	@BUILD=$(abspath $(BUILD)) SEED=$(SEED) COUNT=$(COUNT) DIFFERENTIAL_ONLY="$(ONLY)" bash tests/differential/differential.sh

# A seeded sample of one-line changes to the product code, each built and
# tested in scratch copies side by side (MUTANTS, SEED, WORKERS, COMMIT).
mutants: deps
	@scripts/mutants.sh $(BUILD)

clean:
	rm -rf $(BUILD)

.PHONY: dist package

# The whole release: the archive for a board's file area (OUTP<major><minor><patch>.ZIP)
# and the FreeDOS package in $(BUILD)/dist, and the Debian package in $(BUILD).
dist: package
	@cmake --build $(BUILD) --target dist

# The Debian package alone, in $(BUILD).
package: built
	@cd $(BUILD) && cpack -G DEB
