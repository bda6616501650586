#pragma once
// Matplotlib's line styling: colour names, the default colour cycle, format strings ("r-",
// "k--", "-.") and the dash patterns of its named line styles.
#include <span>
#include <string>
#include <string_view>

namespace support::plot {

// A colour as "#rrggbb": a single-letter base colour ("r", "k"), "tab:" or CSS names that
// Matplotlib knows ("black", "gray", "darkgreen", "tab:orange"), "C0" ... "C9", or "#rrggbb"
// itself. Anything else: ValueError naming the colour.
std::string color_hex(std::string_view color);

// Matplotlib's default colour cycle (tab10), as "#rrggbb".
std::string_view cycle_color(std::size_t index);

// A format string split into its parts; an empty part was not given.
struct FormatSpec {
  std::string color;      // "#rrggbb"
  std::string linestyle;  // "-", "--", "-." or ":"
};
// Parses "[colour][linestyle]" in either order; a character that is neither: ValueError.
FormatSpec parse_format(std::string_view fmt);

// The on/off pattern of a named line style in multiples of the line width (Matplotlib scales
// dashes by the width): empty for "-" (solid). Another name: ValueError.
std::span<const double> dash_pattern(std::string_view linestyle);

}  // namespace support::plot
