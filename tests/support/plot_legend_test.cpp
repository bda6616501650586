// Where a legend at "best" goes: Matplotlib counts the vertices of the axes' lines inside each
// candidate box and the segments that cross it, so a line may cover a box with no vertex in it.
#include <cmath>

#include <gtest/gtest.h>

#include "support/plot/legend.hpp"
#include "support/plot/model.hpp"
#include "support/plot/view.hpp"

namespace {

using namespace support::plot::detail;

// The box [10, 20] x [10, 20] against segments that cross it, touch it, end in it or pass by.
TEST(PlotLegend, SegmentMeetsBoxByLiangBarskyClipping) {
  struct Case {
    const char* name;
    double x0, y0, x1, y1;
    bool hits;
  } cases[] = {
      {"crosses, both ends outside", 0, 15, 30, 15, true},
      {"crosses a corner diagonally", 5, 25, 25, 5, true},
      {"passes the corner diagonally", 5, 40, 40, 5, false},
      {"touches an edge", 0, 20, 30, 20, true},
      {"inside", 12, 12, 18, 18, true},
      {"ends inside", 0, 0, 15, 15, true},
      {"vertical, to the left", 5, 0, 5, 30, false},
      {"stops short of it", 0, 15, 9, 15, false},
      {"a point inside", 15, 15, 15, 15, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(segment_hits_box(c.x0, c.y0, c.x1, c.y1, 10, 10, 20, 20), c.hits) << c.name;
}

// One labelled line on axes 0 ... 1 by 0 ... 10, 400 x 300 pt; the legend at "best" goes where
// Matplotlib 3.6 puts it for the same axes.
TEST(PlotLegend, BestCountsSegmentsThroughTheBox) {
  struct Case {
    const char* name;
    Line line;
    double hx, hy;  // the placement chosen: upper right (1, 1), upper left (0, 1), ...
  } cases[] = {
      // No vertex lies in the upper right box (the corner is outside its pad), but the segment
      // crosses it; the upper left box is free.
      {"diagonal", {.x = {0, 1}, .y = {0, 10}, .label = "line"}, 0, 1},
      {"anti-diagonal", {.x = {0, 1}, .y = {10, 0}, .label = "line"}, 1, 1},
      // An axhline counts where its level crosses a box's height: both upper boxes.
      {"axhline near the top", {.horizontal = true, .level = 9.5, .label = "line"}, 0, 0},
      {"no drawable point", {.x = {0, 1}, .y = {NAN, NAN}, .label = "line"}, 1, 1},
  };
  for (const Case& c : cases) {
    AxesState a;
    a.lines.push_back(c.line);
    a.legend = Legend{{{&a, 0}}, {}};
    PanelView v;
    v.host = &a;
    v.x = {.v0 = 0, .v1 = 1};
    v.y = {.v0 = 0, .v1 = 10};
    v.width_pt = 400;
    v.height_pt = 300;
    const KeyPosition at = key_position(a, v, v.y, legend_box(*a.legend));
    EXPECT_EQ(at.hx, c.hx) << c.name;
    EXPECT_EQ(at.hy, c.hy) << c.name;
  }
}

}  // namespace
