#include "tui/platform/printer.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace zephon {
namespace {

namespace fs = std::filesystem;

class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zephon-printer-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  static std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  fs::path dir_;
};

TEST(PrinterNameTest, KindsAndCommandWords) {
  struct Case {
    const char* name;
    PrinterKind kind;
  } cases[] = {
      {"/dev/lp0", PrinterKind::Device},   {"/dev/usb/lp0", PrinterKind::Device},
      {"/dev/null", PrinterKind::Device},  {"|lp -o raw", PrinterKind::Command},
      {"/tmp/dump.png", PrinterKind::Png}, {"/tmp/printout.txt", PrinterKind::File},
      {"printout", PrinterKind::File},
  };
  for (const Case& c : cases) EXPECT_EQ(ClassifyPrinter(c.name), c.kind) << c.name;
  EXPECT_EQ(PrinterCommandWords("|lp  -o raw "),
            (std::vector<std::string>{"lp", "-o", "raw"}));
  EXPECT_TRUE(PrinterCommandWords("|   ").empty());
}

TEST(PrinterNameTest, UnsetOrEmptyMeansFirstParallelPort) {
  unsetenv("ZEPHON_PRINTER");
  EXPECT_EQ(ConfiguredPrinterName(), "/dev/lp0");
  setenv("ZEPHON_PRINTER", "", 1);
  EXPECT_EQ(ConfiguredPrinterName(), "/dev/lp0");
  setenv("ZEPHON_PRINTER", "|lp", 1);
  EXPECT_EQ(ConfiguredPrinterName(), "|lp");
  unsetenv("ZEPHON_PRINTER");
}

TEST(PrinterNameTest, OnlyExactFirmwareStatus90hIsReady) {
  // Raw status register bits: 0x80 not busy, 0x40 ack, 0x20 paper out,
  // 0x10 selected, 0x08 no error.
  EXPECT_EQ(FirmwareStatusFromRaw(0xD8), 0x90);  // idle, selected, no error, ack high
  EXPECT_EQ(FirmwareStatusFromRaw(0xDF), 0x90);  // the low three bits do not count
  EXPECT_NE(FirmwareStatusFromRaw(0x58), 0x90);  // busy
  EXPECT_NE(FirmwareStatusFromRaw(0xF8), 0x90);  // paper out
  EXPECT_NE(FirmwareStatusFromRaw(0xC8), 0x90);  // off line
  EXPECT_NE(FirmwareStatusFromRaw(0xD0), 0x90);  // error
}

TEST_F(PrinterTest, PlainFileIsAppendedJobAfterJob) {
  const std::string file = Path("printout");
  EXPECT_TRUE(PrinterStatusOk(file));  // does not exist yet: its directory takes it
  for (const char* job : {"first\r\n", "second\r\n"}) {
    std::string error;
    auto printer = OpenPrinter(file, error);
    ASSERT_NE(printer, nullptr) << error;
    EXPECT_TRUE(printer->Write(job));
    EXPECT_TRUE(printer->EndJob());
  }
  EXPECT_EQ(Contents(file), "first\r\nsecond\r\n");
}

TEST_F(PrinterTest, UnopenableTargetsAreNotReady) {
  std::string error;
  EXPECT_FALSE(PrinterStatusOk(Path("missing/printout")));
  EXPECT_EQ(OpenPrinter(Path("missing/printout"), error), nullptr);
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(PrinterStatusOk(dir_.string()));  // a directory
  EXPECT_FALSE(PrinterStatusOk("/dev/zephon-no-such-printer"));
  EXPECT_EQ(OpenPrinter("/dev/zephon-no-such-printer", error), nullptr);
  EXPECT_FALSE(fs::exists("/dev/zephon-no-such-printer"));
  // A device without a printer status answers as "can be opened".
  EXPECT_TRUE(PrinterStatusOk("/dev/null"));
  // A named pipe nobody reads is not ready, and nothing waits for a reader.
  ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
  EXPECT_FALSE(PrinterStatusOk(Path("pipe")));
  EXPECT_EQ(OpenPrinter(Path("pipe"), error), nullptr);
  EXPECT_FALSE(error.empty());
}

TEST_F(PrinterTest, CommandGetsTheBytesOnItsInputWithoutAShell) {
  const std::string out = Path("piped");
  const std::string name = "|tee " + out;
  ASSERT_TRUE(PrinterStatusOk(name));
  std::string error;
  auto printer = OpenPrinter(name, error);
  ASSERT_NE(printer, nullptr) << error;
  // Shell characters reach the command as plain bytes.
  EXPECT_TRUE(printer->Write("$(echo x) `y` ; | >\r\n"));
  EXPECT_TRUE(printer->EndJob());
  EXPECT_EQ(Contents(out), "$(echo x) `y` ; | >\r\n");
}

TEST_F(PrinterTest, CommandFailuresAreReportedNotFatal) {
  std::string error;
  EXPECT_FALSE(PrinterStatusOk("|zephon-no-such-command -x"));
  EXPECT_EQ(OpenPrinter("|zephon-no-such-command -x", error), nullptr);
  EXPECT_NE(error.find("command not found"), std::string::npos) << error;

  auto failing = OpenPrinter("|false", error);
  ASSERT_NE(failing, nullptr) << error;
  EXPECT_FALSE(failing->EndJob());
  EXPECT_NE(failing->Error().find("status 1"), std::string::npos) << failing->Error();

  // A command that reads nothing: the writer sees a failure, no SIGPIPE.
  auto deaf = OpenPrinter("|true", error);
  ASSERT_NE(deaf, nullptr) << error;
  const std::string block(1 << 20, 'x');
  bool ok = true;
  for (int i = 0; i < 4 && ok; ++i) ok = deaf->Write(block);
  EXPECT_FALSE(ok);
  EXPECT_FALSE(deaf->Error().empty());
  deaf->EndJob();
}

}  // namespace
}  // namespace zephon
