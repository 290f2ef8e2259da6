/*
 * Plays the output dialogue with scripted keys and checks the screen rows, the files and the bytes
 * sent to a printer path. ChooseDestination settles the choice and the file name, OpenDestination
 * acts on them, OutLine and OutText write, and FinishDestination completes the output and reports
 * a failure met on the way. Several tests skip the menu and fill in choice and fileName themselves
 * before opening. RunsOutOfKeys is used where a call should still be waiting for a key, so that
 * the prompt or message it waits at can be compared.
 */
#include "tui/reports/output_destination.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "support/scripted_app.h"
#include "support/scripted_backend.h"
#include "support/selection_fixture.h"
#include "tui/reports/report_test_support.h"
#include "tui/ui/console_frame.h"

namespace zephon {
namespace {

class DestinationTest : public ::testing::Test {
 protected:
  // The frame comes first and the content window is then set inside it; rows are later compared
  // with the frame included. The scratch directory, with its slash, is what the file prompt
  // proposes.
  void SetUp() override {
    DrawScreenFrame(s.app.screen);
    SetContentWindow(s.app.screen, 0, 0);
    s.app.state.currentDirectory = dir.Slash();
    output.fileName = dir.Slash();
  }
  void TearDown() override { unsetenv("ZEPHON_PRINTER"); }

