/*
 * Checks the settings file as text, on disk and back again. Helpers build the expected text from
 * lines written by hand, swap one line at a time and read files raw. The parser tests hand such
 * text straight to ParseConfiguration, while the fixture's tests save and load in a directory of
 * their own. An empty string returned means success and any other is the error message, and a
 * refused file must leave the caller's settings untouched. The test of the configuration directory
 * changes variables of the whole process and puts them back at its end.
 */
#include "core/base/configuration_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

namespace zephon {
namespace {

namespace fs = std::filesystem;

// The default settings as the file must hold them, written out by hand.
constexpr const char* kDefaultLines[kConfigurationLines] = {
    "49",
    "50",
    " 2.00000000000000E+0001",
    " 2.00000000000000E+0004",
    " 1.00000000000000E+0003",
    " 5.00000000000000E-0001",
    " 1.00000000000000E+0000",
    "32000",
    "LOG",
    "1",
    " 2.00000000000000E+0001",
    " 2.00000000000000E+0004",
    " 0.00000000000000E+0000",
    " 2.00000000000000E+0004",
    " 7.50000000000000E+0001",
    " 1.00000000000000E+0002",
    "-1.80000000000000E+0002",
    " 1.80000000000000E+0002",
    " 0.00000000000000E+0000",
    " 5.00000000000000E+0001",
    "-9.00000000000000E+0001",
    " 9.00000000000000E+0001",
    "5",
    "5",
    "5",
    "5",
    "2",
    "9",
    "2",
    "9",
    "5",
    "5",
    "TRUE",
    "TRUE",
    "FALSE",
    "TRUE",
};

std::string DefaultText() {
  std::string text;
  // The last line ends in CR LF too, so the text is 36 complete lines with nothing after them.
  for (const char* line : kDefaultLines) text += std::string(line) + "\r\n";
  return text;
}

// The default text with line number (1-based) replaced.
std::string WithLine(int number, const std::string& line) {
  std::istringstream in(DefaultText());
  std::string text, current;
  for (int n = 1; std::getline(in, current); ++n) {
    // getline drops only the LF, so an untouched line still carries its CR. The replacement has
    // none and gets it here, or that one line would end differently from the rest.
    text += (n == number ? line + "\r" : current) + "\n";
  }
  return text;
}

std::string ReadFile(const fs::path& path) {
  // Binary mode keeps the CR bytes as they are, so the tests compare the files byte for byte.
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)),
                     std::istreambuf_iterator<char>());
}

class ConfigurationFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The name holds blanks, which tries the paths with them, and the test's own name, which keeps
    // the tests apart. The directory is only cleared here, not made: either the save has to make
    // it or the test does so itself.
    directory_ =
        fs::path(::testing::TempDir()) /
        ("zephon config " +
         std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(directory_);
  }
  void TearDown() override { fs::remove_all(directory_); }
  fs::path directory_;
};

TEST(ConfigurationText, DefaultSettingsGiveTheThirtySixLines) {
  EXPECT_EQ(ConfigurationText(Settings{}), DefaultText());
}

TEST(ConfigurationText, RealsShowTheSinglePrecisionDigits) {
  // The single nearest to 0.0001 is slightly smaller, and 15 digits show it. Nine digits are
  // enough to identify a single, so reading the text back can restore the same bits.
  EXPECT_EQ(ConfigurationReal(0.0001f), " 9.99999974737875E-0005");
  EXPECT_EQ(ConfigurationReal(-1.0e6f), "-1.00000000000000E+0006");
  // Minus zero is written with the blank of a positive number, so its sign does not survive a
  // save.
  EXPECT_EQ(ConfigurationReal(-0.0f), " 0.00000000000000E+0000");
}

