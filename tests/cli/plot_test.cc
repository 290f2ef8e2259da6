// plot writes pictures that other programs read: PNG, SVG and PDF.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdlib>
#include <string>

#include "support/png_reader.h"
#include "support/zephon_process.h"
#include "tui/reports/report_test_support.h"

namespace zephon {
namespace {

// The upper panel's top border of the 640 x 480 layout, scaled: light on
// the dark background.
void ExpectFrame(const PngPage& page, double scaleX, double scaleY) {
  const int y = static_cast<int>(8.5 * scaleY);
  int light = 0;
  for (int x = static_cast<int>(200 * scaleX); x < static_cast<int>(600 * scaleX); ++x)
    light += page.Dot(x, y) ? 0 : 1;
  EXPECT_GT(light, static_cast<int>(390 * scaleX)) << "the panel's top border";
}

TEST(PlotTest, PngSvgAndPdfDecode) {
  ScratchDirectory dir;
  const ProcessResult png =
      RunZephon({"plot", "DEMO.DAT", "-o", dir.File("plot.png"), "--size", "800x600"});
  ASSERT_EQ(png.status, 0) << png.err;
  EXPECT_EQ(png.err, "");
  PngPage page;
  ASSERT_TRUE(ReadPngPage(dir.File("plot.png"), page));
  EXPECT_EQ(page.width, 800);
  EXPECT_EQ(page.height, 600);
  ExpectFrame(page, 800.0 / 640, 600.0 / 480);

  const ProcessResult svg = RunZephon({"plot", "DEMO.DAT", "-o", dir.File("plot.svg"),
                                       "--functions", "input-impedance,4,8"});
  ASSERT_EQ(svg.status, 0) << svg.err;
  xmlDocPtr doc = xmlReadFile(dir.File("plot.svg").c_str(), nullptr, XML_PARSE_NONET);
  ASSERT_NE(doc, nullptr) << "the svg parses as XML";
  const xmlNode* root = xmlDocGetRootElement(doc);
  ASSERT_NE(root, nullptr);
  EXPECT_STREQ(reinterpret_cast<const char*>(root->name), "svg");
  xmlFreeDoc(doc);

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
  ExpectFrame(rendered, 960.0 / 640, 720.0 / 480);
  EXPECT_EQ(dir.EntryCount(), 4) << "no temporary file left";
}

}  // namespace
}  // namespace zephon
