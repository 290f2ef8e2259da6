/*
 * Draws a panel's frame through the FrameCanvas interface, so the same drawing code serves the
 * screen and other canvases. The world-layer form of DrawPanelFrame wraps the layer in a
 * DeviceCanvas and calls the canvas form, which draws the border, the vertical axes, the frequency
 * axis and the name mark in that order. The upper and lower panels share one label row between
 * them, and their frequency ticks point toward it from either side. Grid lines are bracketed by a
 * grid level that goes back to kNone after each one, so that ticks and text are not taken for
 * grid.
 */
#include "tui/plot/panel_frame.h"

#include <array>
#include <cassert>
#include <cmath>
#include <cstdio>

#include "core/base/path_helpers.h"

namespace zephon {
namespace {

// Decade multipliers of the logarithmic frequency axis; 10, 20, 50 and 100
// are the major ones.
constexpr std::array<double, 11> kDecadeMultipliers = {10, 15, 20, 30, 40, 50,
                                                       60, 70, 80, 90, 100};
// Takes the index into kDecadeMultipliers, not the multiplier, so a change to the table's order
// must be repeated here.
bool IsMajorMultiplier(size_t j) { return j == 0 || j == 2 || j == 5 || j == 10; }

int Nearest(double v) { return static_cast<int>(std::lround(v)); }

// Fixed-point text right-aligned in width characters, halves rounded away
// from zero.
std::string Fixed(double v, int width, int decimals) {
  // Rounding before printing settles the halves: 2.5 with no decimals gives 3, where printf by
  // itself would usually give 2. A value such as -0.04 at one decimal rounds to negative zero,
  // which the test below replaces with plain zero.
  const double scale = std::pow(10.0, decimals);
  double rounded = std::round(v * scale) / scale;
  if (rounded == 0.0) rounded = 0.0;  // no "-0"
  char buffer[64];
  // The width is a minimum: a longer number widens the text, and snprintf cuts it at 63
  // characters.
  std::snprintf(buffer, sizeof buffer, "%*.*f", width, decimals, rounded);
  return buffer;
}

// Fixed without its leading blanks.
std::string TrimmedFixed(double v, int width, int decimals) {
  std::string text = Fixed(v, width, decimals);
  TrimLeft(text);
  return text;
}

// major is the number of intervals along the whole axis and minor the number within one major
// interval; zero turns either kind of tick off.
struct AxisSettings {
  int major, minor;
  const char* unit;  // code-page-437 codes
};

AxisSettings AxisOf(const PlotSettings& ps, int kind) {
  switch (kind) {
    case kSoundPressurePanel:
      return {ps.dbMajorTicks, ps.dbMinorTicks, "dB"};
    case kSoundPressurePhasePanel:
      return {ps.dbPhaseMajorTicks, ps.dbPhaseMinorTicks, "\xF8"};
    case kImpedancePanel:
      return {ps.ohmsMajorTicks, ps.ohmsMinorTicks, "\xEA"};
    default:
      return {ps.ohmsPhaseMajorTicks, ps.ohmsPhaseMinorTicks, "\xF8"};
  }
}

// Holds references to the canvas and the settings, which must outlive it. The axis methods work in
// device coordinates, where y grows downward, so values rise from panel_.bottom to panel_.top.
class FrameDrawer {
 public:
  FrameDrawer(FrameCanvas& canvas, const FrameSettings& frame, int kind)
      : canvas_(canvas),
        frame_(frame),
        upper_(kind == kSoundPressurePanel || kind == kImpedancePanel),
        panel_(frame.layout.panels[upper_ ? 1 : 2]),
        labelRow_((frame.layout.panels[1].bottom + frame.layout.panels[2].top) / 2 + 1) {}