TEST_F(ConfigurationFileTest, SaveThenLoadRestoresEverySettingBitForBit) {
  Settings odd;
  // The point count has to be one more than the subintervals, or the load below would refuse the
  // file.
  odd.analysis.subintervals = 7;
  odd.analysis.pointCount = 8;
  odd.analysis.fMin = 0.0001f;
  odd.analysis.fMax = 1234.5677f;
  odd.analysis.singleFrequency = 3.0f / 7.0f;
  odd.analysis.scale = "LIN";
  odd.analysis.maxIterations = 1;
  odd.analysis.allowableSplError = 0.1f;
  odd.analysis.allowableImpedanceError = 999.999f;
  odd.plot.logFMin = 1.0f / 3.0f;
  odd.plot.dbMin = -99.99f;
  odd.plot.dbPhaseMin = -179.9f;
  odd.plot.ohmsMax = 9999.0f;
  // Tick counts of 0 and 100 have to pass, while the bad-file test below has 101 and -1 refused.
  odd.plot.dbMajorTicks = 0;
  odd.plot.linFreqMinorTicks = 100;
  odd.plot.freqGridLines = false;
  odd.plot.minorVerticalGridLines = true;
  odd.plot.plotLabels = false;
  odd.plot.graphicsMode = 13;
  const std::string path = (directory_ / "sub" / "ZEPHON.CFG").string();
  ASSERT_EQ(SaveConfiguration(path, odd), "") << "the missing directories are made";
  const std::string first = ReadFile(path);
  ASSERT_EQ(SaveConfiguration(path, odd), "");
  EXPECT_EQ(ReadFile(path), first) << "saving twice gives identical files";
  Settings loaded;
  ASSERT_EQ(LoadConfiguration(path, loaded), "");
  EXPECT_EQ(loaded, odd);
  EXPECT_EQ(
      std::memcmp(&loaded.analysis.singleFrequency, &odd.analysis.singleFrequency, 4), 0);
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(directory_ / "sub"))
    ++entries;
  EXPECT_EQ(entries, 1) << "no temporary file is left behind";
}

TEST(ParseConfiguration, ReadsFlagsScaleAndLooseNumbers) {
  struct Case {
    int line;
    const char* text;
    std::function<bool(const Settings&)> holds;
  };
  // Each text gives a value other than the default of its line, so a parser that skipped the line
  // would fail. TRUE and FALSE are read in lower case too, but "Yes" and an empty line count as
  // false. LINEAR is taken as LIN, and words after a number and a blank are passed over.
  const Case cases[] = {
      {33, "false", [](const Settings& s) { return !s.plot.freqGridLines; }},
      {35, "true", [](const Settings& s) { return s.plot.minorVerticalGridLines; }},
      {34, "Yes", [](const Settings& s) { return !s.plot.majorVerticalGridLines; }},
      {36, "", [](const Settings& s) { return !s.plot.plotLabels; }},
      {9, "LINEAR", [](const Settings& s) { return s.analysis.scale == "LIN"; }},
      {8, "  500  iterations",
       [](const Settings& s) { return s.analysis.maxIterations == 500; }},
      {4, "1e4", [](const Settings& s) { return s.analysis.fMax == 10000.0f; }},
      {6, " .25",
       [](const Settings& s) { return s.analysis.allowableSplError == 0.25f; }},
  };
  for (const Case& c : cases) {
    Settings settings;
    EXPECT_EQ(ParseConfiguration(WithLine(c.line, c.text), settings), "") << c.text;
    EXPECT_TRUE(c.holds(settings)) << c.text;
  }
  Settings settings;
  EXPECT_EQ(ParseConfiguration(DefaultText() + "extra line\r\n", settings), "");
}

TEST(ParseConfiguration, ABadFileLeavesEverySettingAsItWas) {
  struct Case {
    int line;
    const char* text;
  };
  const Case cases[] = {
      {1, "forty"},      {1, "101"},   {2, "49"},    {3, "0.00001"}, {4, "10"},
      {3, "2.0E+0001x"}, {8, "0"},     {8, "40000"}, {9, "log"},     {10, "0"},
      {10, "256"},       {15, "-200"}, {17, "190"},  {23, "101"},    {32, "-1"},
      {5, "nan"},        {5, "1e999"}, {19, "60"},   {7, ""},
  };
  Settings before;
  before.analysis.maxIterations = 77;  // not the defaults, to see nothing moves
  before.plot.plotLabels = false;
  for (const Case& c : cases) {
    Settings settings = before;
    EXPECT_NE(ParseConfiguration(WithLine(c.line, c.text), settings), "")
        << "line " << c.line << " " << c.text;
    EXPECT_EQ(settings, before) << "line " << c.line << " " << c.text;
  }
  Settings settings = before;
  std::string shortText = DefaultText();
  shortText.resize(shortText.rfind("TRUE"));
  EXPECT_NE(ParseConfiguration(shortText, settings), "");
  EXPECT_NE(ParseConfiguration("", settings), "");
  EXPECT_EQ(settings, before);
}

