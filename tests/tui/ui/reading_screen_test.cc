/*
 * Writes small data files into a temporary folder, reads them as the program does at start-up or
 * on the menu's command I, and compares the screen rows. A reading first lists errors and notices
 * and waits for a key if there are any. A file without errors goes on to the validity check, which
 * lists its own findings. The name proposed next time and the description in memory depend on how
 * the reading ended, so several tests read more than once in a fixed order. Keys are queued before
 * the call that consumes them.
 */
#include "tui/ui/reading_screen.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/design_access.h"
#include "support/scripted_app.h"
#include "tui/screens/data_file_command.h"

namespace zephon {
namespace {

// The content window of the reading screens starts at column 3, row 7.
constexpr int kLeft = 3;
constexpr int kTop = 7;

// A short file that passes both the reading and the validity check. It has one component, so a
// component count of 1 shows that it was read, against 6 for the built-in sample.
const std::string kValidFile =
    "CIRCUIT\nRES 8 0 1 F\nSPK 1 0 1 0 0 0 POSITIVE\nTARGET\nSEN 90 DB\nDRIVER "
    "1\nWoofer\n";

struct ReadingScreen : ::testing::Test {
  ReadingScreen() {
    // The grid is not rebuilt here, so the weights are set by hand. The validity check reports a
    // weight of zero or less.
    for (int i = 1; i <= kMaxFrequencyPoints; ++i) StoreOf(s.app).weighting[i] = 1.0f;
    // mkdtemp writes the generated name into its argument, which therefore has to be a writable
    // array ending in six X.
    char pattern[] = "/tmp/zephon_screen_XXXXXX";
    dir = std::string(mkdtemp(pattern)) + "/";
  }
  ~ReadingScreen() override { std::filesystem::remove_all(dir); }

  std::string Write(const std::string& name, const std::string& contents) {
    // The stream is a temporary that closes at the end of the statement, so the contents are on
    // disk before the path is returned. Binary mode keeps the bytes as given.
    std::ofstream(dir + name, std::ios::binary) << contents;
    return dir + name;
  }
  // Window row (1-based) from window column 1 to its right edge.
  std::string Row(int row) const { return s.Row(kTop + row - 1, kLeft); }
  static std::string Padded(const std::string& text) {
    // Fills up to the screen's right edge, 80 - 3 + 1 = 78 characters. The text must not be longer
    // than that, since the subtraction is unsigned.
    return text + std::string(kScreenColumns - kLeft + 1 - text.size(), ' ');
  }

