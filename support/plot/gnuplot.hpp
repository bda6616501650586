#pragma once
// Running gnuplot: a script goes to its standard input through a pipe; what it writes on
// standard output (the image of a file terminal) and on standard error (its messages) comes
// back. gnuplot is never given a path: the caller writes the image where it belongs.
#include <optional>
#include <string>
#include <string_view>

namespace support::plot {

struct GnuplotRun {
  int status = 0;      // exit status; -1 when gnuplot was ended by a signal
  std::string output;  // what gnuplot wrote on standard output
  std::string errors;  // what gnuplot wrote on standard error
};

// How long gnuplot may take, in seconds: to list its terminals, and to draw one figure (into an
// image, or into a window until the window is open). The suite's figures take at most about
// 0.3 s; a gnuplot that takes longer than this has hung. Process-wide; tests shorten them.
struct GnuplotDeadlines {
  double query = 5;
  double render = 60;
};
GnuplotDeadlines& gnuplot_deadlines();

// What run_gnuplot waits for within its deadline: gnuplot's end, or the line
// `window_open_line` on its standard output, after which it waits for gnuplot's end (the user
// closing the window) without limit, as Matplotlib's show blocks.
enum class GnuplotWait { exit, window_open };
inline constexpr std::string_view window_open_line = "figure window open";

// Runs `gnuplot` (found on PATH) on `script` in a process group of its own and returns how it
// ended. Past `deadline_seconds` the group is killed and RuntimeError
// "gnuplot did not finish within N s" is thrown. SIGPIPE is ignored while the script is
// written, so a gnuplot that dies early cannot kill the caller. OSError naming gnuplot when it
// cannot be started.
GnuplotRun run_gnuplot(std::string_view script, double deadline_seconds,
                       GnuplotWait wait = GnuplotWait::exit);

// Why a run failed, in one line: gnuplot's last message line (it echoes the failing command
// above it), else how it ended ("exit status 3", "ended by a signal").
std::string failure_reason(const GnuplotRun& run);

// gnuplot's terminal names (GPVAL_TERMINALS), asked once per process within the query
// deadline; nullopt when gnuplot cannot be started. RuntimeError when it fails to answer.
const std::optional<std::string>& gnuplot_terminals();

// The window terminal show() uses, from gnuplot's list of terminal names (blank separated, as
// GPVAL_TERMINALS prints it) and the displays present: qt, then wxt (any display), then x11 (an
// X display only); none: no window can be opened.
std::optional<std::string> choose_window_terminal(std::string_view terminals, bool x_display,
                                                  bool wayland_display);

// The window terminal for this process's environment (DISPLAY, WAYLAND_DISPLAY) and gnuplot,
// or why there is none.
struct WindowTerminal {
  std::string name;         // "qt", "wxt" or "x11"; empty: no window can be opened
  std::string unavailable;  // then why: "no display", "gnuplot is not installed" or
                            // "gnuplot has no window terminal (install gnuplot-qt)"
};
WindowTerminal window_terminal();

}  // namespace support::plot
