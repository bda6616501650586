#pragma once
// A figure model drawn as one gnuplot script: data inline, one layer per panel, twin axis and
// legend, in the units of the chosen gnuplot terminal.
#include <string>

#include "support/plot/figure.hpp"
#include "support/plot/model.hpp"

namespace support::plot::detail {

std::string render_script(const FigureState& figure, const Target& target);

}  // namespace support::plot::detail
