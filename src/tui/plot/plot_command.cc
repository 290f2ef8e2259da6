/*
 * Runs the plot command as a loop between text and graphics: the user picks functions, the frames
 * and curves are drawn, and the print prompt leads back to the selection until nothing is
 * selected. Graphics start once, and the PlotSession carries the layout, the mode in use and the
 * curve counts through the rounds. For each function DrawLegendEntry must run before DrawCurve,
 * because it sets the pattern and colour that the curve is drawn with. The two panels of a plot
 * share those settings but have their own worlds and windows.
 */
#include "tui/plot/plot_command.h"

#include <array>
#include <cmath>
#include <string>

#include "core/base/settings.h"
#include "tui/platform/cp437.h"
#include "tui/plot/graphics_screen.h"
#include "tui/plot/panel_frame.h"
#include "tui/plot/screen_dump.h"
#include "tui/ui/console_frame.h"
#include "tui/ui/keyboard.h"
#include "tui/ui/selection_screen.h"

namespace zephon {
namespace {

struct ModeChoice {
  int adapterCode, mode;
};

// Graphics-mode choices 1..13.
constexpr std::array<ModeChoice, 14> kModeChoices = {{
    {0, 0},
    {adapter::kDetect, 0},
    {adapter::kCga, 4},
    {adapter::kMcga, 4},
    {adapter::kMcga, 5},
    {adapter::kEga, 0},
    {adapter::kEga, 1},
    {adapter::kEga64, 0},
    {adapter::kEga64, 1},
    {adapter::kEgaMono, 3},
    {adapter::kHercules, 0},
    {adapter::kVga, 0},
    {adapter::kVga, 1},
    {adapter::kVga, 2},
}};

// Slot 0 is a filler, since curve numbers run from 1 to 8.
constexpr std::array<int, 9> kFourColourCurves = {0, 10, 14, 12, 10, 14, 12, 10, 14};
constexpr std::array<int, 9> kMonochromeCurves = {0, 1, 1, 1, 1, 1, 1, 1, 1};

// A failure message on the text screen, then one key.
void GraphicsFailure(App& app, const std::string& message) {
  Console& console = app.console;
  SetContentWindow(app.screen, 0, 0);
  console.ClearWindow();
  SetContentWindow(app.screen, 1, 1);
  console.Write(message);
  WaitAnyKey(app.console);
}

// Returns to text before closing the device. InitPlotGraphics also calls this before a failure
// message once graphics have started, so that the message appears on the text screen.
void CloseGraphics(App& app) {
  app.graphics.RestoreTextMode();
  LeaveGraphicsScreen(app);
  app.graphics.Close();
}

// The curve number c within the legend sequence, kept to the eight entries.
int CurveNumber(const PlotSession& session) {
  // Sets counted in experimentalCount use up no number. The result wraps after eight, so the ninth
  // ordinary curve gets (9 - 1) % 8 + 1 = 1. curveCount must already include the current curve.
  const int c = session.curveCount - session.experimentalCount;
  return (c - 1) % 8 + 1;
}

// Draws the chosen functions on a fresh graphics screen.
void DrawPlot(App& app, PlotSession& session, const FunctionSelection& selection) {
  const PlotSettings& plot = app.settings.plot;
  const Design& design = app.design;
  session.impedancePlot = false;
  for (int j = 1; j <= selection.count; ++j) {
    // A single function in ohms turns the whole plot into an impedance plot; the drawing loop
    // below then skips the functions in other units, as the axes would not fit them.
    if (design.Function(selection.functions[j]).unit == FunctionUnit::Ohms) {
      session.impedancePlot = true;
    }
  }
  const FrameSettings frame{session.layout, plot, app.settings.analysis.scale,
                            app.state.programBaseName};
  float magnitudeMin = plot.dbMin, magnitudeMax = plot.dbMax;
  float phaseMin = plot.dbPhaseMin, phaseMax = plot.dbPhaseMax;
  if (session.impedancePlot) {
    magnitudeMin = plot.ohmsMin;
    magnitudeMax = plot.ohmsMax;
    phaseMin = plot.ohmsPhaseMin;
    phaseMax = plot.ohmsPhaseMax;
    DrawPanelFrame(session.layer, frame, kImpedancePanel, magnitudeMin, magnitudeMax);
    DrawPanelFrame(session.layer, frame, kImpedancePhasePanel, phaseMin, phaseMax);
  } else {
    DrawPanelFrame(session.layer, frame, kSoundPressurePanel, magnitudeMin, magnitudeMax);
    DrawPanelFrame(session.layer, frame, kSoundPressurePhasePanel, phaseMin, phaseMax);
  }
  // Each plot starts its legend at the top and its patterns at the first one.
  session.curveCount = 0;
  session.experimentalCount = 0;
  for (int j = 1; j <= selection.count; ++j) {
    const FunctionEntry function = design.Function(selection.functions[j]);
    if (session.impedancePlot && function.unit != FunctionUnit::Ohms) continue;
    const ExtractedSeries series = design.Extract(function, selection, j);
    DrawLegendEntry(app, session, series,
                    HeadingsOf(design.Description(), function, selection, j));
    DrawCurve(app, session, kUpperPanel, series, magnitudeMin, magnitudeMax);
    DrawCurve(app, session, kLowerPanel, series, phaseMin, phaseMax);
    // An experimental set does not choose a pattern in DrawLegendEntry, so the last curve's
    // pattern must not be left for it.
    session.layer.SetLineStyle(0);
    app.graphics.SetLineStyle(LineStyle::kSolid);
  }
}

// The print prompt: 'P' prints the screen and asks again; any other key
// goes back to the selection.
void PrintPrompt(App& app) {
  static constexpr PromptLines kPrompt = {"TO PRINT SCREEN", "PRESS THE P KEY",
                                          "or any other   ", "to continue    "};
  for (;;) {
    ShowPromptBox(app.graphics, kPrompt);
    // Keys arrive upper-cased, so p works as well; an extended key arrives as 0 and ends the
    // prompt.
    if (ReadGraphicsKey(app) != 'P') return;
    PrintScreen(app);
  }
}

}  // namespace

// Curve 9 takes the pattern of curve 1 again.
int CurvePattern(int c) { return kCurvePatterns[(c - 1) % 8 + 1]; }

bool InitPlotGraphics(App& app, PlotSession& session) {
  const int choice = app.settings.plot.graphicsMode;
  // The choice indexes kModeChoices below, so it is checked before any graphics start.
  if (!kSettingsLimits.graphicsMode.Holds(choice)) {
    GraphicsFailure(
        app, "Graphics error: graphics mode " + std::to_string(choice) + " not known.");
    return false;
  }
  GraphicsDevice& device = app.graphics;
  const int result =
      device.Init(kModeChoices[choice].adapterCode, kModeChoices[choice].mode);
  if (result != graphics_result::kOk) {
    GraphicsFailure(app, "Graphics error: " + GraphicsErrorMessage(result));
    return false;
  }
  const std::array<int, 9>* colours = &kMonochromeCurves;
  // Goes by the adapter the device reports, not the one requested, because the first choice leaves
  // that to detection.
  switch (device.Adapter()) {
    case adapter::kCga:
    case adapter::kMcga:
    case adapter::kEgaMono:
    case adapter::kHercules:
    case adapter::kPc3270:
      break;
    case adapter::kEga:
    case adapter::kVga:
      colours = &kColourCurves;
      break;
    case adapter::kEga64:
      // Mode 0 is the sixteen-colour mode. The other has four colours, so palette entries 1 to 3
      // are loaded with the three colours that kFourColourCurves repeats.
      if (device.Mode() == 0) {
        colours = &kColourCurves;
      } else {
        colours = &kFourColourCurves;
        device.SetPalette(0, 0);
        device.SetPalette(1, 10);
        device.SetPalette(2, 14);
        device.SetPalette(3, 12);
      }
      break;
    case adapter::kAtt400:
      device.SetGraphicsMode(5);
      break;
    default:
      CloseGraphics(app);
      GraphicsFailure(app, "Graphics error: unknown graphics driver");
      return false;
  }
  // The layout is looked up by pixel size, and a size without one ends the start-up.
  const auto layout = LayoutForResolution(device.Width(), device.Height());
  if (!layout) {
    CloseGraphics(app);
    GraphicsFailure(app, kUnknownResolutionMessage);
    return false;
  }
  session.layout = *layout;
  for (int c = 1; c <= 8; ++c) session.layout.curveColours[c] = (*colours)[c];
  // Read after the switch, which may have changed the mode; PlotSystemResponses returns to this
  // mode for every plot.
  session.modeInUse = device.Mode();
  return true;
}

void DrawLegendEntry(App& app, PlotSession& session, const ExtractedSeries& series,
                     const FunctionHeadings& headings) {
  GraphicsDevice& device = app.graphics;
  WorldLayer& layer = session.layer;
  // Counted first, because both the curve number and the entry's position depend on it.
  ++session.curveCount;
  const int c = CurveNumber(session);
  if (!series.isExperimental) layer.SetLineStyle(static_cast<uint16_t>(CurvePattern(c)));
  const int colour = c <= device.MaxColour() ? session.layout.curveColours[c] : 1;
  layer.table.drawColour = colour;
  // Pattern and colour are already set at this point, so curves keep them when labels are off.
  if (!app.settings.plot.plotLabels) return;
  // Entries are 24 pixels apart: the third has headings at 48 and 56 and its line sample at 66.
  const int top = 24 * (session.curveCount - 1);
  // The headings and their sample stay together in a text view.
  device.BeginGroup();
  device.SetColour(colour);
  device.SetTextJustify(HorizontalJustify::kLeft, VerticalJustify::kTop);
  device.OutTextXY(0, top, Utf8ToCp437(headings.line1));
  device.OutTextXY(0, top + 8, Utf8ToCp437(headings.line2));
  device.SetColour(device.MaxColour());
  if (series.isExperimental) {
    // Seven markers from x = 4 to x = 82, 13 pixels apart.
    for (int r = 1; r <= 7; ++r) layer.PlotMarker(13 * r - 9, top + 19);
    ++session.experimentalCount;
  } else {
    // In device mode the line's ends are taken as pixels. It must be off again before DrawCurve,
    // which passes world coordinates.
    layer.table.deviceMode = true;
    layer.PatternLine(0, top + 18, 87, top + 18);
    layer.table.deviceMode = false;
  }
  device.EndGroup();
}

void DrawCurve(App& app, PlotSession& session, int panel, const ExtractedSeries& series,
               float axisMin, float axisMax) {
  const PlotSettings& plot = app.settings.plot;
  const bool log = app.settings.analysis.scale == "LOG";
  WorldLayer& layer = session.layer;
  const int p = panel + 1;  // world and window 2 or 3
  // On a logarithmic axis the world's x is the logarithm of the frequency, so the limits here and
  // each point below are converted alike.
  const float x1 = log ? static_cast<float>(std::log10(plot.logFMin)) : plot.linFMin;
  const float x2 = log ? static_cast<float>(std::log10(plot.logFMax)) : plot.linFMax;
  layer.DefineWorld(p, x1, axisMin, x2, axisMax);
  layer.SelectWorld(p);
  layer.SelectWindow(p);
  const auto& values = panel == kUpperPanel ? series.value : series.phase;
  // Series are indexed from 1, and the count is capped before it is used as an index.
  const int count = std::min<int>(series.pointCount, kMaxExperimentalPoints);
  double lastX = 0, lastY = 0;
  for (int i = 1; i <= count; ++i) {
    double x = series.isExperimental
                   ? app.design.ExperimentalFrequency(
                         std::min(series.experimentalOffset + i, kMaxExperimentalPoints))
                   : app.design.Frequency(std::min(i, kMaxFrequencyPoints));
    if (log) x = std::log10(x);
    const double y = values[i];
    if (series.isExperimental) {
      // Markers are placed in pixels, hence the conversion; PatternLine takes the world
      // coordinates directly.
      layer.PlotMarker(layer.WorldToX(x), layer.WorldToY(y));
    } else if (i > 1) {
      // The first point only sets the start, so n points give n - 1 segments and a lone point
      // draws none.
      layer.PatternLine(lastX, lastY, x, y);
    }
    lastX = x;
    lastY = y;
  }
  // The frames are drawn in world 1 and window 1, so both are selected again for the next plot.
  layer.SelectWorld(1);
  layer.SelectWindow(1);
}

void PlotSystemResponses(App& app) {
  PlotSession session(app.graphics);
  if (!InitPlotGraphics(app, session)) return;
  // Needs the layout that InitPlotGraphics has just filled.
  SetUpPlotWorlds(session.layer, session.layout);
  for (;;) {
    app.graphics.RestoreTextMode();
    LeaveGraphicsScreen(app);
    const FunctionSelection selection =
        SelectFunctions(app.screen, app.design.Description());
    // Leaving the selection empty is the way out of the loop.
    if (selection.count == 0) break;
    app.graphics.SetGraphicsMode(session.modeInUse);
    DrawPlot(app, session, selection);
    PrintPrompt(app);
  }
  CloseGraphics(app);
}

}  // namespace zephon