  ScriptedApp s;
  // Ends in a slash, so a file name can be appended directly.
  std::string dir;
};

TEST_F(ReadingScreen, NineErrorsShowEightLinesAndTheTotal) {
  std::string text = "CIRCUIT\n";
  for (int i = 0; i < 9; ++i) text += "RES 8 1 2\n";
  const std::string path = Write("nine.dat", text);
  s.backend.Type("x");  // the key that closes the summary
  ReadStartupData(s.app, path);
  EXPECT_EQ(s.backend.PendingKeys(), 0u);
  EXPECT_TRUE(Row(2).starts_with("  Reading data file " + path));
  // The file has ten lines, and the counter stands at 11 when the reading has ended.
  EXPECT_EQ(Row(4), Padded("  Line 11"));
  // Error k comes from line k + 1 and stands in row k + 5, so the list fills rows 6 to 13. The
  // ninth error is counted in the total but not listed.
  for (int k = 1; k <= 8; ++k) {
    EXPECT_EQ(Row(k + 5),
              Padded(" ERROR ** Too few tokens of data in line " + std::to_string(k + 1)))
        << k;
  }
  EXPECT_EQ(Row(14), Padded(""));
  EXPECT_EQ(Row(15), Padded(" 9 ERRORS DETECTED IN DATA FILE"));
  EXPECT_EQ(Row(16), Padded(""));
  EXPECT_EQ(Row(17),
            Padded(" Press any key to return to main menu and then invoke the editor. "));
  // A file with errors still counts as read. The errors are kept as a separate state.
  EXPECT_TRUE(DescriptionOf(s.app).dataRead());
  EXPECT_TRUE(DescriptionOf(s.app).fileErrors());
  EXPECT_EQ(s.app.state.lastDataFileName, path);
}

TEST_F(ReadingScreen, ALongMessageKeepsItsLineNumberOnItsOwnRow) {
  const std::string path =
      Write("long.dat",
            "CIRCUIT\nTITLE 5 T\nDRIVER 1\nd\nSOUND PRESSURE\nTFN 1000 0 1\n"
            "RES 8 1 2\n");
  s.backend.Type("x");
  ReadStartupData(s.app, path);
  EXPECT_EQ(Row(6), Padded(" ERROR ** Number of lines in TITLE module must be in range 0 "
                           "< n... in line 2"));
  EXPECT_EQ(Row(7), Padded(" ERROR ** TFN needs at least one numerator and one "
                           "denominator c... in line 6"));
  EXPECT_EQ(Row(8), Padded(" ERROR ** Too few tokens of data in line 7"));
  EXPECT_EQ(Row(15), Padded(" 3 ERRORS DETECTED IN DATA FILE"));
}

// The full-screen program reads as the command line does: a SEN after an
// EXPERIMENTAL heading levels the set, and a line past 255 characters is an
// error of its own line.
TEST_F(ReadingScreen, ExperimentalSenAndLongLines) {
  const std::string path =
      Write("lines.dat", "CIRCUIT\nEXPERIMENTAL SPL\nSEN 3 DB\n100 85\n!" +
                             std::string(255, '-') + "\nRES 8 0 1 F\n");
  s.backend.Type("x");
  ReadStartupData(s.app, path);
  // The "!" and 255 dashes make 256 characters, one more than allowed. The resistor in the next
  // line is still read, as the component count shows.
  EXPECT_EQ(Row(6), Padded(" ERROR ** Line longer than 255 characters in line 5"));
  EXPECT_EQ(Row(15), Padded(" 1 ERROR DETECTED IN DATA FILE"));
  // The SEN value is added to the measured level: 85 + 3 = 88 dB.
  EXPECT_EQ(StoreOf(s.app).experimentalValue[1], 88.0f);
  EXPECT_EQ(DescriptionOf(s.app).counts.components, 1);
}

TEST_F(ReadingScreen, AFullTableEndsTheReadingAndTheProgramGoesOn) {
  std::string text = "CIRCUIT\n";
  for (int i = 0; i < 61; ++i) text += "CAP 1E-6 0 1 FIXED\n";
  text += "RES 8 0 1 F\n";
  const std::string path = Write("big.dat", text);
  // The queue holds the menu key, the file name with Enter, and a blank that closes the error
  // summary.
  s.backend.Type("I" + path + "\r" + " ");
  ASSERT_EQ(s.console.ReadKeyByte(), 'I');  // the menu's key
  ReadDataFileCommand(s.app);
  EXPECT_EQ(s.backend.PendingKeys(), 0u);
  EXPECT_EQ(Row(6),
            Padded(" ERROR ** Number RES+CAP+IND submodules exceeds 60 in line 62"));
  EXPECT_EQ(Row(15), Padded(" 1 ERROR DETECTED IN DATA FILE"));
  EXPECT_EQ(DescriptionOf(s.app).counts.components, 60);
  EXPECT_TRUE(DescriptionOf(s.app).dataRead());
  EXPECT_TRUE(DescriptionOf(s.app).fileErrors());
  EXPECT_FALSE(DescriptionOf(s.app).dataValid());
}

TEST_F(ReadingScreen, ASubmoduleFirstShowsTheHelpText) {
  const std::string path = Write("nomodule.dat", "RES 8 1 2 FIXED\nCIRCUIT\n");
  s.backend.Type(" ");
  ReadStartupData(s.app, path);
  EXPECT_EQ(
      Row(6),
      Padded(" ERROR ** No modules defined but submodule data encountered in line 1"));
  // The explanation follows below the error in rows 8 to 12, while the total keeps its place in
  // row 15.
  EXPECT_EQ(Row(7), Padded(""));
  EXPECT_EQ(Row(8),
            Padded(" You must include some of the following modules in your data"));
  EXPECT_EQ(Row(9), Padded(" file before specifying any submodules:"));
  EXPECT_EQ(Row(10), Padded(""));
  EXPECT_EQ(Row(11), Padded("   CIRCUIT, TARGET, WEIGHTING, DRIVER, EXPERIMENTAL SPL,"));
  EXPECT_EQ(Row(12), Padded("   EXPERIMENTAL IMPEDANCE, TARGET IMPEDANCE"));
  EXPECT_EQ(Row(15), Padded(" 1 ERROR DETECTED IN DATA FILE"));
}

TEST_F(ReadingScreen, TheSampleAtStartUpPassesWithTheHeadingOnly) {
  // An empty name selects the built-in sample. No key is queued, because a reading without errors
  // or notices and a check without findings do not wait.
  ReadStartupData(s.app, "");
  EXPECT_EQ(Row(1),
            Padded(" ============= D A T A   V A L I D I T Y   C H E C K ============="));
  for (int row = 2; row <= 17; ++row) EXPECT_EQ(Row(row), Padded("")) << row;
  EXPECT_TRUE(DescriptionOf(s.app).dataValid());
  EXPECT_EQ(DescriptionOf(s.app).counts.components, 6);
  EXPECT_EQ(s.app.state.dataFileName, "DEMO.DAT");
  // The sample is not remembered as the last data file.
  EXPECT_EQ(s.app.state.lastDataFileName, "");
}

TEST_F(ReadingScreen, FourteenFindingsListElevenAndTheTotal) {
  // Replaces the fixture's weights for 14 points, so the file itself is fine and the findings come
  // from the validity check.
  for (int i = 1; i <= 14; ++i) StoreOf(s.app).weighting[i] = 0.0f;
  const std::string path = Write("weights.dat", kValidFile);
  s.backend.Type(" ");
  ReadStartupData(s.app, path);
  EXPECT_EQ(s.backend.PendingKeys(), 0u);
  EXPECT_EQ(Row(2), Padded(""));
  // The numbers are padded to a common width: one digit is followed by two blanks and two digits
  // by one, which keeps the colons in line. Eleven findings fill rows 3 to 13, and the other three
  // appear in the total alone.
  for (int k = 1; k <= 11; ++k) {
    const std::string number = std::to_string(k);
    EXPECT_EQ(Row(k + 2),
              Padded(" ERROR " + number + std::string(9 - 7 - number.size() + 1, ' ') +
                     ": value less than or equal to zero for weight " + number))
        << k;
  }
  EXPECT_EQ(Row(15), Padded(" Total number of invalid pieces of data found = 14"));
  EXPECT_EQ(
      Row(17),
      Padded(" Press any key to continue then invoke editor to correct data file...."));
  EXPECT_FALSE(DescriptionOf(s.app).dataValid());
}

TEST_F(ReadingScreen, AFileThatCannotBeOpenedLeavesTheDescriptionAsItWas) {
  // At start-up nothing has been read yet, and the notice says so; a control
  // character in the name from the command line shows as '?'.
  s.backend.Type(" ");
  ReadStartupData(s.app, dir + "miss\ning.dat");
  // This notice starts one column further left than the reading screen, so the comparison runs
  // from column 2 and needs one more blank than Padded gives.
  EXPECT_EQ(s.Row(7, 2), Padded(" Cannot open data file " + dir + "miss?ing.dat") + " ");
  EXPECT_EQ(s.Row(11, 2),
            Padded(" No data file has been read. Press any key to continue...") + " ");
  EXPECT_FALSE(DescriptionOf(s.app).dataRead());

  // The sample gives the program a valid description, so that the failed readings below have
  // something to leave untouched.
  ReadStartupData(s.app, "");
  ASSERT_TRUE(DescriptionOf(s.app).dataValid());
  const std::string missing = dir + "missing.dat";
  // The name ends with Enter, and the blank closes the notice.
  s.backend.Type(missing + "\r" + " ");
  ReadDataFileCommand(s.app);
  EXPECT_EQ(s.backend.PendingKeys(), 0u);
  EXPECT_EQ(s.Row(7, 2), Padded(" Cannot open data file " + missing) + " ");
  EXPECT_EQ(s.Row(9, 2), Padded(" No such file or directory") + " ");
  EXPECT_EQ(s.Row(11, 2),
            Padded(" The data read before are kept. Press any key to continue...") + " ");
  EXPECT_TRUE(DescriptionOf(s.app).dataValid());
  EXPECT_EQ(DescriptionOf(s.app).counts.components, 6);
  EXPECT_EQ(s.app.state.dataFileName, "DEMO.DAT");

  // A directory is refused the same way; Esc at the prompt reads nothing.
  s.backend.Type(dir + "\r" + " ");
  ReadDataFileCommand(s.app);
  EXPECT_EQ(s.Row(9, 2), Padded(" Is a directory") + " ");
  // With Esc at the prompt no file is opened and no notice appears, so a single key is enough.
  s.backend.Key(key::kEsc);
  ReadDataFileCommand(s.app);
  EXPECT_EQ(DescriptionOf(s.app).counts.components, 6);

  // A file whose reading has no end stops at the size limit, as a file
  // whose size says so is refused.
  s.backend.Type("/proc/self/pagemap\r ");
  ReadDataFileCommand(s.app);
  EXPECT_EQ(s.Row(9, 2), Padded(" File too large") + " ");
  EXPECT_EQ(DescriptionOf(s.app).counts.components, 6);
}

TEST_F(ReadingScreen, CommandIProposesTheLastNameAndReadsTheSampleForDemoDat) {
  const std::string path = Write("valid.dat", kValidFile);
  // No key follows the name, since a valid file without notices returns directly.
  s.backend.Type(path + "\r");
  ReadDataFileCommand(s.app);
  EXPECT_EQ(DescriptionOf(s.app).counts.components, 1);
  EXPECT_TRUE(DescriptionOf(s.app).dataValid());
  EXPECT_EQ(s.app.state.dataFileName, path);

  // The proposal is the file just read (shown in the field, row 9 from
  // column 3); Enter takes it.
  s.backend.Key(key::kEsc);
  // Leaving with Esc keeps the proposal on the screen, where the next line can read it.
  ReadDataFileCommand(s.app);
  EXPECT_EQ(s.Row(9, 3, 2 + static_cast<int>(path.size())), path);
  s.backend.Type("\r");
  ReadDataFileCommand(s.app);
  EXPECT_EQ(DescriptionOf(s.app).counts.components, 1);
  EXPECT_TRUE(DescriptionOf(s.app).dataValid());

  // The working directory holds no DEMO.DAT: the built-in sample is read.
  ASSERT_FALSE(std::filesystem::exists("DEMO.DAT"));
  // The name is recognised in lower case too, and the name of the real file read before stays in
  // lastDataFileName.
  s.backend.Type("demo.dat\r");
  ReadDataFileCommand(s.app);
  EXPECT_EQ(DescriptionOf(s.app).counts.components, 6);
  EXPECT_EQ(s.app.state.dataFileName, "DEMO.DAT");
  EXPECT_EQ(s.app.state.lastDataFileName, path);
}

TEST_F(ReadingScreen, ANameTooLongForTheFieldIsProposedRelativeOrNotAtAll) {
  // The folder name makes the full path too long for the field, while the relative name has 60 + 1
  // + 9 = 70 characters and fits.
  const std::string folder = std::string(60, 'd') + "/";
  std::filesystem::create_directory(dir + folder);
  const std::string path = Write(folder + "valid.dat", kValidFile);
  ASSERT_GT(path.size(), 76u);
  ReadStartupData(s.app, path);
  ASSERT_EQ(s.app.state.dataFileName, path);

  // Outside its folder the name cannot be proposed: Enter reads nothing.
  ReadStartupData(s.app, "");
  // Reading the sample set the name to DEMO.DAT, so the long path is put back by hand. The
  // sample's six components remain as the sign that the next Enter read nothing.
  s.app.state.dataFileName = path;
  s.backend.Type("\r");
  ReadDataFileCommand(s.app);
  EXPECT_EQ(s.Row(9, 2), std::string(kScreenColumns - 1, ' '));
  EXPECT_EQ(DescriptionOf(s.app).counts.components, 6);

  // From the folder above it, the name relative to it is proposed and read.
  const std::filesystem::path before = std::filesystem::current_path();
  // The working directory belongs to the whole process. It is put back below, so later tests do
  // not run in a folder that the fixture deletes.
  std::filesystem::current_path(dir);
  s.backend.Key(key::kEsc);
  ReadDataFileCommand(s.app);
  EXPECT_EQ(s.Row(9, 3, 2 + static_cast<int>(folder.size()) + 9), folder + "valid.dat");
  s.backend.Type("\r");
  ReadDataFileCommand(s.app);
  std::filesystem::current_path(before);
  EXPECT_EQ(DescriptionOf(s.app).counts.components, 1);
}

TEST(FitName, KeepsTheEndOfLongNames) {
  EXPECT_EQ(FitName("/a/b.dat", 20), "/a/b.dat");
  // The result has exactly 12 characters: three dots and the last nine of the name, "/file.dat".
  EXPECT_EQ(FitName("/very/long/path/file.dat", 12), ".../file.dat");
}

// Notices share the list with the errors, in the order they came; a reading
// with notices and no errors waits for a key before the validity check.
TEST_F(ReadingScreen, NoticesAreListedWithTheErrors) {
  // The data file names this one without a folder, and it is found beside the data file although
  // the working directory is another.
  Write("tweeter.frd", "1000 90\n10000 90\n");
  const std::string measured = "DRIVER 1\nTweeter\nSOUND PRESSURE\nFRD tweeter.frd\n";
  const std::string withError = Write("error.dat", measured + "RES 8 1 2\n");
  s.backend.Type("x");
  ReadStartupData(s.app, withError);
  EXPECT_EQ(s.backend.PendingKeys(), 0u);
  EXPECT_EQ(Row(6), Padded(" NOTE  ** tweeter.frd covers 1000 to 10000 Hz in line 4"));
  EXPECT_EQ(Row(7), Padded(" NOTE  ** Minimum phase derived for tweeter.frd in line 4"));
  EXPECT_EQ(Row(8), Padded(" ERROR ** Too few tokens of data in line 5"));
  // The total counts errors only. The two notices take rows of the list but are left out of it.
  EXPECT_EQ(Row(15), Padded(" 1 ERROR DETECTED IN DATA FILE"));

  const std::string valid = Write("valid.dat", kValidFile + measured);
  // Two keys are queued to show that the reading takes one for the notices and that the passing
  // validity check takes none.
  s.backend.Type("xy");
  ReadStartupData(s.app, valid);
  EXPECT_EQ(s.backend.PendingKeys(), 1u);  // one key closed the notices
  EXPECT_TRUE(DescriptionOf(s.app).dataValid());
  ASSERT_EQ(DescriptionOf(s.app).measuredEntries.size(), 1u);
}

}  // namespace
}  // namespace zephon
