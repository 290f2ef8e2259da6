#include "cli/plot_picture.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>

#include "tui/platform/cp437.h"
#include "tui/platform/graphics_display.h"
#include "tui/plot/panel_frame.h"
#include "tui/plot/plot_command.h"
#include "tui/plot/plot_layout.h"
#include "tui/plot/world_layer.h"

namespace zephon {
namespace {

// The layout the picture scales: the graphics screen of 640 x 480.
constexpr int kLayoutWidth = 640;
constexpr int kLayoutHeight = 480;
constexpr int kWhite = 15;
constexpr double kFontHeight = 8.0;  // layout pixels, as the screen's font

void SetColour(cairo_t* cr, int pcColour) {
  const Rgb rgb = PcColour(pcColour);
  cairo_set_source_rgb(cr, rgb.r / 255.0, rgb.g / 255.0, rgb.b / 255.0);
}

// Dashes of a 16-bit pattern, most significant bit first, in layout pixels.
std::vector<double> Dashes(uint16_t pattern) {
  std::vector<double> dashes;
  if (pattern == 0xFFFF) return dashes;
  // Start at an "on" run so the dash array alternates on, off, ...
  int start = 0;
  while (start < 16 && !(pattern & (0x8000 >> start))) ++start;
  bool on = true;
  double run = 0;
  for (int i = 0; i < 16; ++i) {
    const bool bit = pattern & (0x8000 >> ((start + i) % 16));
    if (bit != on) {
      dashes.push_back(run);
      run = 0;
      on = bit;
    }
    ++run;
  }
  dashes.push_back(run);
  if (dashes.size() % 2 == 1) dashes.push_back(0);
  return dashes;
}

// Draws in layout pixels: a device pixel (x, y) is the unit square at
// (x, y), so lines run through pixel centres. Line widths and dashes are
// kept in layout pixels of the smaller scale, so that they look the same
// along both axes.
class CairoCanvas : public FrameCanvas {
 public:
  CairoCanvas(cairo_t* cr, double sx, double sy) : cr_(cr), sx_(sx), sy_(sy) {
    cairo_select_font_face(cr_, "monospace", CAIRO_FONT_SLANT_NORMAL,
                           CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr_, kFontHeight * std::min(sx_, sy_));
  }

  int MaxX() const override { return kLayoutWidth - 1; }

  void Border(const PanelRect& panel, int) override {
    SetColour(cr_, kWhite);
    cairo_rectangle(cr_, X(panel.left), Y(panel.top), (panel.right - panel.left) * sx_,
                    (panel.bottom - panel.top) * sy_);
    Stroke({});
  }

  void Line(int x1, int y1, int x2, int y2, bool dotted) override {
    SetColour(cr_, kWhite);
    cairo_move_to(cr_, X(x1), Y(y1));
    cairo_line_to(cr_, X(x2), Y(y2));
    if (x1 == x2 && y1 == y2) cairo_rel_line_to(cr_, 0.01, 0);
    Stroke(dotted ? std::vector<double>{1, 2} : std::vector<double>{});
  }

  void DotRow(int x0, int y, int step, int count) override {
    if (count <= 0) return;
    SetColour(cr_, kWhite);
    const double unit = std::min(sx_, sy_);
    for (int j = 1; j <= count; ++j) {
      cairo_rectangle(cr_, X(x0 + step * j) - 0.5 * unit, Y(y) - 0.5 * unit, unit, unit);
    }
    cairo_fill(cr_);
  }

  void Text(int x, int y, HorizontalJustify horizontal, VerticalJustify vertical,
            const std::string& text) override {
    // The frequency axis meets some labels twice (100 is both 10 x 10^1 and
    // 100 x 10^0); the screen sets the same pixels again, a picture would
    // draw the glyphs twice and blur them.
    const std::string key = std::to_string(textColour_) + "," + std::to_string(x) + "," +
                            std::to_string(y) + "," + text;
    if (!drawnTexts_.insert(key).second) return;
    SetColour(cr_, textColour_);
    TextAt(X(x) - 0.5 * sx_, Y(y) - 0.5 * sy_, horizontal, vertical, Cp437ToUtf8(text));
  }

  int TextWidth(const std::string& text) const override {
    return static_cast<int>(std::lround(Extents(Cp437ToUtf8(text)).x_advance / sx_));
  }
  int TextHeight(const std::string&) const override {
    return static_cast<int>(kFontHeight);
  }

  void ClearBox(int left, int top, int right, int bottom) override {
    SetColour(cr_, 0);
    cairo_rectangle(cr_, left * sx_, top * sy_, (right - left + 1) * sx_,
                    (bottom - top + 1) * sy_);
    cairo_fill(cr_);
  }

  // A polyline through layout points (fractions allowed), clipped to panel.
  void Polyline(const std::vector<std::pair<double, double>>& points,
                const PanelRect& panel, int colour, uint16_t pattern) {
    if (points.size() < 2) return;
    Clip(panel);
    SetColour(cr_, colour);
    cairo_move_to(cr_, X(points[0].first), Y(points[0].second));
    for (size_t i = 1; i < points.size(); ++i) {
      cairo_line_to(cr_, X(points[i].first), Y(points[i].second));
    }
    Stroke(Dashes(pattern), 1.5);
    cairo_reset_clip(cr_);
  }