TEST_F(ConfigurationFileTest, ALinkedFileIsReplacedAndTheLinkKept) {
  fs::create_directories(directory_ / "dotfiles");
  fs::create_directories(directory_ / "config");
  std::ofstream(directory_ / "dotfiles" / "zephon.cfg") << "old";
  const fs::path link = directory_ / "config" / "ZEPHON.CFG";
  fs::create_symlink(directory_ / "dotfiles" / "zephon.cfg", link);
  // The save is given the link's path. Putting a new file at that very path would turn the link
  // into a plain file and leave "old" in the target.
  ASSERT_EQ(SaveConfiguration(link.string(), Settings{}), "");
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadFile(directory_ / "dotfiles" / "zephon.cfg"), DefaultText());
}

TEST_F(ConfigurationFileTest, MissingOrUnwritableFilesAreReported) {
  Settings settings;
  // A value other than the default would show a failed load that resets the settings.
  settings.plot.dbMax = 90.0f;
  const Settings before = settings;
  EXPECT_NE(LoadConfiguration((directory_ / "none.cfg").string(), settings), "");
  EXPECT_EQ(settings, before);
  fs::create_directories(directory_ / "ZEPHON.CFG");  // a directory in the file's place
  EXPECT_NE(SaveConfiguration((directory_ / "ZEPHON.CFG").string(), settings), "");
}

TEST(ConfigurationDirectory, FollowsTheEnvironment) {
  const char* saved[3] = {getenv("ZEPHON_CONFIG_DIR"), getenv("XDG_CONFIG_HOME"),
                          getenv("HOME")};
  // Pointers from getenv may go stale once setenv changes the environment, so the values are
  // copied before the first change. After that, saved only tells whether a variable was set.
  const std::string keep[3] = {saved[0] ? saved[0] : "", saved[1] ? saved[1] : "",
                               saved[2] ? saved[2] : ""};
  setenv("HOME", "/home/ann", 1);
  // The variables are added from the weakest to the strongest: HOME counts only without
  // XDG_CONFIG_HOME, and both give way to ZEPHON_CONFIG_DIR. That last one names the directory
  // itself, so no zephon/ is appended to it.
  unsetenv("ZEPHON_CONFIG_DIR");
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(ConfigurationDirectory(), "/home/ann/.config/zephon/");
  setenv("XDG_CONFIG_HOME", "/cfg", 1);
  EXPECT_EQ(ConfigurationDirectory(), "/cfg/zephon/");
  setenv("ZEPHON_CONFIG_DIR", "/tmp/my config", 1);
  EXPECT_EQ(ConfigurationDirectory(), "/tmp/my config/");
  // A relative directory is fixed at start-up: a later change of directory
  // (command L) must not move the file.
  setenv("ZEPHON_CONFIG_DIR", "my settings", 1);
  EXPECT_EQ(ConfigurationDirectory(), fs::current_path().string() + "/my settings/");
  const char* names[3] = {"ZEPHON_CONFIG_DIR", "XDG_CONFIG_HOME", "HOME"};
  // The checks above are EXPECT, which carries on after a failure, so a failed check still gets
  // here. A variable that was not set is removed again, since an empty one is not the same.
  for (int i = 0; i < 3; ++i) {
    if (saved[i] != nullptr) {
      setenv(names[i], keep[i].c_str(), 1);
    } else {
      unsetenv(names[i]);
    }
  }
}

TEST(ParseConfiguration, AShortFileSaysHowManyLinesItHas) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "it has 0 lines instead of 36."},
      {"49\r\n", "it has 1 line instead of 36."},
      {"49\r\n50\r\n", "it has 2 lines instead of 36."}};
  for (const auto& [text, message] : cases) {
    Settings settings;
    EXPECT_EQ(ParseConfiguration(text, settings), message);
  }
}

}  // namespace
}  // namespace zephon
