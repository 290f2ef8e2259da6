// The command line as a script meets it: no terminal, messages on standard
// error one line each, exit statuses a script can test.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/base/configuration_file.h"
#include "core/base/settings.h"
#include "support/zephon_process.h"
#include "tui/reports/report_test_support.h"

namespace zephon {
namespace {

// Ends in a slash so that a file name can be appended directly. The tests read these files where
// they lie, so none of them is given to a command that would write over it.
const std::string kExamples = std::string(ZEPHON_SOURCE_DIR) + "/examples/";

TEST(CommandLineTest, VersionAndHelpAnswerOnStandardOutput) {
  const ProcessResult version = RunZephon({"--version"});
  EXPECT_EQ(version.status, 0);
  // rfind with position 0 can match only at the very start, so a result of 0 means "begins with".
  // The same idiom serves throughout these tests.
  EXPECT_EQ(version.out.rfind("zephon ", 0), 0u) << version.out;
  // The first newline being the last character shows two things at once: the line is ended, and no
  // second line follows.
  EXPECT_EQ(version.out.find('\n'), version.out.size() - 1) << "one line";
  EXPECT_EQ(version.err, "");

  const ProcessResult help = RunZephon({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* word : {"check", "analyse", "optimise", "plot", "zephon [FILE]"})
    EXPECT_NE(help.out.find(word), std::string::npos) << word;

  struct CommandHelp {
    const char* command;
    const char* mentions;
  };
  // Both spellings of analyse and optimise must reach a help text of their own. Only the first
  // element names its type; the braces after it take theirs from that one.
  for (const CommandHelp& c : {CommandHelp{"check", "FILE"},
                               {"analyse", "--format"},
                               {"analyze", "--functions"},
                               {"optimise", "--in-place"},
                               {"optimize", "--objective"},
                               {"plot", "--size"},
                               {"parts", "--drive"},
                               {"tolerance", "--draws"}}) {
    const ProcessResult r = RunZephon({c.command, "--help"});
    EXPECT_EQ(r.status, 0) << c.command;
    EXPECT_NE(r.out.find(c.mentions), std::string::npos) << c.command << "\n" << r.out;
    // The grid option must appear in the help of each command listed, not just of those that write
    // tables.
    EXPECT_NE(r.out.find("--subintervals"), std::string::npos) << c.command;
  }
}

// Every refusal is one line on standard error with status 2, and nothing on
// standard output.
TEST(CommandLineTest, BadUsageAndMissingFilesGiveTheirMessageAndStatus) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // Messages may stop short of the full text, since only their beginning is compared. Two of them
  // rest on sums: 0.01 to 100000 Hz is about 23.25 octaves, which at 96 points each needs some
  // 2232 subintervals, more than the 2000 allowed; and 3 subintervals give 4 points, too few for
  // the sample's 6 VARIABLE components.
  const std::vector<Case> cases = {
      {{"frob"}, "zephon: 'frob' is neither a command nor a file"},
      {{"analyse", "DEMO.DAT", "--bogus"},
       "zephon analyse: The following argument was not expected: --bogus; accepted: -h, "
       "--help, --functions, --format, -o, --output, --distance, --fmin, --fmax, "
       "--subintervals, --points-per-octave, --scale, --settings, --remove-delay"},
      {{"--bogus"},
       "zephon: '--bogus' is not an option; accepted: -h, --help, --version, "
       "or a command: check, analyse, optimise, plot, parts, tolerance, score"},
      {{"check"}, "zephon check: FILE is required"},
      {{"check", "/no/such/file.dat"},
       "zephon check: cannot open /no/such/file.dat: No such file or directory"},
      {{"analyse", "/no/such/file.dat"}, "zephon analyse: cannot open /no/such/file.dat"},
      {{"check", "/tmp"}, "zephon check: cannot open /tmp"},
      // A device is refused before anything reads from it.
      {{"optimise", "/dev/zero", "-o", "/tmp/x.dat"},
       "zephon optimise: cannot open /dev/zero: Not a regular file"},
      {{"analyse", "DEMO.DAT", "--format", "xml"},
       "zephon analyse: --format must be text, csv or json"},
      {{"analyse", "DEMO.DAT", "--functions", "99"},
       "zephon analyse: '99' is not a function of these data (1 to 14"},
      {{"analyse", "DEMO.DAT", "--functions", "total-spl,woofer"},
       "zephon analyse: 'woofer' is not a function"},
      {{"analyse", "DEMO.DAT", "--functions", "group-delay-3"},
       "zephon analyse: 'group-delay-3' is not a function of these data"},
      {{"analyse", "DEMO.DAT", "--functions", "group-delay-total", "--subintervals", "0"},
       "zephon analyse: 'group-delay-total' needs at least two frequency points"},
      {{"analyse", "DEMO.DAT", "--remove-delay", "soon"},
       "zephon analyse: --remove-delay must be auto or a delay in ms from -1000 to 1000, "
       "not soon"},
      {{"plot", "DEMO.DAT", "-o", "/tmp/p.png", "--functions", "group-delay-1"},
       "zephon plot: group-delay-1 is not drawn; `zephon analyse` writes it"},
      {{"analyse", "DEMO.DAT", "--fmin", "0"},
       "zephon analyse: --fmin must lie between 0.0001 and 1E6 Hz"},
      {{"analyse", "DEMO.DAT", "--fmin", "500", "--fmax", "100"},
       "zephon analyse: the lowest frequency (--fmin) must lie below the highest"},
      {{"analyse", "DEMO.DAT", "--subintervals", "2001"},
       "zephon analyse: --subintervals must lie between 0 and 2000"},
      {{"analyse", "DEMO.DAT", "--points-per-octave", "97"},
       "zephon analyse: --points-per-octave must lie between 1 and 96"},
      {{"plot", "DEMO.DAT", "-o", "/tmp/p.png", "--points-per-octave", "96", "--fmin",
        "0.01", "--fmax", "100000"},
       "zephon plot: --points-per-octave 96 needs more than 2001 points over this range"},
      {{"analyse", "DEMO.DAT", "--points-per-octave", "12", "--subintervals", "20"},
       "zephon analyse: --points-per-octave and --subintervals exclude each other"},
      {{"optimise", "DEMO.DAT", "-o", "/tmp/x.dat", "--points-per-octave", "12", "--scale",
        "lin"},
       "zephon optimise: --points-per-octave makes a log grid, not --scale lin"},
      {{"analyse", "DEMO.DAT", "--subintervals", "many"},
       "zephon analyse: Could not convert: --subintervals = many"},
      // Integers are decimal; a value is given once, and '' is no value.
      {{"analyse", "DEMO.DAT", "--subintervals", "0x10"},
       "zephon analyse: --subintervals: must be a decimal integer, not 0x10"},
      {{"analyse", "DEMO.DAT", "--fmin", "100", "--fmin", "200"},
       "zephon analyse: --fmin: given more than once"},
      {{"optimise", "DEMO.DAT", "--in-place", "--in-place"},
       "zephon optimise: --in-place: given more than once"},
      {{"analyse", ""}, "zephon analyse: FILE: a value is needed, not ''"},
      {{"analyse", "DEMO.DAT", "--fmin", ""},
       "zephon analyse: --fmin: a value is needed"},
      {{"analyse", "DEMO.DAT", "--settings", ""},
       "zephon analyse: --settings: a value is needed"},
      {{"optimise", "DEMO.DAT", "-o", "/tmp/x.dat", "--objective", ""},
       "zephon optimise: --objective: a value is needed"},
      {{"analyse", "DEMO.DAT", "--scale", "octave"},
       "zephon analyse: --scale must be log"},
      {{"analyse", "DEMO.DAT", "--settings", "/no/such/ZEPHON.CFG"},
       "zephon analyse: settings file /no/such/ZEPHON.CFG not used: it cannot be opened"},
      {{"optimise", "DEMO.DAT"}, "zephon optimise: give either -o OUT or --in-place"},
      {{"optimise", "DEMO.DAT", "--in-place"},
       "zephon optimise: the built-in sample cannot be changed in place"},
      {{"optimise", "DEMO.DAT", "-o", "x.dat", "--objective", "loudness"},
       "zephon optimise: --objective must be spl, impedance, listening-window or "
       "predicted-in-room"},
      {{"optimise", "DEMO.DAT", "-o", "/tmp/x.dat", "--objective", "impedance"},
       "zephon optimise: the data have no TARGET IMPEDANCE module"},
      {{"optimise", "DEMO.DAT", "-o", "/tmp/x.dat", "--subintervals", "3"},
       "zephon optimise: the grid has 4 frequency points, fewer than the 6 VARIABLE"},
      {{"optimise", "DEMO.DAT", "-o", "/tmp/x.dat", "--max-iterations", "0"},
       "zephon optimise: --max-iterations must lie between 1 and 32767"},
      {{"plot", "DEMO.DAT", "-o", "plot.gif"},
       "zephon plot: the output must end in .png, .svg or .pdf"},
      {{"plot", "DEMO.DAT", "-o", "/tmp/p.png", "--size", "100"},
       "zephon plot: --size must be WxH"},
      {{"plot", "DEMO.DAT", "-o", "/no/such/dir/p.png"},
       "zephon plot: cannot write /no/such/dir/p.png: No such file or directory"},
      {{"analyse", "DEMO.DAT", "-o", "/no/such/dir/t.txt"},
       "zephon analyse: cannot write /no/such/dir/t.txt"},
  };
  for (const Case& c : cases) {
    const ProcessResult r = RunZephon(c.args);
    // The label for failures is the command with its first argument, or the lone argument where
    // there is no second to index.
    const std::string shown = c.args.size() > 1 ? c.args[0] + " " + c.args[1] : c.args[0];
    EXPECT_EQ(r.status, 2) << shown << "\n" << r.err;
    // A status alone would not tell a refusal from a crash, so the run must also have ended
    // without a signal.
    EXPECT_EQ(r.signal, 0) << shown;
    // A wrong number of lines ends the whole test here, and the cases after it are not run; the
    // other expectations let the loop go on.
    ASSERT_EQ(r.ErrLines().size(), 1u) << shown << "\n" << r.err;
    EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << shown << "\n" << r.err;
    EXPECT_EQ(r.out, "") << shown;
  }
}

// Without a command word the program wants a terminal, with or without a data file. Its status is
// 1 here, which a script can tell from the 2 of a refused command.
TEST(CommandLineTest, FullScreenProgramStillNeedsATerminal) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, std::vector<std::string>{kExamples + "demo.dat"}}) {
    const ProcessResult r = RunZephon(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("terminal"), std::string::npos) << r.err;
  }
}