  // The 3 x 3 pixel marker of an experimental point; clipped to the panel
  // when one is given.
  void Marker(double x, double y, int colour, const PanelRect* panel) {
    if (panel != nullptr) Clip(*panel);
    SetColour(cr_, colour);
    cairo_rectangle(cr_, X(x) - 1.5 * sx_, Y(y) - 1.5 * sy_, 3 * sx_, 3 * sy_);
    cairo_fill(cr_);
    cairo_reset_clip(cr_);
  }

  void SetTextColour(int colour) { textColour_ = colour; }

 private:
  double X(double x) const { return (x + 0.5) * sx_; }
  double Y(double y) const { return (y + 0.5) * sy_; }

  void Clip(const PanelRect& panel) {
    cairo_rectangle(cr_, X(panel.left), Y(panel.top), (panel.right - panel.left) * sx_,
                    (panel.bottom - panel.top) * sy_);
    cairo_clip(cr_);
  }

  void Stroke(std::vector<double> dashes, double width = 1.0) {
    const double unit = std::min(sx_, sy_);
    for (double& d : dashes) d *= unit;
    cairo_set_dash(cr_, dashes.data(), static_cast<int>(dashes.size()), 0);
    cairo_set_line_width(cr_, width * unit);
    cairo_stroke(cr_);
    cairo_set_dash(cr_, nullptr, 0, 0);
  }

  cairo_text_extents_t Extents(const std::string& utf8) const {
    cairo_text_extents_t extents;
    cairo_text_extents(cr_, utf8.c_str(), &extents);
    return extents;
  }

  // Places text as the screen's 8 x 8 font would: the box from the
  // justification point, the glyphs on a baseline one sixth above its foot.
  void TextAt(double x, double y, HorizontalJustify horizontal, VerticalJustify vertical,
              const std::string& utf8) {
    const double width = Extents(utf8).x_advance;
    const double height = kFontHeight * sy_;
    if (horizontal == HorizontalJustify::kCentre) x -= width / 2;
    if (horizontal == HorizontalJustify::kRight) x -= width;
    double top = y;
    if (vertical == VerticalJustify::kCentre) top -= height / 2;
    if (vertical == VerticalJustify::kBottom) top -= height;
    // The baseline where the screen font's descenders begin, so that
    // capitals and descenders stay within the 8 pixels of a line.
    cairo_move_to(cr_, x, top + height * 0.8);
    cairo_show_text(cr_, utf8.c_str());
    cairo_new_path(cr_);
  }

  cairo_t* cr_;
  double sx_, sy_;
  int textColour_ = kWhite;
  std::set<std::string> drawnTexts_;
};

struct Axes {
  float magnitudeMin, magnitudeMax, phaseMin, phaseMax;
  int magnitudeKind, phaseKind;
};

Axes AxesFor(const PlotSettings& plot, bool impedance) {
  if (impedance) {
    return {plot.ohmsMin,      plot.ohmsMax,    plot.ohmsPhaseMin,
            plot.ohmsPhaseMax, kImpedancePanel, kImpedancePhasePanel};
  }
  return {plot.dbMin,      plot.dbMax,          plot.dbPhaseMin,
          plot.dbPhaseMax, kSoundPressurePanel, kSoundPressurePhasePanel};
}

class PlotDrawer {
 public:
  PlotDrawer(CairoCanvas& canvas, const Design& system, const PictureRequest& request,
             const PlotLayout& layout)
      : canvas_(canvas), system_(system), request_(request), layout_(layout) {}

  void Draw(const std::vector<ResultColumn>& columns) {
    const PlotSettings& plot = *request_.plot;
    bool impedance = false;
    for (const ResultColumn& c : columns) {
      impedance = impedance || c.function.entry.unit == FunctionUnit::Ohms;
    }
    const Axes axes = AxesFor(plot, impedance);
    const std::string programName = "ZEPHON";
    const FrameSettings frame{layout_, plot, request_.scale, programName};
    DrawPanelFrame(canvas_, frame, axes.magnitudeKind, axes.magnitudeMin,
                   axes.magnitudeMax);
    DrawPanelFrame(canvas_, frame, axes.phaseKind, axes.phaseMin, axes.phaseMax);
    for (const ResultColumn& column : columns) {
      if (impedance && column.function.entry.unit != FunctionUnit::Ohms) continue;
      const ExtractedSeries& series = column.series;
      const Style style = LegendEntry(series, column.headings);
      Curve(series, layout_.panels[kUpperPanel], series.value, axes.magnitudeMin,
            axes.magnitudeMax, style);
      Curve(series, layout_.panels[kLowerPanel], series.phase, axes.phaseMin,
            axes.phaseMax, style);
    }
  }

 private:
  struct Style {
    int colour;
    uint16_t pattern;
  };