  void VerticalAxis(const AxisSettings& axis, float axisMin, float axisMax) {
    const PlotLayout& lay = frame_.layout;
    const bool majorGrid = frame_.plot.majorVerticalGridLines;
    const int left = panel_.left, right = panel_.right;
    constexpr auto kRight = HorizontalJustify::kRight;
    constexpr auto kCentre = VerticalJustify::kCentre;
    const int labelX = left - lay.majorTickX - 3;
    // Without major intervals the axis has no ticks, and its two limits are written with one
    // decimal just inside or below the panel's ends.
    if (axis.major <= 0) {
      canvas_.Text(labelX, panel_.top + 1, kRight, kCentre,
                   Fixed(axisMax, 7, 1) + axis.unit);
      canvas_.Text(labelX, panel_.bottom + 1, kRight, kCentre,
                   Fixed(axisMin, 7, 1) + axis.unit);
      return;
    }
    // The steps stay fractional and each position is rounded by itself, so rounding errors do not
    // add up along the axis.
    const double majorStep = static_cast<double>(panel_.bottom - panel_.top) / axis.major;
    const double minorStep = axis.minor > 0 ? majorStep / axis.minor : 0.0;
    for (int k = 0; k <= axis.major; ++k) {
      const double yk = panel_.bottom - k * majorStep;
      const int y = Nearest(yk);
      // Ticks lie outside the panel and end on its edge, one on each side.
      canvas_.Line(left - lay.majorTickX, y, left, y, false);
      canvas_.Line(right + lay.majorTickX, y, right, y, false);
      // Limits of 60 and 100 with 4 intervals give the labels 60, 70, 80, 90 and 100 from the
      // bottom up.
      const double value =
          axisMin + k * (static_cast<double>(axisMax) - axisMin) / axis.major;
      canvas_.Text(labelX, y, kRight, kCentre, Fixed(value, 7, 0) + axis.unit);
      // Dots start one step right of the edge, and the integer division keeps the last one from
      // passing the right edge.
      if (majorGrid) GridDotRow(GridLevel::kMajor, left, y, 2, (right - left) / 2);
      // The topmost major tick has no interval above it, so no minor ticks follow it.
      if (axis.minor > 0 && k < axis.major) {
        // With major grid lines the last minor tick would fall on the next
        // major tick, and is left out.
        const int last = majorGrid ? axis.minor - 1 : axis.minor;
        // With 5 minor intervals, i runs to 4 under major grid lines and to 5 without them.
        for (int i = 1; i <= last; ++i) {
          const int yi = Nearest(yk - i * minorStep);
          canvas_.Line(left - lay.minorTickX, yi, left, yi, false);
          canvas_.Line(right + lay.minorTickX, yi, right, yi, false);
          if (frame_.plot.minorVerticalGridLines)
            GridDotRow(GridLevel::kMinor, left, yi, 4, (right - left) / 4);
        }
      }
    }
  }

  // Divides the panel's width evenly between linFMin and linFMax. With no major intervals it draws
  // nothing, and FrequencyLimits can then supply the end values.
  void LinearFrequencyAxis() {
    const PlotSettings& ps = frame_.plot;
    const int n = ps.linFreqMajorTicks, minor = ps.linFreqMinorTicks;
    if (n <= 0) return;
    const double majorStep = static_cast<double>(panel_.right - panel_.left) / n;
    const double minorStep = minor > 0 ? majorStep / minor : 0.0;
    for (int k = 0; k <= n; ++k) {
      const double xk = panel_.left + k * majorStep;
      const int x = Nearest(xk);
      // The label row is shared, so the upper panel alone writes the tick labels.
      if (upper_) {
        FrequencyLabel(
            LabelText(ps.linFMin + k * (static_cast<double>(ps.linFMax) - ps.linFMin) / n,
                      3, 0),
            x);
      }
      Tick(x, true, ps.freqGridLines);
      if (minor > 0 && k < n) {
        // As on the vertical axes, the last minor tick is left out where a major grid line will
        // stand.
        const int last = ps.freqGridLines ? minor - 1 : minor;
        for (int i = 1; i <= last; ++i) Tick(Nearest(xk + i * minorStep), false, false);
      }
    }
  }

  // Places each multiplier of each decade by its share of the logarithmic range: with limits 10
  // and 10000 on a panel 300 pixels wide, 100 Hz falls at (2 - 1) / 3 * 300 = 100 pixels from the
  // left.
  void LogFrequencyAxis() {
    const PlotSettings& ps = frame_.plot;
    const double low = std::log10(static_cast<double>(ps.logFMin));
    const double high = std::log10(static_cast<double>(ps.logFMax));
    // Written as negated comparisons so that a NaN limit is refused too; an empty or reversed
    // range would make the division below meaningless.
    if (!(ps.logFMin > 0.0f) || !(high > low)) return;
    const int width = panel_.right - panel_.left;
    // The multipliers start at 10, so exponent p covers 10^(p+1) to 10^(p+2). Starting two below
    // the rounded logarithm therefore reaches the lower limit even when it was rounded up: 40 Hz
    // gives 1.6, rounded to 2, so p starts at 0 and covers 10 to 100.
    for (int p = Nearest(low) - 2; p <= Nearest(high) + 1; ++p) {
      for (size_t j = 0; j < kDecadeMultipliers.size(); ++j) {
        const double f = kDecadeMultipliers[j] * std::pow(10.0, p);
        const int x = Nearest(panel_.left + (std::log10(f) - low) / (high - low) * width);
        // The range is tested in pixels after rounding, so a frequency at a limit is not lost to a
        // small error in its logarithm.
        if (x < panel_.left || x > panel_.right) continue;
        const bool major = IsMajorMultiplier(j);
        if (major && upper_) FrequencyLabel(LabelText(f, 3, 0), x);
        if (!ps.freqGridLines) {
          Tick(x, major, false);
        } else if (major) {
          Tick(x, true, true);
        } else {
          canvas_.Grid(GridLevel::kMinor);
          // Minor grid lines stay within the panel, with no tick outside it. Index 1, the
          // multiplier 15, is the dotted one.
          canvas_.Line(x, panel_.bottom, x, panel_.top, j == 1);
          canvas_.Grid(GridLevel::kNone);
        }
      }
    }
  }

