#pragma once
// Pieces of a figure's gnuplot script (support::plot::Figure::script) for tests: the plotted
// series of the panels and the entries of the legends, in script order.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace gnuplot_script {

// The clauses of the panels' plot commands: one per drawn line or horizontal line, each naming
// its axes ("axes x1y1" or "axes x1y2"), width, colour and dash type.
inline std::vector<std::string> series(const std::string& script) {
  std::vector<std::string> out;
  std::istringstream in(script);
  for (std::string line; std::getline(in, line);)
    if (line.find(" axes x1y") != std::string::npos) out.push_back(line);
  return out;
}

// How one series is drawn: its colour ("rrggbb"), a solid or dashed line, on the first y axis or
// on the twin axis.
struct Style {
  std::string colour;
  bool solid;
  bool twin;
};

// The series of `script` are exactly `expected`, in order.
inline void expect_series(const std::string& script, const std::vector<Style>& expected) {
  const std::vector<std::string> drawn = series(script);
  ASSERT_EQ(drawn.size(), expected.size()) << script;
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    EXPECT_NE(drawn[i].find(expected[i].colour + "'"), std::string::npos) << drawn[i];
    EXPECT_EQ(drawn[i].find("dt solid") != std::string::npos, expected[i].solid) << drawn[i];
    EXPECT_NE(drawn[i].find(expected[i].twin ? "axes x1y2" : "axes x1y1"), std::string::npos)
        << drawn[i];
  }
}

// The titles of the legend entries, in the enhanced-text form gnuplot draws.
inline std::vector<std::string> legend_titles(const std::string& script) {
  std::vector<std::string> out;
  std::istringstream in(script);
  for (std::string line; std::getline(in, line);) {
    if (line.find("keyentry") == std::string::npos) continue;
    const std::size_t start = line.find("title '") + 7;
    out.push_back(line.substr(start, line.rfind('\'') - start));
  }
  return out;
}

// The first line that holds `text` as a quoted string ('text'), or "" when none does.
inline std::string line_quoting(const std::string& script, const std::string& text) {
  std::istringstream in(script);
  for (std::string line; std::getline(in, line);)
    if (line.find("'" + text + "'") != std::string::npos) return line;
  return "";
}

}  // namespace gnuplot_script
