// Every kind of file the program writes, written with a failure injected at
// each step of the atomic write: the old file is intact afterwards and no
// temporary file is left in its folder.
#include <fiu-control.h>
#include <fiu.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <functional>
#include <string>

#include "core/base/configuration_file.h"
#include "core/base/settings.h"
#include "core/os/atomic_file.h"
#include "support/scripted_app.h"
#include "tui/platform/png_printer.h"
#include "tui/reports/output_destination.h"
#include "tui/reports/report_test_support.h"
#include "tui/ui/console_frame.h"

namespace zephon {
namespace {

// Writes a report through the destination as the report commands do; the
// failure messages are answered with Esc.
bool WriteReport(char choice, const std::string& name, const std::string& text) {
  ScriptedApp s;
  DrawScreenFrame(s.app.screen);
  SetContentWindow(s.app.screen, 0, 0);
  for (int i = 0; i < 4; ++i) s.backend.Key(key::kEsc);
  OutputDestination output;
  output.choice = choice;
  output.fileName = name;
  if (!OpenDestination(s.app.screen, output)) return false;
  OutLine(s.app.screen, output, text);
  return FinishDestination(s.app.screen, output);
}

struct Kind {
  const char* what;
  const char* fileName;  // the old file, in the scratch folder
  std::function<bool(const std::string& path)> write;
};

TEST(AtomicWritesTest, AFailureAtEveryStepKeepsEachKindOfFileWhole) {
  fiu_init(0);
  const Kind kinds[] = {
      {"settings", "ZEPHON.CFG",
       [](const std::string& path) {
         Settings settings;
         ProgramState state;
         ApplyDefaultSettings(settings, state);
         return SaveConfiguration(path, settings).empty();
       }},
      {"table", "table.txt",
       [](const std::string& path) { return WriteReport('F', path, "new table"); }},
      {"CIRCUIT file", "circuit.dat",
       [](const std::string& path) { return WriteReport('C', path, "CIRCUIT"); }},
      // A picture never replaces one: it takes the next free number, so
      // dump-1.png is the old file and dump-2.png must not appear.
      {"picture", "dump-1.png",
       [](const std::string& path) {
         PngPrinter printer(path.substr(0, path.size() - 6) + ".png");
         printer.Write("PICTURE\r\n");
         std::string error;
         return printer.Finish(error);
       }},
  };
  for (const Kind& kind : kinds) {
    for (const char* step : kAtomicFileSteps) {
      ScratchDirectory dir;
      const std::string path = dir.File(kind.fileName);
      WriteFile(path, "old\n");
      ASSERT_EQ(fiu_enable(step, 1, reinterpret_cast<void*>(intptr_t{ENOSPC}), 0), 0);
      const bool written = kind.write(path);
      fiu_disable(step);
      EXPECT_FALSE(written) << kind.what << " at " << step;
      EXPECT_EQ(FileContents(path), "old\n") << kind.what << " at " << step;
      EXPECT_EQ(dir.EntryCount(), 1) << kind.what << " at " << step;
    }
    // Without a failure each is written.
    ScratchDirectory dir;
    const std::string path = dir.File(kind.fileName);
    WriteFile(path, "old\n");
    EXPECT_TRUE(kind.write(path)) << kind.what;
    EXPECT_EQ(dir.EntryCount(), kind.fileName == std::string("dump-1.png") ? 2 : 1)
        << kind.what;
  }
}

}  // namespace
}  // namespace zephon
