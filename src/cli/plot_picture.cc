// The picture plug-in: the plain picture of plot_picture.h drawn by cairo.
// Built as a shared module of its own; the frame (ticks, grid, labels) is
// the full-screen plot's own, reached in the program that loads it.
#include "cli/plot_picture.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <set>

#include "tui/platform/cp437.h"
#include "tui/platform/graphics_display.h"
#include "tui/plot/panel_frame.h"
#include "tui/plot/world_layer.h"

namespace zephon {
namespace {

// The layout the picture scales: the graphics screen of 640 x 480.
constexpr int kLayoutWidth = 640;
constexpr int kLayoutHeight = 480;
constexpr double kFontHeight = 8.0;  // layout pixels, as the screen's font
constexpr int kTitleLineHeight = 11;
// Room at the right for the impedance's labels and title.
constexpr int kRightAxisWidth = 50;
// The centre of the vertical axis titles, between legend and tick labels.
constexpr int kAxisTitleX = 124;

struct Colour {
  double r, g, b;
};

Colour ScreenColour(int pcColour) {
  const Rgb rgb = PcColour(pcColour);
  return {rgb.r / 255.0, rgb.g / 255.0, rgb.b / 255.0};
}

// The colours of a picture. The dark one is the screen's; the light one
// prints: dark lines, a grey grid, curve colours that hold on white.
struct Theme {
  Colour background, foreground, grid;
  std::array<Colour, kPictureStyles + 1> curves;  // 1-based
};

Theme ThemeOf(bool dark) {
  if (dark) {
    Theme theme{ScreenColour(0), ScreenColour(15), ScreenColour(15), {}};
    for (int c = 1; c <= kPictureStyles; ++c) theme.curves[c] = ScreenColour(kColourCurves[c]);
    return theme;
  }
  return {{1, 1, 1},
          {0.1, 0.1, 0.1},
          {0.7, 0.7, 0.7},
          {{{0, 0, 0},
            {0.05, 0.30, 0.65},   // blue
            {0.80, 0.10, 0.10},   // red
            {0.10, 0.50, 0.15},   // green
            {0.75, 0.40, 0.00},   // orange
            {0.45, 0.25, 0.65},   // purple
            {0.00, 0.50, 0.55},   // teal
            {0.70, 0.10, 0.45},   // magenta
            {0.35, 0.35, 0.35}}}};  // grey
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
  CairoCanvas(cairo_t* cr, double sx, double sy, const Theme& theme)
      : cr_(cr), sx_(sx), sy_(sy), theme_(theme) {
    Font(false);
  }

  int MaxX() const override { return kLayoutWidth - 1; }

  void Border(const PanelRect& panel, int) override {
    borders_.push_back(panel);
    StrokeBorder(panel);
  }

  // The borders once more, over the grid lines that end on them: a grid
  // fainter than the frame would otherwise break it.
  void RedrawBorders() {
    for (const PanelRect& panel : borders_) StrokeBorder(panel);
  }

  void Line(int x1, int y1, int x2, int y2, bool dotted) override {
    SetColour(LineColour());
    cairo_move_to(cr_, X(x1), Y(y1));
    cairo_line_to(cr_, X(x2), Y(y2));
    if (x1 == x2 && y1 == y2) cairo_rel_line_to(cr_, 0.01, 0);
    Stroke(dotted ? std::vector<double>{1, 2} : std::vector<double>{});
  }

  void DotRow(int x0, int y, int step, int count) override {
    if (count <= 0) return;
    SetColour(LineColour());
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
    const std::string key = std::to_string(x) + "," + std::to_string(y) + "," + text;
    if (!drawnTexts_.insert(key).second) return;
    SetColour(theme_.foreground);
    TextAt(X(x) - 0.5 * sx_, Y(y) - 0.5 * sy_, horizontal, vertical, Cp437ToUtf8(text));
  }

  int TextWidth(const std::string& text) const override {
    return static_cast<int>(std::lround(Extents(Cp437ToUtf8(text)).x_advance / sx_));
  }
  int TextHeight(const std::string&) const override {
    return static_cast<int>(kFontHeight);
  }

  void ClearBox(int left, int top, int right, int bottom) override {
    SetColour(theme_.background);
    cairo_rectangle(cr_, left * sx_, top * sy_, (right - left + 1) * sx_,
                    (bottom - top + 1) * sy_);
    cairo_fill(cr_);
  }

  void Grid(GridLevel level) override { inGrid_ = level != GridLevel::kNone; }

  // UTF-8 text in a colour, placed by its justification at layout (x, y).
  void Words(double x, double y, HorizontalJustify horizontal, VerticalJustify vertical,
             const std::string& utf8, const Colour& colour, bool bold = false) {
    Font(bold);
    SetColour(colour);
    TextAt(X(x) - 0.5 * sx_, Y(y) - 0.5 * sy_, horizontal, vertical, utf8);
    Font(false);
  }

  // UTF-8 text read upwards, centred on layout (x, y).
  void UpwardWords(double x, double y, const std::string& utf8) {
    SetColour(theme_.foreground);
    cairo_save(cr_);
    cairo_translate(cr_, X(x), Y(y));
    cairo_rotate(cr_, -M_PI / 2);
    const double width = Extents(utf8).x_advance;
    cairo_move_to(cr_, -width / 2, kFontHeight * std::min(sx_, sy_) * 0.35);
    cairo_show_text(cr_, utf8.c_str());
    cairo_new_path(cr_);
    cairo_restore(cr_);
  }

  // A polyline through layout points (fractions allowed), clipped to panel.
  void Polyline(const std::vector<std::pair<double, double>>& points,
                const PanelRect& panel, const Colour& colour, uint16_t pattern) {
    if (points.size() < 2) return;
    Clip(panel);
    SetColour(colour);
    cairo_move_to(cr_, X(points[0].first), Y(points[0].second));
    for (size_t i = 1; i < points.size(); ++i) {
      cairo_line_to(cr_, X(points[i].first), Y(points[i].second));
    }
    Stroke(Dashes(pattern), 1.5);
    cairo_reset_clip(cr_);
  }

  // The 3 x 3 pixel marker of an experimental point; clipped to the panel
  // when one is given.
  // The closed polygon filled in colour, faint, inside the panel.
  void Shade(const std::vector<std::pair<double, double>>& points, const PanelRect& panel,
             const Colour& colour) {
    if (points.size() < 3) return;
    Clip(panel);
    cairo_set_source_rgba(cr_, colour.r, colour.g, colour.b, 0.3);
    cairo_move_to(cr_, X(points[0].first), Y(points[0].second));
    for (size_t i = 1; i < points.size(); ++i)
      cairo_line_to(cr_, X(points[i].first), Y(points[i].second));
    cairo_close_path(cr_);
    cairo_fill(cr_);
    cairo_reset_clip(cr_);
  }

  void Marker(double x, double y, const Colour& colour, const PanelRect* panel) {
    if (panel != nullptr) Clip(*panel);
    SetColour(colour);
    cairo_rectangle(cr_, X(x) - 1.5 * sx_, Y(y) - 1.5 * sy_, 3 * sx_, 3 * sy_);
    cairo_fill(cr_);
    cairo_reset_clip(cr_);
  }

 private:
  double X(double x) const { return (x + 0.5) * sx_; }
  double Y(double y) const { return (y + 0.5) * sy_; }

  void StrokeBorder(const PanelRect& panel) {
    SetColour(theme_.foreground);
    cairo_rectangle(cr_, X(panel.left), Y(panel.top), (panel.right - panel.left) * sx_,
                    (panel.bottom - panel.top) * sy_);
    Stroke({});
  }

  const Colour& LineColour() const { return inGrid_ ? theme_.grid : theme_.foreground; }

  void SetColour(const Colour& c) { cairo_set_source_rgb(cr_, c.r, c.g, c.b); }

  void Font(bool bold) {
    cairo_select_font_face(cr_, "monospace", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr_, kFontHeight * std::min(sx_, sy_));
  }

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
  const Theme& theme_;
  bool inGrid_ = false;
  std::vector<PanelRect> borders_;
  std::set<std::string> drawnTexts_;
};

const char* AxisTitle(int kind) {
  switch (kind) {
    case kSoundPressurePanel:
      return "SPL (dB)";
    case kImpedancePanel:
      return "Impedance (ohm)";
    default:
      return "Phase (degrees)";
  }
}

// The screen's layout, with room above for the title's lines and at the
// right for a right-hand axis.
PlotLayout PictureLayout(const PlotPicture& picture, int titleLines) {
  PlotLayout layout = *LayoutForResolution(kLayoutWidth, kLayoutHeight);
  layout.panels[1].top += titleLines * kTitleLineHeight;
  if (picture.rightMagnitude) {
    layout.panels[1].right -= kRightAxisWidth;
    layout.panels[2].right -= kRightAxisWidth;
  }
  return layout;
}

std::vector<std::string> TitleLines(const std::string& title) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < title.size()) {
    const size_t end = std::min(title.find('\n', start), title.size());
    if (end > start) lines.push_back(title.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

class PlotDrawer {
 public:
  PlotDrawer(CairoCanvas& canvas, const PlotPicture& picture, const Theme& theme)
      : canvas_(canvas),
        picture_(picture),
        theme_(theme),
        titleLines_(TitleLines(picture.title)),
        layout_(PictureLayout(picture, static_cast<int>(titleLines_.size()))) {}

  void Draw() {
    const std::string programName = "ZEPHON";
    // The frequency axis's title goes under the lower panel, not between.
    const FrameSettings frame{layout_, picture_.plot, picture_.scale, programName, ""};
    DrawPanelFrame(canvas_, frame, picture_.magnitude.kind, picture_.magnitude.min,
                   picture_.magnitude.max);
    DrawPanelFrame(canvas_, frame, picture_.phase.kind, picture_.phase.min,
                   picture_.phase.max);
    canvas_.RedrawBorders();
    Titles();
    if (picture_.rightMagnitude) RightAxis(*picture_.rightMagnitude);
    if (picture_.band) Band(*picture_.band);
    for (const PictureCurve& curve : picture_.curves) {
      LegendEntry(curve);
      const PictureAxis& axis = curve.rightAxis ? *picture_.rightMagnitude
                                                : picture_.magnitude;
      Curve(curve, layout_.panels[1], curve.values, axis);
      Curve(curve, layout_.panels[2], curve.phases, picture_.phase);
    }
  }

 private:
  void Titles() {
    const PanelRect& upper = layout_.panels[1];
    const PanelRect& lower = layout_.panels[2];
    for (size_t i = 0; i < titleLines_.size(); ++i) {
      canvas_.Words((upper.left + upper.right) / 2.0,
                    2 + static_cast<double>(i) * kTitleLineHeight, HorizontalJustify::kCentre,
                    VerticalJustify::kTop, titleLines_[i], theme_.foreground, true);
    }
    canvas_.Words((lower.left + lower.right) / 2.0, lower.bottom + 5,
                  HorizontalJustify::kCentre, VerticalJustify::kTop, "Frequency (Hz)",
                  theme_.foreground);
    canvas_.UpwardWords(kAxisTitleX, (upper.top + upper.bottom) / 2.0,
                        AxisTitle(picture_.magnitude.kind));
    canvas_.UpwardWords(kAxisTitleX, (lower.top + lower.bottom) / 2.0,
                        AxisTitle(picture_.phase.kind));
  }

  // The labels of the right-hand axis at the left axis's major ticks, which
  // the frame has drawn on both sides.
  void RightAxis(const PictureAxis& axis) {
    const PanelRect& upper = layout_.panels[1];
    const int major = picture_.magnitude.kind == kSoundPressurePanel
                          ? picture_.plot.dbMajorTicks
                          : picture_.plot.ohmsMajorTicks;
    const int steps = std::max(major, 1);
    const double height = upper.bottom - upper.top;
    for (int k = 0; k <= steps; ++k) {
      const double value = axis.min + k * (static_cast<double>(axis.max) - axis.min) / steps;
      char text[32];
      std::snprintf(text, sizeof text, axis.kind == kImpedancePanel ? "%.0f\u03A9" : "%.0fdB",
                    value == 0 ? 0.0 : value);
      canvas_.Words(upper.right + layout_.majorTickX + 3,
                    std::lround(upper.bottom - k * height / steps), HorizontalJustify::kLeft,
                    VerticalJustify::kCentre, text, theme_.foreground);
    }
    canvas_.UpwardWords(kLayoutWidth - 6, (upper.top + upper.bottom) / 2.0,
                        picture_.rightTitle.empty() ? AxisTitle(axis.kind)
                                                    : picture_.rightTitle.c_str());
  }

  // As the screen's legend, at the left, one entry of three rows a curve.
  void LegendEntry(const PictureCurve& curve) {
    ++entries_;
    if (!picture_.plot.plotLabels) return;
    const Colour& colour = theme_.curves[curve.style];
    const int top = 24 * (entries_ - 1);
    canvas_.Words(0, top, HorizontalJustify::kLeft, VerticalJustify::kTop, curve.legend1,
                  colour);
    canvas_.Words(0, top + 8, HorizontalJustify::kLeft, VerticalJustify::kTop,
                  curve.legend2, colour);
    if (curve.experimental) {
      for (int r = 1; r <= 7; ++r) canvas_.Marker(13 * r - 9, top + 19, colour, nullptr);
    } else {
      canvas_.Polyline({{0, top + 18}, {87, top + 18}}, PanelRect{0, 0, 639, 479}, colour,
                       curve.dashes);
    }
  }

  // Where frequency f and value v lie on the panel drawn against axis.
  std::pair<double, double> Point(double f, double v, const PanelRect& panel,
                                  const PictureAxis& axis) const {
    const PlotSettings& plot = picture_.plot;
    const bool log = picture_.scale == "LOG";
    const double x1 = log ? std::log10(plot.logFMin) : plot.linFMin;
    const double x2 = log ? std::log10(plot.logFMax) : plot.linFMax;
    if (log) f = f > 0 ? std::log10(f) : -1.0e6;
    // Values far off the panel are held where they still clip away.
    const double x = panel.left + (f - x1) / (x2 - x1) * (panel.right - panel.left);
    const double y = panel.bottom -
                     (v - axis.min) / (axis.max - axis.min) * (panel.bottom - panel.top);
    return {std::clamp(x, -1.0e5, 1.0e5), std::clamp(y, -1.0e5, 1.0e5)};
  }

  // Along the band's top edge and back along its bottom, in the first
  // curve's colour (the curve it belongs to).
  void Band(const PictureBand& band) {
    const PanelRect& panel = layout_.panels[1];
    std::vector<std::pair<double, double>> points;
    const size_t count =
        std::min({band.frequencies.size(), band.low.size(), band.high.size()});
    for (size_t i = 0; i < count; ++i)
      points.push_back(
          Point(band.frequencies[i], band.high[i], panel, picture_.magnitude));
    for (size_t i = count; i-- > 0;)
      points.push_back(
          Point(band.frequencies[i], band.low[i], panel, picture_.magnitude));
    canvas_.Shade(points, panel, theme_.curves[BandStyle()]);
  }

  int BandStyle() const {
    for (const PictureCurve& curve : picture_.curves) {
      if (curve.band) return curve.style;
    }
    return 1;
  }

  void Curve(const PictureCurve& curve, const PanelRect& panel,
             const std::vector<float>& values, const PictureAxis& axis) {
    std::vector<std::pair<double, double>> points;
    const size_t count = std::min(values.size(), curve.frequencies.size());
    for (size_t i = 0; i < count; ++i)
      points.push_back(Point(curve.frequencies[i], values[i], panel, axis));
    const Colour& colour = theme_.curves[curve.style];
    if (curve.experimental) {
      for (const auto& [x, y] : points) canvas_.Marker(x, y, colour, &panel);
    } else {
      canvas_.Polyline(points, panel, colour, curve.dashes);
    }
  }

  CairoCanvas& canvas_;
  const PlotPicture& picture_;
  const Theme& theme_;
  const std::vector<std::string> titleLines_;
  const PlotLayout layout_;
  int entries_ = 0;
};

cairo_status_t AppendBytes(void* closure, const unsigned char* data,
                           unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

extern "C" int ZephonDrawPlotPicture(const PlotPicture* picture, std::string* bytes,
                                     std::string* error) {
  bytes->clear();
  cairo_surface_t* surface = nullptr;
  switch (picture->format) {
    case PictureFormat::Png:
      surface =
          cairo_image_surface_create(CAIRO_FORMAT_RGB24, picture->width, picture->height);
      break;
    case PictureFormat::Svg:
      surface = cairo_svg_surface_create_for_stream(AppendBytes, bytes, picture->width,
                                                    picture->height);
      break;
    case PictureFormat::Pdf:
      surface = cairo_pdf_surface_create_for_stream(AppendBytes, bytes, picture->width,
                                                    picture->height);
      break;
  }
  const Theme theme = ThemeOf(picture->dark);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, theme.background.r, theme.background.g, theme.background.b);
  cairo_paint(cr);
  CairoCanvas canvas(cr, static_cast<double>(picture->width) / kLayoutWidth,
                     static_cast<double>(picture->height) / kLayoutHeight, theme);
  PlotDrawer drawer(canvas, *picture, theme);
  drawer.Draw();
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  if (picture->format == PictureFormat::Png && status == CAIRO_STATUS_SUCCESS) {
    status = cairo_surface_write_to_png_stream(surface, AppendBytes, bytes);
  }
  cairo_surface_finish(surface);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  // Gives back the font caches, which would otherwise live to the exit.
  cairo_debug_reset_static_data();
  FcFini();
  if (status != CAIRO_STATUS_SUCCESS) {
    *error = cairo_status_to_string(status);
    return 1;
  }
  return 0;
}

}  // namespace zephon
