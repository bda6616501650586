#include "support/plot/gnuplot.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include "support/runtime/errors.hpp"

extern char** environ;

namespace support::plot {
namespace {

using Clock = std::chrono::steady_clock;

// How often a running gnuplot is looked at for its end: the delay this adds to a figure is
// small beside the figure's own time.
constexpr std::chrono::milliseconds exit_poll_interval{5};

// Closes a descriptor when it goes out of scope.
struct Fd {
  int fd = -1;
  ~Fd() { reset(); }
  void reset() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
};

// SIGPIPE ignored for the lifetime of the guard, then the previous disposition restored.
struct IgnoreSigpipe {
  struct sigaction previous {};
  IgnoreSigpipe() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &previous);
  }
  ~IgnoreSigpipe() { ::sigaction(SIGPIPE, &previous, nullptr); }
};

std::string read_all(int fd) {
  std::string text;
  ::lseek(fd, 0, SEEK_SET);
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      text.append(buf, std::size_t(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  return text;
}

// Appends what can be read now from a non-blocking descriptor; false at its end or on an error.
bool read_available(int fd, std::string& out) {
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      out.append(buf, std::size_t(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return n < 0 && errno == EAGAIN;
    }
  }
}

bool env_set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

int wait_status(int wstatus) { return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1; }

[[noreturn]] void throw_deadline_passed(double seconds) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "gnuplot did not finish within %g s", seconds);
  throw RuntimeError(buf);
}

// Waits for the child's end, however long it takes; its wait status.
int wait_for_end(pid_t pid) {
  int wstatus = 0;
  while (::waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
  }
  return wstatus;
}

// The pipes to and from gnuplot and the file for its messages.
struct Channels {
  Fd script_in, script_out, output_in, output_out;
  std::FILE* errors = nullptr;

  Channels() {
    int script_fds[2], output_fds[2];
    if (::pipe2(script_fds, O_CLOEXEC) != 0)
      throw OSError(std::string("cannot open a pipe to gnuplot: ") + std::strerror(errno));
    script_in.fd = script_fds[0];
    script_out.fd = script_fds[1];
    if (::pipe2(output_fds, O_CLOEXEC) != 0)
      throw OSError(std::string("cannot open a pipe from gnuplot: ") + std::strerror(errno));
    output_in.fd = output_fds[0];
    output_out.fd = output_fds[1];
    // Our ends only: gnuplot reads and writes its ends as ordinary blocking files.
    ::fcntl(script_out.fd, F_SETFL, O_NONBLOCK);
    ::fcntl(output_in.fd, F_SETFL, O_NONBLOCK);
    // gnuplot's messages go to an unnamed temporary file: a pipe could fill up and block it.
    errors = std::tmpfile();
    if (errors == nullptr)
      throw OSError(std::string("cannot create a file for gnuplot's messages: ") +
                    std::strerror(errno));
  }
  ~Channels() { std::fclose(errors); }
  Channels(const Channels&) = delete;
  Channels& operator=(const Channels&) = delete;
};

// Starts gnuplot with the far ends of the channels as its standard streams, then closes them
// here.
pid_t spawn_gnuplot(Channels& c) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, c.script_in.fd, STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, c.output_out.fd, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, fileno(c.errors), STDERR_FILENO);
  // A group of its own, so that a gnuplot past its deadline is ended together with what it
  // started (the window process of the qt terminal).
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  char name[] = "gnuplot";
  char* argv[] = {name, nullptr};
  pid_t pid = 0;
  const int spawn_error = ::posix_spawnp(&pid, name, &actions, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (spawn_error != 0)
    throw OSError(std::string("gnuplot is needed to draw figures but could not be started: ") +
                  std::strerror(spawn_error) + " (install gnuplot-nox or gnuplot-qt)");
  c.script_in.reset();
  c.output_out.reset();
  return pid;
}

