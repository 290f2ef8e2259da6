/*
 * Checks the commands that move the target point and change the target sensitivity, on a sample
 * design that has been read and computed in full. SampleSession builds that state, Run gives a
 * command its keys, and Text reads the screen afterwards. The tests then compare the design
 * description with the stored responses, to see that an accepted entry reaches both and a refused
 * one reaches neither. The sensitivity command may recompute only the target functions, whereas a
 * new position also changes distances and levels.
 */
#include "tui/menus/target_commands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/base/frequency_grid.h"
#include "core/description/data_reader.h"
#include "core/description/line_source.h"
#include "menu_session.h"
#include "support/design_access.h"
#include "support/scripted_app.h"
#include "tui/screens/transfer_functions_command.h"
#include "tui/ui/console_frame.h"

namespace zephon {
namespace {

// The built-in two-way sample read and computed: listening point (0, 0, 2),
// woofer at (0, -0.1, -0.025), tweeter at (0, 0.1, 0), TARGET SEN 92 dB.
struct SampleSession {
  // The order matters: the reader is given the point count of the grid built first, and the
  // transfer functions need both grid and description. The window is cleared last, so that text
  // from the computation cannot be taken for a command's output.
  SampleSession() {
    App& app = s.app;
    RebuildFrequencyGrid(app.settings.analysis, GridOf(app), StoreOf(app).weighting);
    SampleLineSource source;
    ReadingReport report;
    ReadDataFile(DescriptionOf(app), StoreOf(app), source,
                 ReadRequest{"DEMO.DAT", "", app.settings.analysis.pointCount}, report);
    ComputeTransferFunctions(app);
    SetContentWindow(app.screen, 0, 0);
    app.console.ClearWindow();
  }

  // Returns true if the command was still waiting when the keys ran out, and false if it came back
  // by itself.
  bool Run(void (*command)(App&), const std::string& keys) {
    s.backend.Type(keys);
    return StopsForKey([&] { command(s.app); });
  }