// Each class of problem the reader and the validity check know, with the
// line it lies on.
TEST(CheckTest, ReportsEachErrorWithItsLine) {
  ScratchDirectory dir;
  const std::string errors = dir.File("errors.dat");
  WriteFile(errors,
            "! reading errors of every kind\n"
            "CIRCUIT\n"
            "RES 8.2 1 2\n"          // 3: too few tokens
            "RES eight 1 2 FIXED\n"  // 4: conversion
            "FOO 1 2 3\n"            // 5: unrecognised
            "DRIVER 5\n"             // 6: driver number
            "Nothing\n"              // 7: its description, skipped
            "TARGET\n"
            "MPE 1000 2 3 X\n"       // 9: option word
            "FIL 2000 14 LOWPASS\n"  // 10: filter number
            "BUT 100 4 ALLPASS\n"    // 11: all-pass order
            "TITLE 5 T\n");          // 12: title lines
  const ProcessResult r = RunZephon({"check", errors});
  EXPECT_EQ(r.status, 2);
  const std::vector<std::string> expected = {
      errors + ":3: Too few tokens of data",
      errors + ":4: Error while trying to convert data",
      errors + ":5: Unrecognised data encountered",
      errors + ":6: Number in DRIVER module heading is not valid",
      errors + ":9: Can only select DB or LIN for peak in MPE data",
      errors + ":10: FIL number must be between 1 and 13",
      errors + ":11: ALLPASS type not valid for this order BUT filter",
      errors + ":12: Number of lines in TITLE module must be in range 0 < n < 4",
  };
  const std::vector<std::string> lines = r.ErrLines();
  // Stops the test on a mismatch, because the loop below indexes both lists with the same i.
  ASSERT_EQ(lines.size(), expected.size()) << r.err;
  for (size_t i = 0; i < lines.size(); ++i)
    EXPECT_EQ(lines[i].rfind(expected[i], 0), 0u)
        << lines[i] << "\nwanted " << expected[i];

  // Findings of the validity check: with the line of the item where there
  // is one, without where the finding concerns the whole file.
  const std::string invalid = dir.File("invalid.dat");
  // These lines all read without error, so that the validity check gets its turn. Components are
  // counted in the order they stand: RES is number 1 and CAP number 2, which is how the findings
  // name them.
  WriteFile(invalid,
            "CIRCUIT\n"
            "RES 8.2 2 1 FIXED\n"         // 2: nodes the wrong way round
            "CAP 0 1 3 VARIABLE\n"        // 3: value 0
            "SPK 3 0 2 0 0 0 POSITIVE\n"  // 4: driver 3 not defined
            "DRIVER 1\n"
            "Woofer\n"
            "SOUND PRESSURE\n"
            "SEN 90 DB\n");
  const ProcessResult v = RunZephon({"check", invalid});
  EXPECT_EQ(v.status, 2);
  const std::vector<std::string> findings = {
      invalid + ": no user TARGET module was specified",
      invalid + ":4: DRIVER 3 not defined but used in SPK submodule",
      invalid + ":2: node 1 is greater than node 2 for component 1 in CIRCUIT module",
      invalid + ":3: value less than 1.0E-15 for component number 2",
  };
  EXPECT_EQ(v.ErrLines(), findings) << v.err;
}