// Writes what it can of the rest of the script and reads what gnuplot has written, waiting at
// most `timeout` for either; closes our end of a stream that is done.
void pump(Channels& c, std::string_view script, std::size_t& written, std::string& output,
          std::chrono::milliseconds timeout) {
  pollfd fds[2] = {{c.script_out.fd, POLLOUT, 0}, {c.output_in.fd, POLLIN, 0}};
  ::poll(fds, 2, int(timeout.count()));
  if (c.script_out.fd >= 0 && fds[0].revents != 0) {
    const ssize_t n = ::write(c.script_out.fd, script.data() + written, script.size() - written);
    if (n > 0) written += std::size_t(n);
    // The whole script, or EPIPE: gnuplot has stopped reading and its status tells why.
    if (written == script.size() || (n < 0 && errno != EAGAIN && errno != EINTR))
      c.script_out.reset();
  }
  if (c.output_in.fd >= 0 && fds[1].revents != 0 && !read_available(c.output_in.fd, output))
    c.output_in.reset();
}

}  // namespace

GnuplotDeadlines& gnuplot_deadlines() {
  static GnuplotDeadlines deadlines;
  return deadlines;
}

GnuplotRun run_gnuplot(std::string_view script, double deadline_seconds, GnuplotWait wait) {
  const Clock::time_point deadline =
      Clock::now() +
      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(deadline_seconds));
  Channels c;
  const pid_t pid = spawn_gnuplot(c);
  GnuplotRun run;
  IgnoreSigpipe guard;
  std::size_t written = 0;
  if (script.empty()) c.script_out.reset();
  for (;;) {
    int wstatus = 0;
    if (::waitpid(pid, &wstatus, WNOHANG) == pid) {
      if (c.output_in.fd >= 0) read_available(c.output_in.fd, run.output);
      run.status = wait_status(wstatus);
      break;
    }
    if (wait == GnuplotWait::window_open &&
        run.output.find(std::string(window_open_line) + '\n') != std::string::npos) {
      // The figure is drawn and its window open: it stays as long as the user keeps it.
      run.status = wait_status(wait_for_end(pid));
      break;
    }
    const Clock::time_point now = Clock::now();
    if (now >= deadline) {
      ::kill(-pid, SIGKILL);
      wait_for_end(pid);
      throw_deadline_passed(deadline_seconds);
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
    pump(c, script, written, run.output,
         std::min(left, std::chrono::milliseconds(exit_poll_interval)));
  }
  run.errors = read_all(fileno(c.errors));
  return run;
}

std::string failure_reason(const GnuplotRun& run) {
  std::string detail = run.errors;
  while (!detail.empty() && (detail.back() == '\n' || detail.back() == ' ')) detail.pop_back();
  const std::size_t cut = detail.rfind('\n');
  if (cut != std::string::npos) detail = detail.substr(cut + 1);
  const std::size_t start = detail.find_first_not_of(' ');
  if (start != std::string::npos) return detail.substr(start);
  return run.status < 0 ? "ended by a signal" : "exit status " + std::to_string(run.status);
}

const std::optional<std::string>& gnuplot_terminals() {
  static const std::optional<std::string> terminals = []() -> std::optional<std::string> {
    GnuplotRun run;
    try {
      // print writes to standard error.
      run = run_gnuplot("print GPVAL_TERMINALS\n", gnuplot_deadlines().query);
    } catch (const OSError&) {
      return std::nullopt;
    }
    if (run.status != 0)
      throw RuntimeError("gnuplot could not list its terminals: " + failure_reason(run));
    return run.errors;
  }();
  return terminals;
}

std::optional<std::string> choose_window_terminal(std::string_view terminals, bool x_display,
                                                  bool wayland_display) {
  std::istringstream words{std::string(terminals)};
  std::vector<std::string> names;
  for (std::string w; words >> w;) names.push_back(w);
  auto has = [&](std::string_view t) {
    for (const std::string& n : names)
      if (n == t) return true;
    return false;
  };
  if (!x_display && !wayland_display) return std::nullopt;
  if (has("qt")) return "qt";
  if (has("wxt")) return "wxt";
  if (x_display && has("x11")) return "x11";
  return std::nullopt;
}

WindowTerminal window_terminal() {
  const bool x_display = env_set("DISPLAY"), wayland_display = env_set("WAYLAND_DISPLAY");
  // No display: gnuplot is not even asked, so nothing can wait for a window.
  if (!x_display && !wayland_display) return {"", "no display"};
  const std::optional<std::string>& terminals = gnuplot_terminals();
  if (!terminals) return {"", "gnuplot is not installed"};
  const std::optional<std::string> name =
      choose_window_terminal(*terminals, x_display, wayland_display);
  if (!name) return {"", "gnuplot has no window terminal (install gnuplot-qt)"};
  return {*name, ""};
}

}  // namespace support::plot
