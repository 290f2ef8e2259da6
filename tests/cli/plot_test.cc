// plot writes pictures that other programs read: PNG, SVG and PDF.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli/commands.h"
#include "cli/plot_contents.h"
#include "cli/plot_picture.h"
#include "support/png_reader.h"
#include "support/zephon_process.h"
#include "tui/reports/report_test_support.h"

namespace zephon {
namespace {

// The upper panel's top border of the 640 x 480 layout, scaled: dark on
// the white background, or light on the screen's black with --dark; the
// corner is the background.
void ExpectFrame(const PngPage& page, double scaleX, double scaleY, bool dark) {
  // The sampled row is the border's height in layout units times the scale, cut to a whole pixel:
  // 8.5 * 1.25 = 10.625 gives row 10 for 800 x 600, and 8.5 * 1.5 = 12.75 gives row 12 for 960 x
  // 720.
  const int y = static_cast<int>(8.5 * scaleY);
  int lined = 0;
  // Dot is true for a dark pixel, so a lined pixel is a dark one on white or a light one on black.
  // The span of 400 layout units is 500 pixels at scale 1.25, of which more than 487 must be
  // lined; the slack lets a few pixels miss.
  for (int x = static_cast<int>(200 * scaleX); x < static_cast<int>(600 * scaleX); ++x)
    lined += page.Dot(x, y) == !dark ? 1 : 0;
  EXPECT_GT(lined, static_cast<int>(390 * scaleX)) << "the panel's top border";
  EXPECT_EQ(page.Dot(page.width - 1, page.height - 1), dark) << "the background";
}

// The words of a PDF as a reader extracts them.
std::string PdfText(const ScratchDirectory& dir, const std::string& pdf) {
  // Each call in the same scratch directory overwrites text.txt, so the text must be used or
  // copied before the directory goes; the returned string is a copy.
  const std::string text = dir.File("text.txt");
  const std::string command =
      "pdftotext '" + pdf + "' '" + text + "' 2>/dev/null";
  // A failed pdftotext returns before the file is read, so text left by an earlier call is not
  // taken for this PDF's; the message holds none of the words the tests look for.
  if (std::system(command.c_str()) != 0) return "pdftotext (poppler-utils) failed";
  return FileContents(text);
}

// Each format is read back by a decoder other than the program itself: the PNG reader, libxml2,
// and poppler's pdftoppm. The PNG run also covers --size and --dark.
TEST(PlotTest, PngSvgAndPdfDecode) {
  ScratchDirectory dir;
  const ProcessResult png =
      RunZephon({"plot", "DEMO.DAT", "-o", dir.File("plot.png"), "--size", "800x600", "--dark"});
  ASSERT_EQ(png.status, 0) << png.err;
  EXPECT_EQ(png.err, "");
  PngPage page;
  ASSERT_TRUE(ReadPngPage(dir.File("plot.png"), page));
  EXPECT_EQ(page.width, 800);
  EXPECT_EQ(page.height, 600);
  ExpectFrame(page, 800.0 / 640, 600.0 / 480, true);

  // The choice mixes a function's name with function numbers in one list.
  const ProcessResult svg = RunZephon({"plot", "DEMO.DAT", "-o", dir.File("plot.svg"),
                                       "--functions", "input-impedance,4,8"});
  ASSERT_EQ(svg.status, 0) << svg.err;
  // XML_PARSE_NONET keeps libxml2 from fetching anything over the network, such as a DTD the file
  // might name.
  xmlDocPtr doc = xmlReadFile(dir.File("plot.svg").c_str(), nullptr, XML_PARSE_NONET);
  ASSERT_NE(doc, nullptr) << "the svg parses as XML";
  const xmlNode* root = xmlDocGetRootElement(doc);
  ASSERT_NE(root, nullptr);
  // The root node belongs to the document, so its name is checked before xmlFreeDoc releases both.
  EXPECT_STREQ(reinterpret_cast<const char*>(root->name), "svg");
  xmlFreeDoc(doc);

  // The upper-case extension must choose the PDF format too; the search anchored at position 0
  // checks that the file starts with the PDF signature.
  const ProcessResult pdf = RunZephon({"plot", "DEMO.DAT", "-o", dir.File("plot.PDF")});
  ASSERT_EQ(pdf.status, 0) << pdf.err;
  EXPECT_EQ(FileContents(dir.File("plot.PDF")).rfind("%PDF-", 0), 0u);
  // A PDF reader draws it again as the picture it holds.
  const std::string command = "pdftoppm -png -r 72 -singlefile '" + dir.File("plot.PDF") +
                              "' '" + dir.File("page") + "' 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0)
      << "pdftoppm (poppler-utils) decodes the pdf";
  PngPage rendered;
  ASSERT_TRUE(ReadPngPage(dir.File("page.png"), rendered));
  EXPECT_EQ(rendered.width, 960);
  EXPECT_EQ(rendered.height, 720);
  ExpectFrame(rendered, 960.0 / 640, 720.0 / 480, false);
  // The four entries are plot.png, plot.svg, plot.PDF and the rendered page.png; this count must
  // grow with any file the test adds to the directory.
  EXPECT_EQ(dir.EntryCount(), 4) << "no temporary file left";
}

// A measurement in Pa scale, 128 to 136 dB, that the saved axis of 75 to
// 100 dB would leave out; the data file's title above it.
std::string PaScaleFile(const ScratchDirectory& dir) {
  std::string text = FileContents(std::string(ZEPHON_SOURCE_DIR) +
                                  "/examples/experimental-curves.dat");
  // The text is cut at the last EXPERIMENTAL SPL block, which the three points below replace. If
  // the example had no such block, rfind would give npos and resize would throw.
  text.resize(text.rfind("EXPERIMENTAL SPL"));
  text = "TITLE 1 T\nBookshelf woofer, near field\n" + text +
         "EXPERIMENTAL SPL\n  100.0  128.0  -80.0\n  500.0  133.5  -20.0\n"
         " 1000.0  136.2  -35.0\n";
  const std::string file = dir.File("pa.dat");
  WriteFile(file, text);
  return file;
}

TEST(PlotTest, MagnitudeAxisIsAutoscaledGivenOrSaved) {
  ScratchDirectory dir;
  const std::string data = PaScaleFile(dir);
  const std::string pdf = dir.File("plot.pdf");
  // Each case adds its options to the same plot call; the words in shown must be in the PDF's text
  // and those in absent must not.
  struct Case {
    std::vector<std::string> options;
    std::vector<std::string> shown, absent;
  };
  // Without options the top 136.2 dB rounds up to 140 and the bottom is 140 - 50 = 90. The last
  // case also checks that negative numbers are taken as values of an option; its absent 180 degree
  // label rules out the -180 one as well, which contains it.
  const Case cases[] = {
      // The top of the curve rounded up to 5 dB, 50 dB below it.
      {{}, {"140dB", "90dB", "180\u00B0", "-180\u00B0"}, {"75dB", "80dB"}},
      {{"--range", "settings"}, {"100dB", "75dB"}, {"140dB"}},
      {{"--range", "-20", "130", "--phase-range", "-90", "90"},
       {"130dB", "-20dB", "90\u00B0", "-90\u00B0"},
       {"140dB", "180\u00B0"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"plot", data, "--functions", "experimental-1",
                                     "-o", pdf};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const ProcessResult run = RunZephon(args);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string text = PdfText(dir, pdf);
    for (const std::string& word : c.shown) EXPECT_NE(text.find(word), std::string::npos) << word;
    for (const std::string& word : c.absent) EXPECT_EQ(text.find(word), std::string::npos) << word;
  }
}

// The limits are an optional pair of bottom and top, so having nothing to scale to differs from
// any real range.
TEST(PlotTest, AutoscaleRoundsTheTopUp) {
  using Limits = std::optional<std::pair<float, float>>;
  constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  // The NaN is passed over and the top 92.3 rounds up to 95, which puts the bottom at 95 - 50 =
  // 45; the low value 61 has no say in it.
  EXPECT_EQ(AutoscaledDb({92.3f, 61.0f, kNan}), Limits({45.0f, 95.0f}));
  EXPECT_EQ(AutoscaledDb({95.0f, kInfinity}), Limits({45.0f, 95.0f})) << "a top on 5 dB stays";
  // Rounding goes towards the higher level below zero as well: -12 becomes -10, not -15, and the
  // bottom is -60.
  EXPECT_EQ(AutoscaledDb({-12.0f}), Limits({-60.0f, -10.0f}));
  // With no finite value there is no range, neither from a lone NaN here nor from the empty list
  // of ohms below.
  EXPECT_EQ(AutoscaledDb({kNan}), std::nullopt);
  // Ohms start at 0 whatever the smallest value is, and the top rounds up: 37.2 to 40, and 1.3 to
  // 5.
  EXPECT_EQ(AutoscaledOhms({37.2f, 4.0f}), Limits({0.0f, 40.0f}));
  EXPECT_EQ(AutoscaledOhms({1.3f}), Limits({0.0f, 5.0f}));
  EXPECT_EQ(AutoscaledOhms({}), std::nullopt);
}

TEST(PlotTest, RangeOptionsRefuseWhatIsNoRange) {
  // The four cases are limits in the wrong order, a word that is no known setting, a second limit
  // that is no number, and a span of zero.
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{"--range", "90", "60"}, {"--range", "loud"},
        {"--range", "60", "x"}, {"--phase-range", "0", "0"}}) {
    std::vector<std::string> args = {"plot", "DEMO.DAT", "-o", "/tmp/never.png"};
    args.insert(args.end(), options.begin(), options.end());
    const ProcessResult run = RunZephon(args);
    EXPECT_EQ(run.status, 2) << options[1];
    // The message must begin with the command's name and an option, so the user sees which
    // argument was refused.
    EXPECT_EQ(run.err.rfind("zephon plot: --", 0), 0u) << run.err;
  }
}

TEST(PlotTest, FilesCarryTitlesAxisTitlesAndWholeLegends) {
  ScratchDirectory dir;
  const std::string data = PaScaleFile(dir);
  const std::string pdf = dir.File("plot.pdf");
  // dB and ohms together: the impedance on a right-hand axis, in ohms.
  ProcessResult run = RunZephon(
      {"plot", data, "--functions", "experimental-1,input-impedance", "-o", pdf});
  ASSERT_EQ(run.status, 0) << run.err;
  std::string text = PdfText(dir, pdf);
  for (const char* word : {"Bookshelf woofer, near field", "Frequency (Hz)", "SPL (dB)",
                           "Impedance (ohm)", "Phase (degrees)", "Experimental",
                           "SPL in dB", "Input", "140dB", "0\u03A9"})
    EXPECT_NE(text.find(word), std::string::npos) << word;
  // The legend's word must appear whole, not shortened by a letter.
  EXPECT_EQ(text.find("Experimentl"), std::string::npos);

  // With the impedance alone there is no dB curve, so the SPL axis title must go while the ohm
  // title stays.
  run = RunZephon({"plot", data, "--functions", "input-impedance", "-o", pdf});
  ASSERT_EQ(run.status, 0) << run.err;
  text = PdfText(dir, pdf);
  EXPECT_NE(text.find("Impedance (ohm)"), std::string::npos);
  EXPECT_EQ(text.find("SPL (dB)"), std::string::npos);
}

// --spin: the CTA-2034-A layout, the four curves on the left-hand axis and
// the two indices on a right-hand dB axis of the same span that starts at
// or below both indices and at most at -5 dB.
TEST(PlotTest, SpinDrawsTheStandardsLayout) {
  const std::string data = std::string(ZEPHON_SOURCE_DIR) + "/examples/three-way.dat";
  ScratchDirectory dir;
  const std::string pdf = dir.File("spin.pdf");
  const ProcessResult run = RunZephon({"plot", data, "--spin", "-o", pdf});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string text = PdfText(dir, pdf);
  for (const char* word : {"SPL (dB)", "DI (dB)", "On axis", "Listening window",
                           "Early reflections", "Sound power", "DI in dB", "-5dB"})
    EXPECT_NE(text.find(word), std::string::npos) << word;
  // --spin fixes the set of curves itself, so giving --functions with it is refused as a usage
  // error.
  EXPECT_EQ(RunZephon({"plot", data, "--spin", "--functions", "on-axis", "-o", pdf}).status,
            2);

  // The axis limits and the axis each curve belongs to are not in the PDF's text, so the picture
  // is built again in the test's own process: read, compute, choose, extract the columns, then
  // fill.
  Design design;
  ASSERT_TRUE(design.Read(data).usable);
  design.Compute();
  FunctionChoice choice;
  std::string error;
  // The order of the names matters below: curves 0 to 3 are the levels on the left-hand axis, 4
  // and 5 the two indices on the right-hand one.
  ASSERT_TRUE(ChooseFunctions(design,
                              "on-axis,listening-window,early-reflections,sound-power,"
                              "early-reflections-di,sound-power-di",
                              choice, error));
  const std::vector<ResultColumn> columns = ExtractColumns(design, choice);
  PlotPicture picture;
  PlotChoices choices;
  choices.spin = true;
  ASSERT_TRUE(FillPlotContents(design, choice, columns, choices, picture, error)) << error;
  ASSERT_EQ(picture.curves.size(), 6u);
  ASSERT_TRUE(picture.rightMagnitude.has_value());
  EXPECT_EQ(picture.rightTitle, "DI (dB)");
  // Equal spans make one dB the same height on both axes.
  EXPECT_FLOAT_EQ(picture.rightMagnitude->max - picture.rightMagnitude->min,
                  picture.magnitude.max - picture.magnitude.min);
  EXPECT_LE(picture.rightMagnitude->min, -5.0f);
  for (size_t c = 0; c < picture.curves.size(); ++c) {
    EXPECT_EQ(picture.curves[c].rightAxis, c >= 4) << c;
    if (c < 4) continue;
    for (float v : picture.curves[c].values) EXPECT_GE(v, picture.rightMagnitude->min) << c;
  }
  // Without the layout the indices share the left-hand axis.
  choices.spin = false;
  // The same picture is filled a second time, so the right-hand axis left by the first call must
  // be cleared.
  ASSERT_TRUE(FillPlotContents(design, choice, columns, choices, picture, error));
  EXPECT_FALSE(picture.rightMagnitude.has_value());
}

// Nine functions are one more than the eight styles, the smallest choice that is refused. The help
// must carry the shared text on plot's default functions, not the wording that all are drawn.
TEST(PlotTest, EachCurveHasAStyleOfItsOwn) {
  const ProcessResult run =
      RunZephon({"plot", "DEMO.DAT", "--functions", "1,2,3,4,5,6,7,8,9", "-o", "/tmp/n.png"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err,
            "zephon plot: 9 curves chosen, but there are 8 distinct styles; choose at most 8 "
            "functions\n");
  const ProcessResult help = RunZephon({"plot", "--help"});
  EXPECT_NE(help.out.find(kPlotDefaultFunctionsHelp), std::string::npos) << help.out;
  EXPECT_EQ(help.out.find("Default: all of them"), std::string::npos);
}

// The program itself needs no picture library; plot loads the plug-in from
// the program's own folder, and says so when it is not there.
TEST(PlotTest, PictureLibrariesComeWithThePlugInOnly) {
  const std::string program = std::string(ZEPHON_BINARY_DIR) + "/zephon";
  ScratchDirectory dir;
  // With LD_TRACE_LOADED_OBJECTS set, the dynamic loader lists the shared libraries and exits
  // without running the program, as ldd does.
  const std::string command =
      "LD_TRACE_LOADED_OBJECTS=1 '" + program + "' > '" + dir.File("libs.txt") + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string libraries = FileContents(dir.File("libs.txt"));
  // Finding libc proves that the list was really written; without this check an empty file would
  // pass the searches below.
  EXPECT_NE(libraries.find("libc.so"), std::string::npos) << libraries;
  for (const char* picture : {"cairo", "fontconfig", "freetype", "pixman", "X11"})
    EXPECT_EQ(libraries.find(picture), std::string::npos) << picture;

  namespace fs = std::filesystem;
  const fs::path copy = dir.File("zephon");
  // The program and the plug-in are copied together to a new folder, so a successful plot shows
  // that the plug-in is found beside the program and the pair can be moved.
  fs::copy_file(program, copy);
  fs::copy_file(std::string(ZEPHON_BINARY_DIR) + "/" + kPicturePluginFile,
                dir.File(kPicturePluginFile));
  const std::string plot = "'" + copy.string() + "' plot DEMO.DAT -o '" +
                           dir.File("moved.png") + "' 2> '" + dir.File("err.txt") + "'";
  EXPECT_EQ(std::system(plot.c_str()), 0) << FileContents(dir.File("err.txt"));
  // The same command runs again with the plug-in gone. Its redirection empties err.txt first, so
  // the message read below is from this second run.
  fs::remove(dir.File(kPicturePluginFile));
  EXPECT_NE(std::system(plot.c_str()), 0);
  EXPECT_EQ(FileContents(dir.File("err.txt"))
                .rfind("zephon plot: cannot draw the picture: cannot load the picture "
                       "plug-in: " + dir.File(kPicturePluginFile), 0),
            0u)
      << FileContents(dir.File("err.txt"));
}

// The vertices of the SVG path filled faintly (the tolerance band), as y
// coordinates along its top edge and back along its bottom; none when the
// picture holds no such path.
std::vector<double> BandHeights(const std::string& svg) {
  // The search relies on the style attribute standing before the path's d attribute; the + 3 steps
  // over d=" to the first command.
  const size_t style = svg.find("fill-opacity:0.3;");
  if (style == std::string::npos) return {};
  const size_t d = svg.find("d=\"", style) + 3;
  std::istringstream path(svg.substr(d, svg.find('"', d) - d));
  std::vector<double> heights;
  std::string command;
  double x = 0, y = 0;
  // Reading stops at the first command other than M or L, such as a closing Z. The x values are
  // read to keep in step but not kept.
  while (path >> command && (command == "M" || command == "L") && path >> x >> y)
    heights.push_back(y);
  return heights;
}

// --tolerance shades the 5 to 95 % band under total-spl: one point a grid
// frequency on each edge, the 95 % one above; it needs total-spl drawn on a
// dB axis.
TEST(PlotTest, ToleranceBandUnderTheTotal) {
  ScratchDirectory dir;
  const std::string file = std::string(ZEPHON_SOURCE_DIR) + "/examples/three-way.dat";
  const auto band = [&](const std::string& tolerance) {
    const std::string out = dir.File("band.svg");
    const ProcessResult r = RunZephon(
        {"plot", file, "--tolerance", tolerance, "--subintervals", "10", "-o", out});
    EXPECT_EQ(r.status, 0) << r.err;
    return BandHeights(FileContents(out));
  };
  const std::vector<double> shaded = band("CAP=5,IND=3,RES=1");
  // Ten subintervals give 11 grid frequencies, and two edges of 11 points give 22 vertices.
  ASSERT_EQ(shaded.size(), 22u);
  double widest = 0;
  // The bottom edge runs backwards, so vertex i lies over vertex 21 - i: 0 pairs with 21 and 10
  // with 11. SVG's y grows downwards, so the upper edge has the smaller y.
  for (size_t i = 0; i < 11; ++i) {
    EXPECT_LE(shaded[i], shaded[21 - i]) << "the 95 % edge lies above the 5 %";
    widest = std::max(widest, shaded[21 - i] - shaded[i]);
  }
  // A band squeezed to a line would pass the comparisons above, so somewhere it must be more than
  // one SVG unit high.
  EXPECT_GT(widest, 1.0);

  // The same plot without --tolerance must hold no faintly filled path, which shows that the
  // vertices above came from the band.
  const std::string plain = dir.File("plain.svg");
  ASSERT_EQ(RunZephon({"plot", file, "--subintervals", "10", "-o", plain}).status, 0);
  EXPECT_TRUE(BandHeights(FileContents(plain)).empty());

  const ProcessResult refused = RunZephon({"plot", file, "--functions", "input-impedance",
                                           "--tolerance", "CAP=5", "-o", plain});
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.err,
            "zephon plot: --tolerance shades the band under total-spl; choose it in "
            "--functions, with no impedance function\n");
}

}  // namespace
}  // namespace zephon