// A submodule before any module stops the reading with a hint; a full table
// ends it at the line that overflows.
TEST(CheckTest, ReadingStopsWithItsReason) {
  ScratchDirectory dir;
  const std::string early = dir.File("early.dat");
  WriteFile(early, "! no heading yet\nRES 8 1 2 FIXED\nCIRCUIT\n");
  const ProcessResult r = RunZephon({"check", early});
  EXPECT_EQ(r.status, 2);
  ASSERT_EQ(r.ErrLines().size(), 2u) << r.err;
  EXPECT_EQ(r.ErrLines()[0],
            early + ":2: No modules defined but submodule data encountered");
  EXPECT_EQ(r.ErrLines()[1].rfind(early + ": a module heading (CIRCUIT, ", 0), 0u);

  const std::string full = dir.File("full.dat");
  std::string text = "CIRCUIT\n";
  for (int s = 1; s <= 8; ++s) text += "SPK 1 0 2 0 0 0 POSITIVE\n";
  WriteFile(full, text);
  const ProcessResult f = RunZephon({"check", full});
  EXPECT_EQ(f.status, 2);
  // Driver 1 is used but never defined, yet the overflow is the only message: once reading has
  // stopped, no finding about the driver is printed.
  ASSERT_EQ(f.ErrLines().size(), 1u) << f.err;
  EXPECT_EQ(f.ErrLines()[0].rfind(full + ":9: Number SPK submodules exceeds 7", 0), 0u)
      << f.err;
}