  void FrequencyLimits() {
    const PlotSettings& ps = frame_.plot;
    const bool log = frame_.scale == "LOG";
    const double low = log ? ps.logFMin : ps.linFMin;
    const double high = log ? ps.logFMax : ps.linFMax;
    constexpr auto kCentre = VerticalJustify::kCentre;
    // The lower limit is left-justified, so leading blanks would push it away from the panel's
    // edge; the upper one is right-justified and can keep them.
    canvas_.Text(panel_.left, labelRow_, HorizontalJustify::kLeft, kCentre,
                 TrimmedFixed(low, 11, 1));
    canvas_.Text(panel_.right, labelRow_, HorizontalJustify::kRight, kCentre,
                 Fixed(high, 11, 1));
    canvas_.Text((panel_.left + panel_.right) / 2, labelRow_, HorizontalJustify::kCentre,
                 kCentre, frame_.frequencyCaption);
  }

  void NameMark() {
    if (!upper_) return;
    const std::string& name = frame_.programName;
    const int w = canvas_.TextWidth(name), h = canvas_.TextHeight(name);
    // The box is measured from the text and reaches one pixel above it, clearing grid lines
    // already drawn behind the name.
    canvas_.ClearBox(panel_.right - 4 - w, panel_.top + 1, panel_.right - 4,
                     panel_.top + 2 + h);
    canvas_.Text(panel_.right - 4 - w, panel_.top + 2, HorizontalJustify::kLeft,
                 VerticalJustify::kTop, name);
  }

 private:
  // Centred on x, or against the screen's right edge when that is nearer
  // than 16 pixels.
  void FrequencyLabel(const std::string& text, int x) {
    const int maxX = canvas_.MaxX();
    // With MaxX 639, a label at x 630 is 9 pixels from the edge and is right-justified at 639
    // instead of being centred.
    if (maxX - x < 16) {
      canvas_.Text(maxX, labelRow_, HorizontalJustify::kRight, VerticalJustify::kCentre,
                   text);
    } else {
      canvas_.Text(x, labelRow_, HorizontalJustify::kCentre, VerticalJustify::kCentre,
                   text);
    }
  }

  void GridDotRow(GridLevel level, int x0, int y, int step, int count) {
    canvas_.Grid(level);
    canvas_.DotRow(x0, y, step, count);
    canvas_.Grid(GridLevel::kNone);
  }

  // A frequency tick pointing toward the label row; a major tick with grid
  // line runs on across the whole panel.
  void Tick(int x, bool major, bool gridLine) {
    const PlotLayout& lay = frame_.layout;
    const int length = major ? lay.majorTickY : lay.minorTickY;
    // One line serves as both tick and grid line, so it starts at the outer end of a major tick.
    // Callers ask for a grid line only with major set.
    if (gridLine) {
      canvas_.Grid(GridLevel::kMajor);
      if (upper_) {
        canvas_.Line(x, panel_.bottom + lay.majorTickY, x, panel_.top, false);
      } else {
        canvas_.Line(x, panel_.bottom, x, panel_.top - lay.majorTickY, false);
      }
      canvas_.Grid(GridLevel::kNone);
    } else if (upper_) {
      canvas_.Line(x, panel_.bottom + length, x, panel_.bottom, false);
    } else {
      canvas_.Line(x, panel_.top - length, x, panel_.top, false);
    }
  }