  std::string Text(int row, int column) const {
    std::string text = s.Row(row, column);
    // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text is
    // erased and an empty string remains.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }

  ScriptedApp s;
};

TEST(ChangeTargetPosition, PromptsForTheThreeCoordinates) {
  SampleSession m;
  // With no keys the command stops at the X prompt, before the Y and Z prompts matter.
  ASSERT_TRUE(m.Run(ChangeTargetPosition, ""));
  EXPECT_EQ(m.Text(7, 3), "Allowable magnitude of (X,Y,Z) coordinates in the range");
  EXPECT_EQ(m.Text(8, 3), "");
  EXPECT_EQ(m.Text(9, 3), "   abs(1000.0) to abs(0.00001) including 0.0");
  EXPECT_EQ(m.Text(11, 3), "Old Xtarget, Ytarget, Ztarget =   0.0000   0.0000   2.0000");
  EXPECT_EQ(m.Text(13, 3), "Xtarget = 0.00000");
}

TEST(ChangeTargetPosition, CoordinateLimits) {
  struct Case {
    const char* entry;  // for Xtarget, then Esc for Y and Z
    float x;            // the value kept; NAN when the entry is refused
  };
  // A coordinate is valid if it is exactly zero or its magnitude lies between 0.00001 and 1000,
  // both ends included. The sign plays no part, hence the mirrored entries.
  const Case cases[] = {
      {"0.000005", NAN},   {"-0.000005", NAN}, {"0", 0.0f},           {"1000", 1000.0f},
      {"-1000", -1000.0f}, {"1000.1", NAN},    {"0.00001", 0.00001f}, {"-0.5", -0.5f},
  };
  for (const Case& c : cases) {
    SampleSession m;
    const bool refused = std::isnan(c.x);
    // A refused entry is asked again with the old value proposed: Esc keeps it.
    const std::string keys =
        std::string(c.entry) + "\r" + (refused ? "\x1b" : "") + "\x1b\x1b";
    // An accepted entry needs two more Escs, for Y and Z. A refused one needs three, because X is
    // asked again first; with too few keys the command would still be waiting.
    ASSERT_FALSE(m.Run(ChangeTargetPosition, keys)) << c.entry;
    EXPECT_EQ(DescriptionOf(m.s.app).targetX, refused ? 0.0f : c.x) << c.entry;
    EXPECT_EQ(DescriptionOf(m.s.app).targetY, 0.0f) << c.entry;
    EXPECT_EQ(DescriptionOf(m.s.app).targetZ, 2.0f) << c.entry;
  }
}

TEST(ChangeTargetPosition, EachCoordinateIsTestedOnItsOwn) {
  SampleSession m;
  // X is valid and kept, while 0.000001 is too small for Y. Only Y is asked again, so row 13 keeps
  // the new X.
  ASSERT_TRUE(m.Run(ChangeTargetPosition, "0.5\r0.000001\r"));
  EXPECT_EQ(m.Text(13, 3), "Xtarget = 0.50000");
  EXPECT_EQ(m.Text(14, 3), "Ytarget = 0.00000");  // the old Y proposed again
}

TEST(ChangeTargetPosition, ResponsesFollowTheNewPosition) {
  SampleSession m;
  App& app = m.s.app;
  // Saved before the move, as the command overwrites the stored level.
  const float lowBefore = StoreOf(app).totalSpl[1][1];
  // X and Y are kept and Z becomes 4. The literal is split because \x1b followed directly by 4
  // would be read as one longer hexadecimal escape.
  ASSERT_FALSE(m.Run(ChangeTargetPosition,
                     "\x1b\x1b"
                     "4\r"));
  EXPECT_TRUE(app.state.transferFunctionsCurrent);
  EXPECT_EQ(DescriptionOf(app).Point(1).z, 4.0f);
  // The point (0, 0, 4) is 4 away from the origin, so the distance must be derived again and not
  // left at 2.
  EXPECT_FLOAT_EQ(DescriptionOf(app).Point(1).distance, 4.0f);
  // Distances run from the branch's own position: the woofer gets sqrt(0.1^2 + 4.025^2) = 4.0262
  // and the tweeter sqrt(0.1^2 + 4^2) = 4.0012.
  for (SpkBranch& branch : DescriptionOf(app).branches) {
    const double dx = -branch.x, dy = -branch.y, dz = 4.0 - branch.z;
    EXPECT_NEAR(StoreOf(app).branchGeometry[branch.number].pointDistance[1],
                std::sqrt(dx * dx + dy * dy + dz * dz), 1e-5)
        << branch.number;
  }
  // At 20 Hz only the woofer (0, -0.1, -0.025) sounds: from 2 m to 4 m away
  // on the axis its level falls by the ratio of the distances.
  const double expected =
      20.0 * std::log10(std::hypot(0.1, 2.025) / std::hypot(0.1, 4.025));
  // The distances are 2.0275 and 4.0262, which gives a change of about -5.96 dB.
  EXPECT_NEAR(StoreOf(app).totalSpl[1][1] - lowBefore, expected, 0.005);
  // The computation is shown from row 12 of the prompt window on.
  EXPECT_EQ(m.Text(17, 3), "");
  EXPECT_EQ(m.Text(19, 3).substr(0, 41), " Computing geometry/driver corrections...");
}

TEST(ChangeTargetPosition, RabPointsOnlyShowANotice) {
  SampleSession m;
  DescriptionOf(m.s.app).rabGiven = true;
  // Only the description is altered here; the stored geometry still belongs to Z = 2. A
  // recomputation by the command would therefore show up as a changed distance.
  DescriptionOf(m.s.app).targetZ = 3.0f;
  const SystemDescription& d = DescriptionOf(m.s.app);
  const ResponseStore& store = StoreOf(m.s.app);
  const float distance = store.branchGeometry[d.branches.front().number].pointDistance[1];
  ASSERT_TRUE(m.Run(ChangeTargetPosition, ""));
  EXPECT_EQ(m.Text(13, 18), "Edit data file to modify RAB modules.");
  EXPECT_EQ(m.Text(14, 18), "");
  EXPECT_EQ(m.Text(15, 18), "Press any key to continue...");
  // The first run was broken off at its wait, so the command is started anew, this time with a key
  // to dismiss the notice.
  ASSERT_FALSE(m.Run(ChangeTargetPosition, " "));
  EXPECT_EQ(d.targetZ, 3.0f);
  EXPECT_EQ(store.branchGeometry[d.branches.front().number].pointDistance[1], distance);
}

TEST(ChangeTargetSensitivity, ChangesOnlyTheTargetFunctions) {
  SampleSession m;
  App& app = m.s.app;
  // Marks in the circuit results: a rerun of the circuit step would overwrite them.
  StoreOf(app).totalSpl[1][1] = -12345.0f;
  StoreOf(app).inputImpedance[2] = Complex{-1.0, -2.0};
  const int branch = DescriptionOf(app).branches.front().number;
  StoreOf(app).branchResponse[branch].filterResponse[3] = Complex{-3.0, -4.0};
  // A copy taken after the marks are set, so the comparisons below include them.
  const ResponseStore before = StoreOf(app);
  ASSERT_FALSE(m.Run(ChangeTargetSensitivity, "100\r"));
  EXPECT_EQ(m.Text(6, 2),
            "Target sensitivity must be in the range -100.0 dB to +200.0 dB");
  EXPECT_EQ(m.Text(8, 2), "Target sensitivity in dB = 100.00");
  const int points = app.settings.analysis.pointCount;
  // The target is flat: its level equals the sensitivity at each grid point, 92 dB before and 100
  // dB after.
  for (int p = 1; p <= points; ++p) {
    EXPECT_NEAR(before.targetSpl[p], 92.0f, 1e-4) << p;
    EXPECT_NEAR(StoreOf(app).targetSpl[p], 100.0f, 1e-4) << p;
  }
  EXPECT_EQ(StoreOf(app).totalSpl, before.totalSpl);
  EXPECT_EQ(StoreOf(app).inputImpedance, before.inputImpedance);
  EXPECT_EQ(StoreOf(app).branchResponse[branch].filterResponse,
            before.branchResponse[branch].filterResponse);
  // The driver's own SEN stays as read.
  int targetEntries = 0;
  // The list mixes the target's entry with those of other modules. Just one may belong to the
  // target, and the others must still hold 92 or 90.
  for (const SenEntry& e : DescriptionOf(app).senEntries) {
    if (e.module == ModuleKind::Target) {
      ++targetEntries;
      EXPECT_EQ(e.value, 100.0f);
    } else {
      EXPECT_TRUE(e.value == 92.0f || e.value == 90.0f);
    }
  }
  EXPECT_EQ(targetEntries, 1);
}

TEST(ChangeTargetSensitivity, RangesOfDecibelsAndLinearFactors) {
  struct Case {
    char unit;
    const char* entry;
    float kept;  // NAN when refused (the old value stays after Esc)
  };
  // Unit D is checked at and just beyond -100 and 200 dB. Unit L takes factors from 0.00001 to
  // 1E10 and refuses 0, which has no level in dB.
  const Case cases[] = {
      {'D', "-100", -100.0f}, {'D', "200", 200.0f},       {'D', "200.1", NAN},
      {'D', "-100.1", NAN},   {'L', "0.00001", 0.00001f}, {'L', "0", NAN},
      {'L', "1E10", 1.0e10f}, {'L', "2.5", 2.5f},
  };
  for (const Case& c : cases) {
    SampleSession m;
    // The checks after the run read through this pointer, so the command has to update the entry
    // in place.
    SenEntry* target = nullptr;
    for (SenEntry& e : DescriptionOf(m.s.app).senEntries) {
      if (e.module == ModuleKind::Target) target = &e;
    }
    ASSERT_NE(target, nullptr);
    target->unit = c.unit;
    // The old value must suit its unit, since it is proposed again after a refusal and kept by
    // Esc.
    target->value = c.unit == 'D' ? 92.0f : 3.0f;
    const float old = target->value;
    const bool refused = std::isnan(c.kept);
    ASSERT_FALSE(m.Run(ChangeTargetSensitivity,
                       std::string(c.entry) + "\r" + (refused ? "\x1b" : "")))
        << c.unit << c.entry;
    EXPECT_EQ(target->value, refused ? old : c.kept) << c.unit << c.entry;
    if (c.unit != 'D') {
      EXPECT_EQ(
          m.Text(6, 2),
          "Target sensitivity must be a linear factor in the range 1.0E-05 to 1.0E+10");
      // A factor is turned into a level: 2.5 gives 20 * log10(2.5) = 7.96 dB, and the 3.0 kept
      // after a refusal gives 9.54 dB.
      EXPECT_NEAR(StoreOf(m.s.app).targetSpl[1], 20.0 * std::log10(target->value), 1e-3)
          << c.entry;
    }
  }
}

TEST(ChangeTargetSensitivity, SilentWhenItCannotRun) {
  SampleSession m;
  SystemDescription& d = DescriptionOf(m.s.app);
  // Some text is put on the screen first, so that clearing the window would be noticed as well as
  // writing to it.
  m.s.console.GotoXY(5, 5);
  m.s.console.Write("menu");
  const ScreenCells screen = m.s.console.Cells();
  d.readState = ReadState::ReadWithErrors;
  // No keys are supplied, so false shows that the command returned without asking for one.
  EXPECT_FALSE(m.Run(ChangeTargetSensitivity, ""));
  d.readState = ReadState::Valid;
  for (SenEntry& e : d.senEntries) {
    // Giving the target's entry to another module leaves a valid description with no target
    // sensitivity to edit.
    if (e.module == ModuleKind::Target) e.module = ModuleKind::Weighting;
  }
  EXPECT_FALSE(m.Run(ChangeTargetSensitivity, ""));
  // One comparison covers both runs, because neither may touch a cell.
  EXPECT_TRUE(m.s.console.Cells() == screen);
}

}  // namespace
}  // namespace zephon