// What the reader notices (here a grid wider than the measured files) goes
// to standard error from every command, and never changes its status.
TEST(CheckTest, EveryCommandReportsTheReadingNotes) {
  ScratchDirectory dir;
  const std::string file = kExamples + "measured/two-way.dat";
  const std::string text = FileContents(file);
  const auto lineOf = [&](const std::string& words) {
    const size_t at = text.find(words);
    EXPECT_NE(at, std::string::npos) << words;
    return std::to_string(1 + std::count(text.begin(), text.begin() + at, '\n'));
  };
  std::vector<std::string> notes;
  // The blank put before each name makes the search match the start of a word, not the tail of a
  // longer file name. The notes are compared as a list, so the names must stand here in the order
  // in which the reader reports them.
  for (const char* name : {"woofer.frd", "woofer.zma", "tweeter.frd", "tweeter.zma"}) {
    notes.push_back(file + ":" + lineOf(std::string(" ") + name) + ": note: " + name +
                    " covers 20 to 20186 Hz");
  }
  const std::vector<std::vector<std::string>> calls = {
      {"check", file},
      {"analyse", file, "-o", dir.File("t.txt")},
      {"plot", file, "-o", dir.File("p.svg")},
  };
  // The arguments are copied, as each call gets the wide grid appended. From 10 to 30000 Hz it
  // passes the measured 20 to 20186 Hz at both ends, and each file still gives one note, not two.
  for (std::vector<std::string> args : calls) {
    args.insert(args.end(), {"--fmin", "10", "--fmax", "30000"});
    const ProcessResult r = RunZephon(args);
    EXPECT_EQ(r.status, 0) << args[0] << "\n" << r.err;
    EXPECT_EQ(r.ErrLines(), notes) << args[0];
  }
}

