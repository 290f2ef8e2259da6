/*
 * Paints the start-up page through the console: ShowTitleScreen draws the whole box, and
 * ShowTitleNotice later fills two rows it left blank. Both rely on BoxRow, whose inner text must
 * be exactly 70 columns wide to keep the borders at columns 4 and 75. A notice has to come after
 * the title, which would blank it.
 */
#include "tui/app/title_screen.h"

#include "tui/ui/console_frame.h"

namespace zephon {
namespace {

constexpr int kBoxColumn = 4;
constexpr int kInnerWidth = 70;

// The program's name in block letters, four rows high.
constexpr const char* kLogo[4] = {
    "██████  ██████  █████▄  ██  ██  ▄████▄  ██▄ ██",
    "   ▄█▀  ██▄▄▄   ██  ██  ██▄▄██  ██  ██  ███▄██",
    " ▄█▀    ██▀▀▀   █████▀  ██▀▀██  ██  ██  ██▀███",
    "██████  ██████  ██      ██  ██  ▀████▀  ██ ▀██",
};
constexpr int kLogoWidth = 46;

// Takes a string because a box-drawing character is several bytes long in UTF-8.
std::string Repeat(const char* utf8, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += utf8;
  return text;
}

// A text centred in the box's inner width (ASCII texts only).
std::string Centred(const std::string& text) {
  // An odd remainder goes to the right: 11 characters leave 59 blanks, 29 before and 30 after.
  // Texts must not exceed 70 characters, or a blank count turns negative.
  const int left = (kInnerWidth - static_cast<int>(text.size())) / 2;
  return std::string(left, ' ') + text +
         std::string(kInnerWidth - left - text.size(), ' ');
}

void BoxRow(App& app, int row, const std::string& inner) {
  app.console.GotoXY(kBoxColumn, row);
  app.console.Write("│" + inner + "│");
}

}  // namespace

void ShowTitleScreen(App& app) {
  Console& console = app.console;
  SetFullWindow(app.screen);
  console.ClearWindow();
  console.GotoXY(kBoxColumn, 1);
  console.Write("┌" + Repeat("─", kInnerWidth) + "┐");
  const std::string blank(kInnerWidth, ' ');
  for (int row = 2; row <= 23; ++row) BoxRow(app, row, blank);
  // (70 - 46) / 2 gives 12 blanks on either side; kLogoWidth counts columns, which size() would
  // not do for UTF-8.
  const int logoLeft = (kInnerWidth - kLogoWidth) / 2;
  for (int i = 0; i < 4; ++i) {
    BoxRow(app, 2 + i,
           std::string(logoLeft, ' ') + kLogo[i] +
               std::string(kInnerWidth - logoLeft - kLogoWidth, ' '));
  }
  BoxRow(app, 7, Centred("Loudspeaker System Design and Crossover Optimization"));
  BoxRow(app, 9, Centred("for multi-way systems with passive crossover networks"));
  BoxRow(app, 11, Centred("Version 1.0"));
  BoxRow(app, 14, Centred("Analysis  -  Optimization  -  Plots  -  Tables  -  Listings"));
  BoxRow(app, 17, Centred("Single-key menus: type the letter of a command."));
  BoxRow(app, 18, Centred("Esc leaves a menu or a prompt."));
  console.GotoXY(kBoxColumn, 24);
  console.Write("└" + Repeat("─", kInnerWidth) + "┘");
  console.GotoXY(24, 25);
  console.Write("       Initializing.... ");
}

void ShowTitleNotice(App& app, const std::string& first, const std::string& second) {
  const int row[2] = {21, 22};
  const std::string* lines[2] = {&first, &second};
  for (int i = 0; i < 2; ++i) {
    // One leading blank, at most 68 characters and padding make 70, which also wipes an earlier,
    // longer notice.
    std::string text = " " + lines[i]->substr(0, kInnerWidth - 2);
    text.resize(kInnerWidth, ' ');
    BoxRow(app, row[i], text);
  }
}

}  // namespace zephon