  ScriptedApp s;
  ScratchDirectory dir;
  OutputDestination output;
};

TEST_F(DestinationTest, MenuOffersCircuitFileOnlyWhenAsked) {
  s.backend.Type("C");  // not offered: ignored
  s.backend.Key(key::kEnter);
  // ChooseDestination returns true when the user escapes, so false means a choice was made. Enter
  // alone takes the S already shown.
  EXPECT_FALSE(ChooseDestination(s.app.screen, output));
  EXPECT_EQ(output.choice, 'S');
  const char* lines[] = {
      "Send output to:",      "", "  S  Screen",        "  P  Printer and screen",
      "  F  File and screen", "", "Input selection = S"};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(s.Row(11 + i), FramedRow({{30, lines[i]}})) << i;

  OutputDestination circuit;
  circuit.circuitOffered = true;
  circuit.fileName = dir.Slash();
  SetContentWindow(s.app.screen, 0, 0);
  s.app.console.ClearWindow();
  // A small letter is accepted as well. No keys follow it, so the call stops at the file prompt,
  // whose row shows that the circuit choice leads straight to a file name.
  s.backend.Type("c");
  EXPECT_TRUE(RunsOutOfKeys([&] { ChooseDestination(s.app.screen, circuit); }));
  EXPECT_TRUE(circuit.circuitChosen);
  EXPECT_EQ(s.Row(10), FramedRow({{3, "Write file: " + dir.Slash()}}));
}

TEST_F(DestinationTest, MenuEscapeAndTheCircuitLine) {
  output.circuitOffered = true;
  s.backend.Key(key::kEsc);
  EXPECT_TRUE(ChooseDestination(s.app.screen, output));
  // Escape is stored as the choice itself, so the earlier letter is not left standing after the
  // menu was abandoned.
  EXPECT_EQ(output.choice, key::kEsc);
  EXPECT_EQ(s.Row(16), FramedRow({{30, "  C  Create CIRCUIT module file"}}));
  // One row lower than in the menu without the circuit line, where the selection stands in row 17.
  EXPECT_EQ(s.Row(18), FramedRow({{30, "Input selection = S"}}));
}

TEST_F(DestinationTest, FileNameIsAddedToTheProposedDirectory) {
  s.backend.Type("F");
  // The cursor goes to the end of the proposed directory, so the typed name is added behind it.
  s.backend.ExtendedKey(key::kEnd);
  s.backend.Type("table.txt\r");
  EXPECT_FALSE(ChooseDestination(s.app.screen, output));
  EXPECT_EQ(output.choice, 'F');
  EXPECT_EQ(output.fileName, dir.File("table.txt"));
  ASSERT_TRUE(OpenDestination(s.app.screen, output));
  EXPECT_TRUE(output.toFile);
  OutLine(s.app.screen, output, "x");
  EXPECT_TRUE(FinishDestination(s.app.screen, output));
  EXPECT_EQ(FileContents(dir.File("table.txt")), "x\n");
}

TEST_F(DestinationTest, ADirectoryTooLongForTheFieldLeavesRoomForTheName) {
  // 27 characters of scratch directory and 41 more: no name would fit after it.
  const std::string deep = dir.File(std::string(40, 'd')) + "/";
  ASSERT_EQ(mkdir(deep.c_str(), 0700), 0);
  // With 27 + 41 = 68 characters the directory leaves too little of the field for a file name.
  output.fileName = deep;
  const char* home = std::getenv("HOME");
  // Copied at once, since a later setenv may invalidate the text that getenv points to. Afterwards
  // the pointer only tells whether HOME was set at all.
  const std::string oldHome = home != nullptr ? home : "";

  // Under the home directory it is proposed in its short form.
  setenv("HOME", dir.File("").c_str(), 1);
  s.backend.Type("F");
  s.backend.ExtendedKey(key::kEnd);
  s.backend.Type("table.txt\r");
  const bool escaped = ChooseDestination(s.app.screen, output);
  EXPECT_FALSE(escaped);
  // The short form is for the field only: the accepted name comes back with the full directory.
  EXPECT_EQ(output.fileName, deep + "table.txt");

  // Elsewhere the field starts empty; Esc keeps the name as it was.
  setenv("HOME", "/nonexistent-home", 1);
  output.fileName = deep;
  SetContentWindow(s.app.screen, 0, 0);
  s.backend.Type("F");
  // This first pass stops with the prompt open, to look at the empty field; the second pass below
  // repeats the choice and leaves with Esc.
  EXPECT_TRUE(RunsOutOfKeys([&] { ChooseDestination(s.app.screen, output); }));
  EXPECT_EQ(s.Row(10), FramedRow({{3, "Write file: "}}));
  SetContentWindow(s.app.screen, 0, 0);
  s.backend.Type("F");
  s.backend.Key(key::kEsc);
  EXPECT_TRUE(ChooseDestination(s.app.screen, output));
  // The empty field must not be copied into the name on Esc, or the directory would be lost.
  EXPECT_EQ(output.fileName, deep);
  EXPECT_EQ(s.backend.PendingKeys(), 0u);
  // HOME is shared by the whole process, so it is put back, or removed again if it was not set
  // before.
  if (home != nullptr) {
    setenv("HOME", oldHome.c_str(), 1);
  } else {
    unsetenv("HOME");
  }
}

TEST_F(DestinationTest, OverwriteQuestionTwoRowsBelowThePrompt) {
  WriteFile(dir.File("old.txt"), "keep");
  s.backend.Type("F");
  s.backend.ExtendedKey(key::kEnd);
  s.backend.Type("old.txt\r");
  // The name is complete but the question has no answer yet, so the call is left waiting at it.
  ASSERT_TRUE(RunsOutOfKeys([&] { ChooseDestination(s.app.screen, output); }));
  EXPECT_EQ(s.Row(12), FramedRow({{3, "File exists, overwrite <Y/N> = "}}));
}

TEST_F(DestinationTest, OverwriteAnswers) {
  WriteFile(dir.File("old.txt"), "keep");
  // N: the prompt comes back with the saved name; Esc there leaves it unchanged.
  s.backend.ExtendedKey(key::kEnd);
  s.backend.Type("old.txt\rN");
  s.backend.Key(key::kEsc);
  // The prompt appears where the cursor stands. From the window's top left corner it takes screen
  // row 6, and the question or message takes row 8.
  s.app.console.GotoXY(1, 1);
  std::string name = dir.Slash();
  EXPECT_TRUE(PromptFileName(s.app.screen, name));
  EXPECT_EQ(name, dir.Slash());
  EXPECT_EQ(s.Row(6), FramedRow({{2, "Write file: " + dir.Slash()}}));
  // The refused question has been wiped before the prompt is shown again.
  EXPECT_EQ(s.Row(8), FramedRow({}));
  // Y accepts; the file is emptied when opened.
  s.backend.ExtendedKey(key::kEnd);
  s.backend.Type("old.txt\rY");
  EXPECT_FALSE(PromptFileName(s.app.screen, name));
  EXPECT_EQ(name, dir.File("old.txt"));
  // The prompt was called on its own, so the choice and the name it returned are handed over by
  // hand.
  output.choice = 'F';
  output.fileName = name;
  ASSERT_TRUE(OpenDestination(s.app.screen, output));
  EXPECT_TRUE(FinishDestination(s.app.screen, output));
  // Nothing was written between opening and finishing, so the old text is gone and the file is
  // empty.
  EXPECT_EQ(FileContents(name), "");
}

TEST_F(DestinationTest, NamesThatCannotBeFilesWaitForEsc) {
  std::filesystem::create_directory(dir.File("sub"));
  // The first name is an existing directory, the second lies in a directory that doesn't exist.
  // Both are refused while the name is being entered, before anything is opened.
  for (const std::string& typed : {std::string("sub"), std::string("missing/a.txt")}) {
    s.app.console.ClearWindow();
    std::string name = dir.Slash();
    const std::string keys = typed + "\r" + "Y";  // Y is not Esc: the message stays
    s.backend.ExtendedKey(key::kEnd);
    s.backend.Type(keys);
    ASSERT_TRUE(RunsOutOfKeys([&] { PromptFileName(s.app.screen, name); })) << typed;
    EXPECT_EQ(s.Row(8),
              FramedRow({{2, "Invalid file or subdirectory name - Press Esc "}}))
        << typed;
    // Esc ends the message and the prompt starts again; Esc there leaves it.
    s.app.console.GotoXY(1, 1);
    s.backend.ExtendedKey(key::kEnd);
    s.backend.Type(keys);
    // Two are needed: the first ends the message, the second leaves the prompt that returns.
    s.backend.Key(key::kEsc);
    s.backend.Key(key::kEsc);
    EXPECT_TRUE(PromptFileName(s.app.screen, name));
    // A refused name is not kept: the caller still has the directory it passed in.
    EXPECT_EQ(name, dir.Slash());
    EXPECT_EQ(s.Row(8), FramedRow({}));
  }
}

TEST_F(DestinationTest, FileThatCannotBeCreated) {
  // Opening a pipe for writing without waiting fails with "No such device or address" when no
  // process has it open for reading. An ordinary open would block until a reader came.
  ASSERT_EQ(mkfifo(dir.File("pipe").c_str(), 0600), 0);
  ASSERT_EQ(mkdir(dir.File("locked").c_str(), 0500), 0);
  // A directory that is not there, a named pipe nobody reads (which must not
  // hold the program) and, unless we may write anywhere, a folder that
  // cannot be written: each names the system's reason.
  struct Case {
    const char* name;
    const char* message;
  };
  std::vector<Case> cases = {
      {"missing/a.txt", "File creation error: No such file or directory - Press Esc "},
      {"pipe", "File creation error: No such device or address - Press Esc "}};
  // A superuser may write in spite of the mode 0500, and the expected error would then not occur,
  // so the case is added only when access is really denied.
  if (::access(dir.File("locked").c_str(), W_OK) != 0) {
    cases.push_back(
        {"locked/a.txt", "File creation error: Permission denied - Press Esc "});
  }
  for (const Case& c : cases) {
    output.choice = 'F';
    output.fileName = dir.File(c.name);
    s.app.console.GotoXY(1, 1);
    s.backend.Type("x");  // only Esc ends the message
    // Run twice for the same name: here the message stays because x doesn't end it, and below Esc
    // ends it, clears its row and makes the opening fail.
    ASSERT_TRUE(RunsOutOfKeys([&] { OpenDestination(s.app.screen, output); })) << c.name;
    EXPECT_EQ(s.Row(8), FramedRow({{2, c.message}}));
    s.app.console.GotoXY(1, 1);
    s.backend.Key(key::kEsc);
    EXPECT_FALSE(OpenDestination(s.app.screen, output));
    EXPECT_EQ(s.Row(8), FramedRow({}));
    // The flag stays false after a failure, so the destination doesn't pass for one with an open
    // file.
    EXPECT_FALSE(output.toFile);
  }
}

TEST_F(DestinationTest, PrinterReadyDialog) {
  const std::string printer = dir.File("printer");
  s.backend.Type("q");  // keys other than Enter and Esc do nothing
  s.backend.Key(key::kEsc);
  EXPECT_FALSE(PrinterReady(s.app.screen, printer));

  // The variable names the printer. A plain path is written like a file, which allows the exact
  // bytes to be read back.
  setenv("ZEPHON_PRINTER", printer.c_str(), 1);
  output.choice = 'P';
  // Answers the ready question that OpenDestination asks for a printer.
  s.backend.Key(key::kEnter);
  ASSERT_TRUE(OpenDestination(s.app.screen, output));
  EXPECT_TRUE(output.toPrinter);
  // Code page 437 with CR LF for the printer.
  OutText(s.app.screen, output, "Alpha°");
  OutLine(s.app.screen, output, "");
  // The prefix and the margin go out without a line end: two bytes and then nine blanks, directly
  // behind the CR LF of the line before.
  SendPrinterPrefix(output);
  PrinterMargin(output);
  EXPECT_TRUE(FinishDestination(s.app.screen, output));
  EXPECT_EQ(FileContents(printer), "Alpha\xF8\r\n\x1b<         ");

  SetContentWindow(s.app.screen, 0, 0);
  // Calls the question without keys to look at its rows; the calls above had already answered it.
  ASSERT_TRUE(RunsOutOfKeys([&] { PrinterReady(s.app.screen, printer); }));
  EXPECT_EQ(s.Row(6), FramedRow({{2, "Printer is ready."}}));
  EXPECT_EQ(s.Row(7), FramedRow({}));
  EXPECT_EQ(s.Row(8), FramedRow({{2, "Hit <CR> to continue or <ESC> to abort. "}}));
}

TEST_F(DestinationTest, PrinterNotReadyUntilEsc) {
  // The folder is missing, so the path cannot be opened however often it is tried.
  const std::string printer = dir.File("no-such-directory/printer");
  // Enter repeats the test instead of going on, and the call then waits for the next key with the
  // same notice on screen.
  s.backend.Key(key::kEnter);  // tests again: still not ready
  ASSERT_TRUE(RunsOutOfKeys([&] { PrinterReady(s.app.screen, printer); }));
  const char* lines[] = {"PRINTER NOT READY",
                         "",
                         "Please check that:",
                         "",
                         "  1. Printer is connected and switched on",
                         "  2. Printer is on line",
                         "  3. Printer has paper",
                         "",
                         "You may need to switch your printer off and then on.",
                         "",
                         "Hit <CR> to continue or <ESC> to abort. "};
  for (int i = 0; i < 11; ++i) EXPECT_EQ(s.Row(9 + i), FramedRow({{16, lines[i]}})) << i;
  s.backend.Key(key::kEsc);
  EXPECT_FALSE(PrinterReady(s.app.screen, printer));

  setenv("ZEPHON_PRINTER", printer.c_str(), 1);
  output.choice = 'P';
  s.backend.Key(key::kEsc);
  // Giving up in the notice makes the opening fail as a whole, and the printer flag stays false.
  EXPECT_FALSE(OpenDestination(s.app.screen, output));
  EXPECT_FALSE(output.toPrinter);
}

TEST_F(DestinationTest, ScreenPausesEveryPageOnlyWhenNothingElseIsWritten) {
  output.choice = 'S';
  ASSERT_TRUE(OpenDestination(s.app.screen, output));
  // A page holds 17 lines, rows 6 to 22. Sixteen pass without a key; the next one fills the page
  // and then waits, with the request in row 23.
  for (int i = 1; i <= 16; ++i)
    OutLine(s.app.screen, output, "line " + std::to_string(i));
  ASSERT_TRUE(RunsOutOfKeys([&] { OutLine(s.app.screen, output, "line 17"); }));
  EXPECT_EQ(s.Row(22), FramedRow({{2, "line 17"}}));
  EXPECT_EQ(s.Row(23), FramedRow({{2, "►►► Press any key to continue ◄◄◄ "}}));

  s.backend.Type(" ");
  OutputDestination file;
  file.choice = 'F';
  file.fileName = dir.File("long.txt");
  ASSERT_TRUE(OpenDestination(s.app.screen, file));
  s.app.console.ClearWindow();
  // Forty lines are more than two pages, so a pause would ask for keys. The first line has i = 1
  // and consists of the letter b.
  for (int i = 1; i <= 40; ++i)
    OutLine(s.app.screen, file, std::string(100, 'a' + i % 26));
  EXPECT_TRUE(FinishDestination(s.app.screen, file));
  const std::string text = FileContents(dir.File("long.txt"));
  // A line becomes 80 characters and a line end, 81 bytes, and 40 of them make 3240.
  EXPECT_EQ(text.size(), 40u * 81u);  // cut to 80 characters, never paused
  EXPECT_EQ(text.substr(0, 81), std::string(80, 'b') + "\n");
}

TEST_F(DestinationTest, AWriteFailureEndsTheReportWithItsReason) {
  output.choice = 'F';
  // This Linux device can be opened but refuses writes with "No space left on device", so the
  // failure comes after a successful opening.
  output.fileName = "/dev/full";
  ASSERT_TRUE(OpenDestination(s.app.screen, output));
  OutLine(s.app.screen, output, "first");
  // The failure is recorded when the line is written, but the message waits until
  // FinishDestination.
  EXPECT_TRUE(Failed(output));
  ASSERT_TRUE(RunsOutOfKeys([&] { FinishDestination(s.app.screen, output); }));
  EXPECT_EQ(
      s.Row(23),
      FramedRow({{2, "Cannot write /dev/full: No space left on device - Press Esc "}}));
  s.backend.Key(key::kEsc);
  // The first run was cut off while waiting in its message, so a new destination is used to see
  // the result returned after Esc.
  OutputDestination again;
  again.choice = 'F';
  again.fileName = "/dev/full";
  ASSERT_TRUE(OpenDestination(s.app.screen, again));
  OutLine(s.app.screen, again, "first");
  EXPECT_FALSE(FinishDestination(s.app.screen, again));
}

TEST_F(DestinationTest, CircuitFileReplacesTheOldOneOnlyWhenComplete) {
  const std::string name = dir.File("circuit.dat");
  WriteFile(name, "old\n");
  output.choice = 'C';
  output.fileName = name;
  ASSERT_TRUE(OpenDestination(s.app.screen, output));
  OutLine(s.app.screen, output, "CIRCUIT");
  // Until the output is finished the new text is kept apart, and whoever reads the file still
  // finds the old circuit.
  EXPECT_EQ(FileContents(name), "old\n");
  EXPECT_TRUE(FinishDestination(s.app.screen, output));
  EXPECT_EQ(FileContents(name), "CIRCUIT\n");
  EXPECT_EQ(dir.EntryCount(), 1);

  // A write that fails half-way leaves the old file and no temporary one.
  OutputDestination broken;
  broken.choice = 'C';
  broken.fileName = name;
  ASSERT_TRUE(OpenDestination(s.app.screen, broken));
  OutLine(s.app.screen, broken, "CIRCUIT");
  ::close(broken.reportFile.Descriptor());  // the disk goes away
  OutLine(s.app.screen, broken, "RES  8.200E+00  1  2              FIXED");
  EXPECT_TRUE(Failed(broken));
  // Acknowledges the failure message that FinishDestination shows.
  s.backend.Key(key::kEsc);
  EXPECT_FALSE(FinishDestination(s.app.screen, broken));
  EXPECT_EQ(FileContents(name), "CIRCUIT\n");
  EXPECT_EQ(dir.EntryCount(), 1);

  // Written through a link, the linked file gets the circuit.
  std::filesystem::create_symlink(name, dir.File("link.dat"));
  OutputDestination linked;
  linked.choice = 'C';
  linked.fileName = dir.File("link.dat");
  ASSERT_TRUE(OpenDestination(s.app.screen, linked));
  OutLine(s.app.screen, linked, "CIRCUIT 2");
  EXPECT_TRUE(FinishDestination(s.app.screen, linked));
  // Renaming the new file over the link would have replaced the link by a plain file and left the
  // target with the old circuit.
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("link.dat")));
  EXPECT_EQ(FileContents(name), "CIRCUIT 2\n");
}