  FrameCanvas& canvas_;
  const FrameSettings& frame_;
  // Must stay declared before panel_: members are initialised in declaration order, and panel_
  // picks its rectangle by this flag.
  const bool upper_;
  const PanelRect panel_;
  // The row midway between the panels, one pixel down: a bottom at 100 and a top at 120 give 111.
  const int labelRow_;
};

}  // namespace

// The ranges begin slightly below each power of ten, so a value that would round to four digits
// moves to the next prefix: 999 becomes "1K", while 998.6 stays "999". Zero, negative values and
// values outside the ranges get no prefix.
std::string LabelText(double x, int width, int decimals) {
  double scaled = x;
  std::string prefix;
  if (x >= 9.99e-7 && x < 0.000999) {
    scaled = x / 1.0e-6;
    prefix = "\xE6";
  } else if (x >= 0.000999 && x < 0.999) {
    scaled = x / 0.001;
    prefix = "m";
  } else if (x >= 999.0 && x < 999000.0) {
    scaled = x / 1000.0;
    prefix = "K";
  } else if (x >= 999000.0 && x < 999000000.0) {
    scaled = x / 1.0e6;
    prefix = "M";
  }
  return TrimmedFixed(scaled, width, decimals) + prefix;
}

namespace {

// The graphics screen as a canvas: lines clipped to the current window (the
// whole screen), dots inside it, text by the device's justification; the
// text justification is left and top afterwards.
class DeviceCanvas : public FrameCanvas {
 public:
  explicit DeviceCanvas(WorldLayer& layer) : layer_(layer), device_(layer.Device()) {}
  ~DeviceCanvas() override {
    device_.SetTextJustify(HorizontalJustify::kLeft, VerticalJustify::kTop);
  }
  int MaxX() const override { return device_.MaxX(); }
  // The window number selects the panel, so the rectangle is not needed. Window 1 is selected
  // again because ticks and labels lie outside the panel and would be clipped by its window.
  void Border(const PanelRect&, int window) override {
    layer_.SelectWorld(1);
    layer_.SelectWindow(window);
    layer_.DrawBorder();
    layer_.SelectWindow(1);
  }
  void Line(int x1, int y1, int x2, int y2, bool dotted) override {
    if (dotted) device_.SetLineStyle(LineStyle::kDotted);
    layer_.ClippedLine(x1, y1, x2, y2);
    // Back to solid at once, since later lines rely on that style unless they ask for dots.
    if (dotted) device_.SetLineStyle(LineStyle::kSolid);
  }
  void DotRow(int x0, int y, int step, int count) override {
    layer_.PlotPointRow(x0, y, step, count);
  }
  void Text(int x, int y, HorizontalJustify horizontal, VerticalJustify vertical,
            const std::string& text) override {
    device_.SetTextJustify(horizontal, vertical);
    device_.OutTextXY(x, y, text);
  }
  int TextWidth(const std::string& text) const override {
    return device_.TextWidth(text);
  }
  int TextHeight(const std::string& text) const override {
    return device_.TextHeight(text);
  }
  void ClearBox(int left, int top, int right, int bottom) override {
    device_.SetFillStyle(FillStyle::kEmpty, 0);
    device_.Bar(left, top, right, bottom);
  }
  void Grid(GridLevel level) override {
    if (level == GridLevel::kNone) {
      device_.EndGrid();
    } else {
      device_.BeginGrid(level);
    }
  }

 private:
  WorldLayer& layer_;
  GraphicsDevice& device_;
};

}  // namespace

void DrawPanelFrame(WorldLayer& layer, const FrameSettings& frame, int kind,
                    float axisMin, float axisMax) {
  // Legend entries leave their curve's colour in the layer, so the frame's colour is set afresh
  // for each panel.
  layer.SetDrawColour(layer.Device().MaxColour());
  DeviceCanvas canvas(layer);
  DrawPanelFrame(canvas, frame, kind, axisMin, axisMax);
}

void DrawPanelFrame(FrameCanvas& canvas, const FrameSettings& frame, int kind,
                    float axisMin, float axisMax) {
  // Where asserts are compiled out, a kind outside the range is drawn as an impedance phase panel.
  assert(kind >= 0 && kind <= 3);
  FrameDrawer drawer(canvas, frame, kind);
  const bool upper = kind == kSoundPressurePanel || kind == kImpedancePanel;
  // Windows 2 and 3 are the same ones DrawCurve selects for the upper and lower panels.
  canvas.Border(frame.layout.panels[upper ? 1 : 2], upper ? 2 : 3);
  drawer.VerticalAxis(AxisOf(frame.plot, kind), axisMin, axisMax);
  if (frame.scale == "LOG") {
    drawer.LogFrequencyAxis();
  } else {
    drawer.LinearFrequencyAxis();
  }
  if (frame.plot.linFreqMajorTicks == 0) drawer.FrequencyLimits();
  // Last, because its blank box must erase what the axes drew there.
  drawer.NameMark();
}

}  // namespace zephon
