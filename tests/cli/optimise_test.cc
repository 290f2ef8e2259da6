// optimise runs the optimiser of the full-screen program and writes the data
// file again with nothing changed but the values of the VARIABLE components.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "core/description/data_lines.h"
#include "tui/reports/report_test_support.h"
#include "support/zephon_process.h"

namespace zephon {
namespace {

// Every comparison in these tests is made against this copy. Several runs name DEMO.DAT instead,
// which no test writes, so both names must lead to the same text for those comparisons to hold.
const std::string kDemo = std::string(ZEPHON_SOURCE_DIR) + "/examples/demo.dat";
// The figures expected below (1.4315 dB, 0.4852 dB, 13 iterations) belong to this grid. The
// terminal test spells the same options out inside its shell command, so a change here must be
// made there too.
const std::vector<std::string> kSampleGrid = {"--fmin", "1000",           "--fmax",
                                              "20000",  "--subintervals", "20"};

// The copy taken by value is extended at its end, so the command and file name stay in front and
// the grid options follow the test's own.
std::vector<std::string> Args(std::vector<std::string> args) {
  args.insert(args.end(), kSampleGrid.begin(), kSampleGrid.end());
  return args;
}

// Blank lines stay as empty strings, which keeps line i of one file paired with line i of another.
// A missing newline after the last line makes no difference to the result.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Runs of blanks count as one separator, so a shift of column is invisible here and has to be
// checked on the whole line.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// The sample on the grid its comments name reaches the figure the
// full-screen optimiser reaches, and the file it writes reads back with
// exactly that error.
TEST(OptimiseTest, SampleReachesItsTargetAndReadsBackTheSame) {
  ScratchDirectory dir;
  const std::string out = dir.File("tuned.dat");
  const ProcessResult r = RunZephon(Args({"optimise", "DEMO.DAT", "-o", out}));
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = r.ErrLines();
  // Stops the test before back(), front() and size() - 2 are used; with fewer than two lines the
  // subtraction would wrap round or name the wrong line.
  ASSERT_GE(lines.size(), 2u) << r.err;
  EXPECT_EQ(lines.back(),
            "start error 1.4315 dB, final error 0.4852 dB, 13 iterations, converged");
  // Without a terminal: one line per improvement, the best error falling.
  EXPECT_EQ(lines.front().rfind("iteration 1: error ", 0), 0u) << lines.front();
  // The line before the summary is the last improvement, and its iteration and error must agree
  // with the summary's.
  EXPECT_EQ(lines[lines.size() - 2], "iteration 13: error 0.4852 dB");

  const std::string sample = FileContents(kDemo);
  const std::string tuned = FileContents(out);
  const std::vector<std::string> before = Lines(sample), after = Lines(tuned);
  // Must stop the test on a mismatch, since the loop indexes both vectors by the length of the
  // first.
  ASSERT_EQ(before.size(), after.size());
  int changed = 0;
  for (size_t i = 0; i < before.size(); ++i) {
    if (before[i] == after[i]) continue;
    ++changed;
    // Only the value of a VARIABLE component, in place.
    const std::vector<std::string> was = Words(before[i]), now = Words(after[i]);
    ASSERT_EQ(was.size(), now.size()) << after[i];
    EXPECT_EQ(now.back(), "VARIABLE") << after[i];
    for (size_t w = 0; w < was.size(); ++w) {
      // Word 1 is the value, as 5.6 in "RES 5.6 0 2 VARIABLE"; the kind, the nodes and the closing
      // keyword must match exactly.
      if (w == 1) continue;
      EXPECT_EQ(was[w], now[w]) << after[i];
    }
    EXPECT_EQ(after[i].find(now[1]), before[i].find(was[1]))
        << "the value stays in its column";
    float value = 0.0f;
    EXPECT_TRUE(ParseReal(now[1], value)) << now[1];
  }
  EXPECT_EQ(changed, 6);

  // The start error comes from the values as read back, before any iteration, so a limit of 1
  // keeps the run short without touching the figure compared.
  const ProcessResult again = RunZephon(
      Args({"optimise", out, "-o", dir.File("again.dat"), "--max-iterations", "1"}));
  ASSERT_FALSE(again.ErrLines().empty()) << again.err;
  EXPECT_EQ(again.ErrLines().back().rfind("start error 0.4852 dB, ", 0), 0u) << again.err;
}

// On a terminal the progress is one bar line drawn again in place.
TEST(OptimiseTest, TerminalShowsAProgressBar) {
  ScratchDirectory dir;
  // script gives the program a pseudo-terminal: -c takes the command, -e passes on its exit
  // status, and /dev/null discards the typescript. The paths sit in single quotes inside a
  // double-quoted argument, so they must hold no quotes themselves.
  const std::string command = "ZEPHON_CONFIG_DIR='" + dir.Slash() + "' script -qec \"'" +
                              std::string(ZEPHON_BINARY_DIR) +
                              "/zephon' optimise DEMO.DAT -o '" + dir.File("o.dat") +
                              "' --fmin 1000 --fmax 20000 --subintervals 20\" /dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string shown;
  char buffer[4096];
  // Appends by count because fread adds no terminating zero. Reading to the end before pclose lets
  // the child finish; closing early could end it with a broken pipe.
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    shown.append(buffer, n);
  EXPECT_EQ(pclose(pipe), 0) << shown;
  // The leading carriage return shows the line being redrawn in place. The bar is full because
  // 0.4852 dB lies below the 0.5000 dB target.
  EXPECT_NE(
      shown.find("\r[##############################] iteration 13, error 0.4852 dB, "
                 "target 0.5000 dB"),
      std::string::npos)
      << shown;
  // The bar writes a comma after the number and the plain form a colon, so this search cannot
  // match the bar itself.
  EXPECT_EQ(shown.find("iteration 13: error"), std::string::npos)
      << "no line per improvement";
  EXPECT_NE(shown.find("final error 0.4852 dB, 13 iterations, converged"),
            std::string::npos);
}

// The same optimisation runs twice, first into a separate file that then serves as the expected
// content of the in-place result.
TEST(OptimiseTest, InPlaceKeepsTheOldFile) {
  ScratchDirectory dir;
  const std::string file = dir.File("demo.dat");
  const std::string sample = FileContents(kDemo);
  WriteFile(file, sample);
  // Set after the file is written, to a mode that differs from the usual 0644, so a replacement
  // created with default permissions would show.
  chmod(file.c_str(), 0640);
  const ProcessResult byName =
      RunZephon(Args({"optimise", kDemo, "-o", dir.File("by-o.dat")}));
  ASSERT_EQ(byName.status, 0) << byName.err;
  const ProcessResult r = RunZephon(Args({"optimise", file, "--in-place"}));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(FileContents(file + ".bak"), sample);
  EXPECT_EQ(FileContents(file), FileContents(dir.File("by-o.dat")));
  struct stat info {};
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u) << "the replaced file keeps its mode";
  // The three are demo.dat, its .bak and by-o.dat.
  EXPECT_EQ(dir.EntryCount(), 3) << "no temporary file left";
}

TEST(OptimiseTest, TargetNotReachedAndIterationLimitExitWithThree) {
  ScratchDirectory dir;
  // Two iterations fall well short of the 13 the sample takes to converge.
  const ProcessResult limit = RunZephon(
      Args({"optimise", "DEMO.DAT", "-o", dir.File("a.dat"), "--max-iterations", "2"}));
  EXPECT_EQ(limit.status, 3);
  EXPECT_NE(limit.ErrLines().back().find(", 2 iterations, iteration limit"),
            std::string::npos)
      << limit.err;
  // A target of 0.01 dB lies far below the 0.4852 dB at which the sample converges, so this run
  // ends by itself without meeting it.
  const ProcessResult strict = RunZephon(
      Args({"optimise", "DEMO.DAT", "-o", dir.File("b.dat"), "--error", "0.01"}));
  EXPECT_EQ(strict.status, 3);
  EXPECT_NE(strict.ErrLines().back().find("target not reached"), std::string::npos)
      << strict.err;
  // The best values found are written all the same.
  EXPECT_NE(FileContents(dir.File("b.dat")), "");
}

TEST(OptimiseTest, ImpedanceObjectiveReportsPerCent) {
  ScratchDirectory dir;
  const std::string measured = std::string(ZEPHON_SOURCE_DIR) + "/examples/experimental-curves.dat";
  const ProcessResult r =
      RunZephon({"optimize", measured, "--objective", "impedance", "--max-iterations",
                 "3", "-o", dir.File("flat.dat")});
  // Three iterations may or may not meet the target, so both statuses pass; the test is about the
  // unit in the summary.
  EXPECT_TRUE(r.status == 0 || r.status == 3) << r.err;
  const std::string summary = r.ErrLines().back();
  EXPECT_EQ(summary.rfind("start error ", 0), 0u) << summary;
  EXPECT_NE(summary.find(" %, final error "), std::string::npos) << summary;
}

// With CONSTRAINTS the summary line names the constrained run's status and
// the facts follow it on stderr; the module is kept byte for byte, and a
// floor no range allows is infeasible, status 3, with the least-violating
// result still written.
TEST(OptimiseTest, ConstrainedRunReportsItsFactsAndStatus) {
  ScratchDirectory dir;
  const std::string module = "CONSTRAINTS\nBAND 1000 20000 ! Hz\nZMIN 3.0\n";
  const std::string in = dir.File("constrained.dat");
  WriteFile(in, FileContents(kDemo) + module);
  const std::string out = dir.File("tuned.dat");
  const ProcessResult r = RunZephon(
      {"optimise", in, "-o", out, "--fmin", "20", "--fmax", "20000", "--subintervals", "49"});
  EXPECT_EQ(r.status, 0) << r.err;  // the 0.5 dB target is met from the first start
  const std::vector<std::string> lines = r.ErrLines();
  ASSERT_GE(lines.size(), 10u) << r.err;
  // Counted from the end because the number of progress lines before the summary varies. The
  // summary is followed by nine lines: the status at +1, components from +2, the impedance at +8
  // and the band error at +9, which is the last.
  const size_t summary = lines.size() - 10;
  EXPECT_EQ(lines[summary].rfind("start error ", 0), 0u) << lines[summary];
  EXPECT_NE(lines[summary].find(", target met"), std::string::npos) << lines[summary];
  EXPECT_EQ(lines[summary + 1], "status: target met");
  EXPECT_EQ(lines[summary + 2].rfind("component  1 IND ", 0), 0u) << lines[summary + 2];
  EXPECT_EQ(lines[summary + 8].rfind("lowest input impedance ", 0), 0u);
  EXPECT_EQ(lines.back().rfind("error inside BAND ", 0), 0u) << lines.back();
  const std::string tuned = FileContents(out);
  // Compares exactly the last module.size() bytes, so text added after the module would fail as
  // well.
  EXPECT_EQ(tuned.substr(tuned.size() - module.size()), module);
  EXPECT_EQ(RunZephon({"check", out}).err, "");  // no start value moved on reading

  // Replaces the earlier input with the sample and a new module; the output name is reused.
  WriteFile(in, FileContents(kDemo) + "CONSTRAINTS\nZMIN 1000\nSTARTS 2\n");
  const ProcessResult infeasible = RunZephon({"optimise", in, "-o", out});
  EXPECT_EQ(infeasible.status, 3) << infeasible.err;
  // The text searched for runs from the end of the summary through the next two lines, so their
  // order and line breaks are checked too.
  EXPECT_NE(infeasible.err.find(", infeasible\ninfeasible: ZMIN 1000.00 ohms not met "
                                "within the ranges;\nthe least-violating result is kept\n"),
            std::string::npos)
      << infeasible.err;
  EXPECT_EQ(RunZephon({"check", out}).status, 0);
}

}  // namespace
}  // namespace zephon