// The user must see which printer or file failed: the name stays, and the
// reason moves to the next row or is cut.
TEST(FailureMessageTest, TheNameStaysAndTheReasonGivesWay) {
  const std::string printer = "|false office-printer-second-floor";
  const std::string stopped = "the print command stopped reading";
  const std::string longName = "/data/" + std::string(50, 'a') + std::string(50, 'b');
  struct Case {
    std::string lead, name, reason;
    int maxRows;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"Cannot print to ",
       "|false lp",
       "the print command ended with status 1",
       2,
       {"Cannot print to |false lp: the print command ended with status 1 - Press Esc "}},
      {"Cannot print to ",
       printer,
       stopped,
       2,
       {"Cannot print to |false office-printer-second-floor:",
        "the print command stopped reading - Press Esc "}},
      {"Cannot print to ",
       printer,
       stopped,
       1,
       {"Cannot print to |false office-printer-second-floor: the print co - Press Esc "}},
      {"Cannot write ",
       longName,
       "No space left on device",
       2,
       {"Cannot write /data/" + std::string(24, 'a') + "..." + std::string(30, 'b') + ":",
        "No space left on device - Press Esc "}},
      {"Cannot write ",
       longName,
       "No space left on device",
       1,
       {"Cannot write /data/" + std::string(18, 'a') + "..." + std::string(24, 'b') +
        " - Press Esc "}},
      {"Cannot write ",
       "/tmp/für.txt",
       std::string(100, 'r'),
       2,
       {"Cannot write /tmp/für.txt:", std::string(64, 'r') + " - Press Esc "}},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> rows =
        FailureMessage(c.lead, c.name, c.reason, 78, c.maxRows);
    EXPECT_EQ(rows, c.rows) << c.name << " in " << c.maxRows << " rows";
    // Counted in characters because the row with the umlaut has more bytes than columns.
    for (const std::string& row : rows) EXPECT_LE(CharacterCount(row), 77u) << row;
  }
  // The three dots count towards the limit: 7 leaves four characters, two from either end. When
  // the rest is odd, as with 8, the front gets the extra one. A text that just fits is returned
  // whole.
  EXPECT_EQ(CutInMiddle("abcdefghij", 7), "ab...ij");
  EXPECT_EQ(CutInMiddle("äbcdefghij", 8), "äbc...ij");
  EXPECT_EQ(CutInMiddle("abc", 3), "abc");
}