TEST(CheckTest, ExamplesAndTheSampleReadWithoutErrors) {
  // Counted so that the test cannot pass by finding nothing: with an empty or moved folder the
  // loop would check no file at all.
  int examples = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(kExamples)) {
    // The folder also holds measured curves, which are read through the data files and are not
    // data files themselves.
    if (entry.path().extension() != ".dat") continue;
    ++examples;
    const ProcessResult r = RunZephon({"check", entry.path().string()});
    EXPECT_EQ(r.status, 0) << entry.path() << "\n" << r.err;
    EXPECT_EQ(r.err, "") << entry.path();
  }
  EXPECT_GE(examples, 3);
  EXPECT_EQ(RunZephon({"check", "DEMO.DAT"}).status, 0);
  EXPECT_EQ(RunZephon({"check", "demo.dat"}).status, 0)
      << "the sample's name in any case";
}

// The saved settings choose the grid, the options override them, and no
// command writes the settings file.
TEST(SettingsTest, SavedSettingsApplyAndStayUntouched) {
  ScratchDirectory config;
  // The saved file: 10 subintervals from 100 Hz on a linear scale.
  Settings settings;
  ProgramState state;
  // The defaults go in first, since they would overwrite the changes below. Whatever is not
  // changed afterwards keeps its default in the saved file.
  ApplyDefaultSettings(settings, state);
  settings.analysis.subintervals = 10;
  // The point count is one more than the subintervals and has to be set along with them.
  settings.analysis.pointCount = 11;
  settings.analysis.fMin = 100.0f;
  settings.analysis.scale = "LIN";
  const std::string text = ConfigurationText(settings);
  const std::string saved = config.File("ZEPHON.CFG");
  WriteFile(saved, text);

  ProcessSetup setup;
  setup.configDirectory = config.File("");
  const ProcessResult r = RunZephon({"analyse", "DEMO.DAT", "--functions", "1"}, setup);
  ASSERT_EQ(r.status, 0) << r.err;
  // Skips the heading: from the first three quotes on to the end of that line, and one character
  // further to the first row of numbers. Each row starts with the frequency, nine characters wide
  // with one decimal, hence the four blanks before 100.0.
  const std::string grid = r.out.substr(r.out.find("\n", r.out.find("\"\"\"")) + 1);
  EXPECT_EQ(grid.substr(0, 9), "    100.0");
  EXPECT_EQ(std::count(grid.begin(), grid.end(), '\n'), 11);

  // Each saved value is overridden, the scale too. Two subintervals give three points, and on a
  // log scale the middle one is the geometric mean, 2000 Hz; had the saved LIN still held, it
  // would be 2500 Hz.
  const ProcessResult over =
      RunZephon({"analyse", "DEMO.DAT", "--functions", "1", "--subintervals", "2",
                 "--scale", "log", "--fmin", "1000", "--fmax", "4000"},
                setup);
  ASSERT_EQ(over.status, 0) << over.err;
  EXPECT_NE(over.out.find("   1000.0"), std::string::npos);
  EXPECT_NE(over.out.find("   2000.0"), std::string::npos);
  EXPECT_NE(over.out.find("   4000.0"), std::string::npos);

  // --settings names another file; a broken saved file leaves the defaults
  // with one notice.
  ScratchDirectory other;
  const std::string broken = other.File("ZEPHON.CFG");
  WriteFile(broken, "49\r\n");
  ProcessSetup brokenSetup;
  brokenSetup.configDirectory = other.File("");
  // The configuration directory holds the broken file, so output equal to the first run's shows
  // that the file named with --settings was used in its place.
  const ProcessResult named = RunZephon(
      {"analyse", "DEMO.DAT", "--settings", saved, "--functions", "1"}, brokenSetup);
  EXPECT_EQ(named.out, r.out);
  const ProcessResult notice = RunZephon({"check", "DEMO.DAT"}, brokenSetup);
  EXPECT_EQ(notice.status, 0);
  ASSERT_EQ(notice.ErrLines().size(), 1u) << notice.err;
  EXPECT_NE(notice.err.find("not used"), std::string::npos);

  // Equal contents show that neither file was rewritten, and the entry counts that nothing, such
  // as a backup or a temporary file, was put beside them.
  EXPECT_EQ(FileContents(saved), text);
  EXPECT_EQ(FileContents(broken), "49\r\n");
  EXPECT_EQ(config.EntryCount(), 1);
  EXPECT_EQ(other.EntryCount(), 1);
}