  // As the screen's legend: the curve number runs on past experimental sets
  // only while labels are drawn.
  Style LegendEntry(const ExtractedSeries& series, const FunctionHeadings& headings) {
    ++curveCount_;
    const int c = (curveCount_ - experimentalCount_ - 1) % 8 + 1;
    const Style style{kColourCurves[c],
                      LinePattern(static_cast<uint16_t>(CurvePattern(c)))};
    if (!request_.plot->plotLabels) return style;
    const int top = 24 * (curveCount_ - 1);
    canvas_.SetTextColour(style.colour);
    canvas_.Text(0, top, HorizontalJustify::kLeft, VerticalJustify::kTop,
                 Utf8ToCp437(headings.line1));
    canvas_.Text(0, top + 8, HorizontalJustify::kLeft, VerticalJustify::kTop,
                 Utf8ToCp437(headings.line2));
    canvas_.SetTextColour(kWhite);
    if (series.isExperimental) {
      for (int r = 1; r <= 7; ++r)
        canvas_.Marker(13 * r - 9, top + 19, style.colour, nullptr);
      ++experimentalCount_;
    } else {
      canvas_.Polyline({{0, top + 18}, {87, top + 18}}, PanelRect{0, 0, 639, 479},
                       style.colour, style.pattern);
    }
    return style;
  }

  void Curve(const ExtractedSeries& series, const PanelRect& panel,
             const std::vector<float>& values, float axisMin, float axisMax,
             const Style& style) {
    const PlotSettings& plot = *request_.plot;
    const bool log = request_.scale == "LOG";
    const double x1 = log ? std::log10(plot.logFMin) : plot.linFMin;
    const double x2 = log ? std::log10(plot.logFMax) : plot.linFMax;
    std::vector<std::pair<double, double>> points;
    const int count = std::min<int>(series.pointCount, kMaxExperimentalPoints);
    for (int i = 1; i <= count; ++i) {
      double f = series.isExperimental
                     ? system_.ExperimentalFrequency(std::min(
                           series.experimentalOffset + i, kMaxExperimentalPoints))
                     : system_.Frequency(std::min(i, kMaxFrequencyPoints));
      if (log) f = f > 0 ? std::log10(f) : -1.0e6;
      // Values far off the panel are held where they still clip away.
      const double x = panel.left + (f - x1) / (x2 - x1) * (panel.right - panel.left);
      const double y = panel.bottom - (values[i] - axisMin) / (axisMax - axisMin) *
                                          (panel.bottom - panel.top);
      points.emplace_back(std::clamp(x, -1.0e5, 1.0e5), std::clamp(y, -1.0e5, 1.0e5));
    }
    if (series.isExperimental) {
      for (const auto& [x, y] : points) canvas_.Marker(x, y, style.colour, &panel);
    } else {
      canvas_.Polyline(points, panel, style.colour, style.pattern);
    }
  }

  CairoCanvas& canvas_;
  const Design& system_;
  const PictureRequest& request_;
  const PlotLayout& layout_;
  int curveCount_ = 0;
  int experimentalCount_ = 0;
};

cairo_status_t AppendBytes(void* closure, const unsigned char* data,
                           unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

bool PictureFormatOf(const std::string& path, PictureFormat& format) {
  std::string lower = path;
  for (char& c : lower)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower.ends_with(".png")) {
    format = PictureFormat::Png;
  } else if (lower.ends_with(".svg")) {
    format = PictureFormat::Svg;
  } else if (lower.ends_with(".pdf")) {
    format = PictureFormat::Pdf;
  } else {
    return false;
  }
  return true;
}

std::string DrawPlotPicture(const Design& system,
                            const std::vector<ResultColumn>& columns,
                            const PictureRequest& request, std::string& error) {
  std::string bytes;
  cairo_surface_t* surface = nullptr;
  switch (request.format) {
    case PictureFormat::Png:
      surface =
          cairo_image_surface_create(CAIRO_FORMAT_RGB24, request.width, request.height);
      break;
    case PictureFormat::Svg:
      surface = cairo_svg_surface_create_for_stream(AppendBytes, &bytes, request.width,
                                                    request.height);
      break;
    case PictureFormat::Pdf:
      surface = cairo_pdf_surface_create_for_stream(AppendBytes, &bytes, request.width,
                                                    request.height);
      break;
  }
  cairo_t* cr = cairo_create(surface);
  SetColour(cr, 0);
  cairo_paint(cr);
  const auto layout = LayoutForResolution(kLayoutWidth, kLayoutHeight);
  CairoCanvas canvas(cr, static_cast<double>(request.width) / kLayoutWidth,
                     static_cast<double>(request.height) / kLayoutHeight);
  PlotDrawer drawer(canvas, system, request, *layout);
  drawer.Draw(columns);
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  if (request.format == PictureFormat::Png && status == CAIRO_STATUS_SUCCESS) {
    status = cairo_surface_write_to_png_stream(surface, AppendBytes, &bytes);
  }
  cairo_surface_finish(surface);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  // Gives back the font caches, which would otherwise live to the exit.
  cairo_debug_reset_static_data();
  FcFini();
  if (status != CAIRO_STATUS_SUCCESS) {
    error = cairo_status_to_string(status);
    return "";
  }
  return bytes;
}

}  // namespace zephon