TEST_F(DestinationTest, AFailedPrintCommandIsNamedAboveItsReason) {
  // The bar makes the rest a command. This one exits with an error and reads none of the report.
  setenv("ZEPHON_PRINTER", "|false office-printer-second-floor", 1);
  output.choice = 'P';
  s.backend.Key(key::kEnter);
  ASSERT_TRUE(OpenDestination(s.app.screen, output));
  // More lines than fit on the page, yet no pause, since the report also goes to the printer.
  for (int i = 1; i <= 20; ++i)
    OutLine(s.app.screen, output, "line " + std::to_string(i));
  ASSERT_TRUE(RunsOutOfKeys([&] { FinishDestination(s.app.screen, output); }));
  // The last report line stays in sight above the two rows of the message.
  EXPECT_EQ(s.Row(21), FramedRow({{2, "line 20"}}));
  EXPECT_EQ(s.Row(22),
            FramedRow({{2, "Cannot print to |false office-printer-second-floor:"}}));
  // Only the first 17 characters of the reason are compared. How it goes on depends on whether the
  // command ends before or after the report is written to it.
  EXPECT_TRUE(s.Row(23, 2, 18) == "the print command") << s.Row(23);
  EXPECT_NE(s.Row(23).find(" - Press Esc "), std::string::npos) << s.Row(23);
}

TEST(CutToCharactersTest, CountsCharactersNotBytes) {
  // The result has three characters but four bytes; a cut after three bytes would split the degree
  // sign. A limit beyond the end returns the text unchanged.
  EXPECT_EQ(CutToCharacters("ab°cd", 3), "ab°");
  EXPECT_EQ(CutToCharacters("abc", 5), "abc");
  EXPECT_EQ(CutToCharacters("", 0), "");
}

}  // namespace
}  // namespace zephon