// What is no settings file is refused before anything waits on it or reads
// it whole: named with --settings the command stops with the reason; as the
// saved ZEPHON.CFG the command goes on with the defaults after a note, and
// leaves the thing as it is.
TEST(SettingsTest, WhatIsNoSettingsFileIsRefusedAtOnce) {
  enum Kind { kDirectory, kFifo, kDevice, kOversized };
  // Makes the thing at path (the device through a link to it).
  const auto make = [](Kind kind, const std::string& path) {
    switch (kind) {
      case kDirectory:
        std::filesystem::create_directory(path);
        break;
      case kFifo:
        // Opening a FIFO for reading normally blocks until someone opens it for writing, and
        // nobody does here. A fatal assertion may stand in this lambda because it returns nothing;
        // a failure leaves only the lambda, not the test.
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        break;
      case kDevice:
        // The device yields zeros without end, so a reader waiting for the end of the file would
        // never finish. The link must be judged by what it points to.
        std::filesystem::create_symlink("/dev/zero", path);
        break;
      case kOversized:
        WriteFile(path, "");
        // One byte over the limit is the smallest file that must be refused. Growing the file by
        // its size spares writing the contents.
        std::filesystem::resize_file(path, kMaxConfigurationBytes + 1);
        break;
    }
  };
  struct Case {
    Kind kind;
    const char* reason;
  };
  const Case cases[] = {{kDirectory, "Is a directory"},
                        {kFifo, "Not a regular file"},
                        {kDevice, "Not a regular file"},
                        {kOversized, "File too large"}};
  ProcessSetup bounded;
  // A command that waits on the FIFO or reads the device for ever is cut off after this time, so
  // the failure shows as a wrong result and not as a hanging test.
  bounded.timeoutSeconds = 20;
  // Counted in kilobytes, this is 1 GiB. It catches a command that gives the right message, but
  // only after reading a great deal into memory.
  constexpr long kMostKilobytes = 1 << 20;  // reading on would pass it in a second
  for (const Case& c : cases) {
    // Both messages share this part with its full stop. The refusal ends there, while the note
    // goes on with the sentence about the defaults.
    const std::string problem = std::string("it cannot be opened: ") + c.reason + ".";
    ScratchDirectory elsewhere;
    const std::string named = elsewhere.File("settings");
    make(c.kind, named);
    const ProcessResult r =
        RunZephon({"check", "DEMO.DAT", "--settings", named}, bounded);
    EXPECT_EQ(r.status, 2) << c.reason << "\n" << r.err;
    EXPECT_EQ(r.err,
              "zephon check: settings file " + named + " not used: " + problem + "\n");
    EXPECT_LT(r.peakKilobytes, kMostKilobytes) << c.reason;

    ScratchDirectory config;
    const std::string saved = config.File("ZEPHON.CFG");
    make(c.kind, saved);
    // Copied from the bounded setup so that the time limit holds for this run as well.
    ProcessSetup setup = bounded;
    setup.configDirectory = config.File("");
    const ProcessResult noted = RunZephon({"check", "DEMO.DAT"}, setup);
    EXPECT_EQ(noted.status, 0) << c.reason << "\n" << noted.err;
    EXPECT_EQ(noted.err, "zephon check: " + saved + " not used: " + problem +
                             " The default settings apply.\n");
    EXPECT_LT(noted.peakKilobytes, kMostKilobytes) << c.reason;
    EXPECT_EQ(config.EntryCount(), 1) << "no command moves or writes a settings file";
  }
}

