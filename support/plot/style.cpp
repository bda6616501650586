/*
 * Resolves Matplotlib style strings against constant tables: colours become "#rrggbb", format
 * strings a colour and a line style, style names a dash pattern. No call depends on an earlier
 * one, since nothing here is mutable. An empty string is an error for color_hex and dash_pattern,
 * but parse_format accepts it and leaves both parts empty.
 */
#include "support/plot/style.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "support/runtime/errors.hpp"

namespace support::plot {
namespace {

// Matplotlib's colour tables (matplotlib.colors): BASE_COLORS for the letters, TABLEAU_COLORS
// and the CSS4 names the figures use (also "grey" spellings).
constexpr std::array<std::pair<std::string_view, std::string_view>, 8> base_colors{{
    {"b", "#0000ff"},
    {"g", "#008000"},
    {"r", "#ff0000"},
    {"c", "#00bfbf"},
    {"m", "#bf00bf"},
    {"y", "#bfbf00"},
    {"k", "#000000"},
    {"w", "#ffffff"},
}};
constexpr std::array<std::string_view, 10> tab10{
    "#1f77b4", "#ff7f0e", "#2ca02c", "#d62728", "#9467bd",
    "#8c564b", "#e377c2", "#7f7f7f", "#bcbd22", "#17becf",
};
// Parallel to tab10: the name at index i belongs to the colour at index i, so reorder both
// together.
constexpr std::array<std::string_view, 10> tab10_names{
    "blue", "orange", "green", "red", "purple", "brown", "pink", "gray", "olive", "cyan",
};
// Keys must stay lower case, because color_hex lowers its input before comparing. Plain "green"
// gives "#008000" here, while "tab:green" gives "#2ca02c".
constexpr std::array<std::pair<std::string_view, std::string_view>, 14> css_colors{{
    {"black", "#000000"},
    {"white", "#ffffff"},
    {"red", "#ff0000"},
    {"green", "#008000"},
    {"blue", "#0000ff"},
    {"cyan", "#00ffff"},
    {"magenta", "#ff00ff"},
    {"yellow", "#ffff00"},
    {"gray", "#808080"},
    {"grey", "#808080"},
    {"darkgreen", "#006400"},
    {"orange", "#ffa500"},
    {"darkgray", "#a9a9a9"},
    {"darkgrey", "#a9a9a9"},
}};

// lines.dashed_pattern, lines.dashdot_pattern, lines.dotted_pattern of matplotlibrc.
constexpr std::array<double, 2> dashed{3.7, 1.6};
constexpr std::array<double, 4> dashdot{6.4, 1.6, 1.0, 1.6};
constexpr std::array<double, 2> dotted{1.0, 1.65};

bool is_hex_color(std::string_view s) {
  return s.size() == 7 && s[0] == '#' &&
         std::all_of(s.begin() + 1, s.end(), [](unsigned char c) { return std::isxdigit(c); });
}

}  // namespace

std::string color_hex(std::string_view color) {
  std::string lower(color);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  // Hex input comes back in lower case: "#FF7F0E" returns "#ff7f0e".
  if (is_hex_color(lower)) return lower;
  for (const auto& [name, hex] : base_colors)
    if (lower == name) return std::string(hex);
  for (const auto& [name, hex] : css_colors)
    if (lower == name) return std::string(hex);
  // Exactly one digit is accepted, which keeps the index within the ten entries: "C3" is lowered
  // to "c3" and gives tab10[3], "#d62728".
  if (lower.size() == 2 && lower[0] == 'c' && std::isdigit(static_cast<unsigned char>(lower[1])))
    return std::string(tab10[std::size_t(lower[1] - '0')]);
  if (lower.starts_with("tab:")) {
    std::string_view rest = std::string_view(lower).substr(4);
    // The name table holds only the "gray" spelling.
    if (rest == "grey") rest = "gray";
    for (std::size_t i = 0; i < tab10_names.size(); ++i)
      if (rest == tab10_names[i]) return std::string(tab10[i]);
  }
  throw ValueError("'" + std::string(color) + "' is not a valid color value.");
}

// Wraps after ten colours: index 12 gives entry 2, "#2ca02c".
std::string_view cycle_color(std::size_t index) { return tab10[index % tab10.size()]; }

// Consumes one token per pass, so the loop header has no increment. "k--" takes "k" as "#000000",
// then "--" as the line style, and ends at i = 3.
FormatSpec parse_format(std::string_view fmt) {
  FormatSpec spec;
  for (std::size_t i = 0; i < fmt.size();) {
    std::string_view rest = fmt.substr(i);
    std::string_view style;
    // "--" and "-." must precede "-", otherwise "--" would be read as two solid styles and
    // rejected.
    for (std::string_view s : {"--", "-.", "-", ":"})
      if (rest.starts_with(s)) {
        style = s;
        break;
      }
    if (!style.empty()) {
      if (!spec.linestyle.empty())
        throw ValueError("Illegal format string \"" + std::string(fmt) +
                         "\"; two linestyle symbols");
      spec.linestyle = style;
      i += style.size();
      continue;
    }
    const char c = fmt[i];
    // Case matters here, unlike in color_hex: "R" is unrecognized.
    auto base = std::find_if(base_colors.begin(), base_colors.end(),
                             [c](const auto& entry) { return entry.first[0] == c; });
    if (base == base_colors.end())
      throw ValueError("Unrecognized character " + std::string(1, c) + " in format string '" +
                       std::string(fmt) + "'");
    if (!spec.color.empty())
      throw ValueError("Illegal format string \"" + std::string(fmt) + "\"; two color symbols");
    spec.color = base->second;
    ++i;
  }
  return spec;
}

// The spans view static arrays, so they stay valid for the whole run. Lengths alternate on and
// off: "-." draws 6.4, skips 1.6, draws 1.0, skips 1.6.
std::span<const double> dash_pattern(std::string_view linestyle) {
  if (linestyle == "-" || linestyle == "solid") return {};
  if (linestyle == "--" || linestyle == "dashed") return dashed;
  if (linestyle == "-." || linestyle == "dashdot") return dashdot;
  if (linestyle == ":" || linestyle == "dotted") return dotted;
  throw ValueError("'" + std::string(linestyle) + "' is not a valid value for ls");
}

}  // namespace support::plot
