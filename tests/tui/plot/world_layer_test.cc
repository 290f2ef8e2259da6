/*
 * Draws through a WorldLayer and reads the pixels back from its GraphicsDevice, or asks for
 * clipped and mapped coordinates directly. The fixture gives a test its own device and layer, so
 * line style, definitions and pixels don't carry over from another test. Within a test they do:
 * the pattern position runs on between lines, and the mapping depends on the world and window
 * selected before.
 */
#include "tui/plot/world_layer.h"

#include <gtest/gtest.h>

#include <string>

namespace zephon {
namespace {

class WorldLayerTest : public ::testing::Test {
 protected:
  WorldLayerTest() {
    device.Init(adapter::kVga, 2);
    layer.table.clippingOn = true;
    // Row takes a nonzero pixel as set, so the drawing colour must not be 0.
    layer.table.drawColour = 15;
  }
  // The pixels of row y from x = first to last, '#' where set.
  std::string Row(int y, int first, int last) const {
    std::string s;
    for (int x = first; x <= last; ++x) s += device.GetPixel(x, y) ? '#' : '.';
    return s;
  }
  // Declared ahead of the layer, which is constructed from it: members are built in declaration
  // order.
  GraphicsDevice device;
  WorldLayer layer{device};
};

// ClipSegment moves the end points it is given. From (0,20) to (110,75) the slope is 0.5, so the
// cuts fall at y = 25 on x = 10 and y = 70 on x = 100. From (0,25) to (25,0) the ends lie beyond
// different sides, yet at x = 10 the line is at y = 15, above the rectangle, so it is rejected.
TEST_F(WorldLayerTest, ClipSegmentKeepsCutsOrRejects) {
  struct Case {
    const char* what;
    int x1, y1, x2, y2;
    bool kept;
    int rx1, ry1, rx2, ry2;
  };
  // Clip rectangle x 10..100, y 20..80.
  const Case cases[] = {
      {"inside", 20, 30, 50, 60, true, 20, 30, 50, 60},
      {"on the edges", 10, 20, 100, 80, true, 10, 20, 100, 80},
      {"wholly left", 0, 50, 5, 60, false, 0, 0, 0, 0},
      {"wholly above", 20, 0, 50, 10, false, 0, 0, 0, 0},
      {"wholly right", 101, 30, 200, 70, false, 0, 0, 0, 0},
      {"wholly below", 40, 81, 60, 90, false, 0, 0, 0, 0},
      {"crossing the left edge", 0, 50, 20, 50, true, 10, 50, 20, 50},
      {"crossing the right edge", 50, 30, 150, 30, true, 50, 30, 100, 30},
      {"crossing the top edge", 50, 0, 50, 40, true, 50, 20, 50, 40},
      {"crossing the bottom edge", 50, 50, 50, 200, true, 50, 50, 50, 80},
      {"through both side edges", 0, 20, 110, 75, true, 10, 25, 100, 70},
      {"passing outside a corner", 0, 25, 25, 0, false, 0, 0, 0, 0},
  };
  layer.table.clipLeft = 10;
  layer.table.clipRight = 100;
  layer.table.clipTop = 20;
  layer.table.clipBottom = 80;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
    ASSERT_EQ(layer.ClipSegment(x1, y1, x2, y2), c.kept);
    if (!c.kept) continue;
    EXPECT_EQ(x1, c.rx1);
    EXPECT_EQ(y1, c.ry1);
    EXPECT_EQ(x2, c.rx2);
    EXPECT_EQ(y2, c.ry2);
  }
  layer.table.clippingOn = false;
  int x1 = 0, y1 = 0, x2 = 5, y2 = 5;
  EXPECT_TRUE(layer.ClipSegment(x1, y1, x2, y2));
  EXPECT_EQ(x2, 5);
}

TEST_F(WorldLayerTest, StepperLeavesTheEndPointAndRunsThePatternOn) {
  layer.table.deviceMode = true;
  layer.SetLineStyle(0);
  layer.PatternLine(0, 0, 5, 0);
  EXPECT_EQ(Row(0, 0, 6), "#####..");
  layer.PatternLine(10, 10, 13, 13);  // a staircase of dx + dy pixels
  int set = 0;
  for (int y = 10; y <= 13; ++y) {
    for (int x = 10; x <= 13; ++x) set += device.GetPixel(x, y) != 0;
  }
  EXPECT_EQ(set, 6);
  EXPECT_EQ(device.GetPixel(13, 13), 0);

  // Style 1 (CCCCh) along two segments gives what one straight line gives.
  layer.SetLineStyle(1);
  layer.PatternLine(0, 20, 3, 20);
  layer.PatternLine(3, 20, 12, 20);
  layer.SetLineStyle(1);
  layer.PatternLine(0, 30, 12, 30);
  EXPECT_EQ(Row(20, 0, 12), "##..##..##...");
  EXPECT_EQ(Row(20, 0, 12), Row(30, 0, 12));

  EXPECT_EQ(LinePattern(3), 0xF8F8);
  EXPECT_EQ(LinePattern(7), 0x7575);
  EXPECT_EQ(LinePattern(0x8001), 0x8001);
  layer.SetLineStyle(0x8001);  // a raw pattern: first and sixteenth pixels
  // The first pixel takes the top bit and the sixteenth the lowest; pixel 16 starts the word
  // again. Setting the style also restarted the pattern, of which the line before had used twelve
  // pixels.
  layer.PatternLine(0, 40, 17, 40);
  EXPECT_EQ(Row(40, 0, 17), "#..............##.");
}

TEST_F(WorldLayerTest, MappingPutsTheWorldCornersOnTheWindowEdges) {
  layer.DefineWorld(2, 0, 0, 10, 100);
  layer.DefineWindow(2, 100, 50, 200, 150);
  layer.SelectWorld(2);
  layer.SelectWindow(2);
  // World x 2.5 is a quarter of the way across: 100 + 25 = 125. World y grows upwards, so 0 falls
  // on the bottom row, 150.
  EXPECT_EQ(layer.WorldToX(0), 100);
  EXPECT_EQ(layer.WorldToX(10), 200);
  EXPECT_EQ(layer.WorldToX(2.5), 125);
  EXPECT_EQ(layer.WorldToY(0), 150);
  EXPECT_EQ(layer.WorldToY(100), 50);
  // A pattern line is clipped to the window: only the part inside is drawn.
  layer.PatternLine(-5, 50, 5, 50);
  // World y 50 is row 100. The left part is cut at column 100 and the end point at 150 stays
  // unset, leaving columns 100 to 149.
  EXPECT_EQ(Row(100, 98, 152), ".." + std::string(50, '#') + "...");
  layer.PlotPoint(99, 100);
  EXPECT_EQ(device.GetPixel(99, 100), 0);
}

TEST_F(WorldLayerTest, RefusedDefinitionsKeepThePreviousOne) {
  layer.DefineWorld(1, 0, 0, 10, 10);
  layer.DefineWindow(1, 0, 0, 100, 100);
  layer.DefineWorld(1, 5, 0, 5, 10);  // equal x
  layer.DefineWorld(1, 0, 3, 10, 3);  // equal y
  layer.DefineWorld(5, 0, 0, 1, 1);   // no such world
  layer.DefineWorld(0, 0, 0, 1, 1);
  // VGA columns end at 639 and rows at 479, so 640 here and 480 below lie just outside.
  layer.DefineWindow(1, 0, 0, 640, 100);  // off the right edge
  layer.DefineWindow(1, -1, 0, 10, 10);   // off the left edge
  layer.DefineWindow(1, 0, 0, 100, 480);  // off the bottom
  layer.DefineWindow(1, 50, 0, 40, 10);   // left beyond right
  layer.DefineWindow(1, 0, 50, 10, 40);   // top below bottom
  layer.DefineWindow(6, 0, 0, 10, 10);
  EXPECT_EQ(layer.table.worldCount, 1);
  EXPECT_EQ(layer.table.windowCount, 1);
  layer.SelectWorld(1);
  layer.SelectWorld(2);  // beyond worldCount: ignored
  layer.SelectWindow(3);
  layer.SelectWindow(1);
  EXPECT_EQ(layer.table.currentWorld, 1);
  EXPECT_EQ(layer.WorldToX(10), 100);
  EXPECT_EQ(layer.WorldToY(0), 100);
  EXPECT_EQ(layer.table.clipRight, 100);
}

}  // namespace
}  // namespace zephon
