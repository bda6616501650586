#pragma once
// Tick positions and labels as Matplotlib's default locators and formatters choose them, so the
// layout can measure the labels and the axes read like Matplotlib's.
#include <string>
#include <vector>

namespace support::plot {

struct Tick {
  double value;
  std::string label;  // as Matplotlib's formatter writes it (mathtext); empty for a minor tick
  bool minor = false;
};

// The ticks inside [v0, v1] (either order) of an axis `length_pt` points long. Matplotlib's
// tick space: one tick per 3 label heights along x, per 2 along y (labels 10 pt).
// linear: MaxNLocator(nbins='auto', steps=[1, 2, 2.5, 5, 10]) with ScalarFormatter labels
// (as many decimals as the ticks need, U+2212 for minus).
std::vector<Tick> linear_ticks(double v0, double v1, double length_pt, bool x_axis);
// log (0 < v0, v1): LogLocator decades every `stride` decades, labels $\mathdefault{10^{n}}$;
// minor ticks at 2..9 times each decade when at most 10 decades show and every decade is
// labelled.
std::vector<Tick> log_ticks(double v0, double v1, double length_pt, bool x_axis);

}  // namespace support::plot