TEST(StreamsTest, OutputMayBeAFileNullOrAClosedPipe) {
  ScratchDirectory dir;
  ProcessSetup toNull;
  toNull.stdoutPath = "/dev/null";
  const ProcessResult null = RunZephon({"analyse", "DEMO.DAT"}, toNull);
  EXPECT_EQ(null.status, 0);
  EXPECT_EQ(null.err, "");

  ProcessSetup toFile;
  toFile.stdoutPath = dir.File("out.txt");
  // Having a file as standard input must not matter: the data come from the argument, and the
  // table must equal the one written with -o, which gets no such input.
  toFile.stdinPath = kExamples + "demo.dat";  // standard input a file
  EXPECT_EQ(RunZephon({"analyse", "DEMO.DAT"}, toFile).status, 0);
  const ProcessResult direct =
      RunZephon({"analyse", "DEMO.DAT", "-o", dir.File("direct.txt")});
  EXPECT_EQ(direct.out, "");
  EXPECT_EQ(FileContents(dir.File("out.txt")), FileContents(dir.File("direct.txt")));

  ProcessSetup closed;
  // Writing to a pipe that nobody reads raises SIGPIPE, which by default kills the process
  // silently. A signal of 0 with status 2 shows that the command met the failed write as an
  // ordinary error and could still report it.
  closed.stdoutClosedPipe = true;
  const ProcessResult pipe = RunZephon({"analyse", "DEMO.DAT"}, closed);
  EXPECT_EQ(pipe.signal, 0) << "ended by signal " << pipe.signal;
  EXPECT_EQ(pipe.status, 2);
  EXPECT_EQ(pipe.err.rfind("zephon analyse: cannot write the output: Broken pipe", 0), 0u)
      << pipe.err;
}

}  // namespace
}  // namespace zephon
