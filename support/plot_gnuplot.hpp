#pragma once
// Running gnuplot: a script goes to its standard input through a pipe; what it reports on
// standard error is kept for the error message.
#include <optional>
#include <string>
#include <string_view>

namespace support::plot {

struct GnuplotRun {
  int status = 0;       // exit status; -1 when gnuplot was ended by a signal
  std::string errors;   // what gnuplot wrote on standard error
};

// Runs `gnuplot` (found on PATH) on `script`, waits for it and returns how it ended. Its
// standard output goes to the null device (gnuplot writes an image there when it cannot open
// the output file). SIGPIPE is ignored while the script is written, so a gnuplot that dies early
// cannot kill the caller. OSError naming gnuplot when it cannot be started.
GnuplotRun run_gnuplot(std::string_view script);

// gnuplot's terminal names (GPVAL_TERMINALS), asked once per process; nullopt when gnuplot
// cannot be started.
const std::optional<std::string>& gnuplot_terminals();

// The window terminal show() uses, from gnuplot's list of terminal names (blank separated, as
// GPVAL_TERMINALS prints it) and the displays present: qt, then wxt (any display), then x11 (an
// X display only); none: no window can be opened.
std::optional<std::string> choose_window_terminal(std::string_view terminals, bool x_display,
                                                  bool wayland_display);

// The window terminal for this process's environment (DISPLAY, WAYLAND_DISPLAY) and gnuplot;
// nullopt when no window can be opened.
std::optional<std::string> window_terminal();

}  // namespace support::plot
