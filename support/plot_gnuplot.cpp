/*
 * Feeds a script to a gnuplot child process, collects its exit status and messages, and uses the
 * same path to find out which window terminals it offers. The runner spawns the child with
 * redirected streams, writes the whole script, closes the pipe, waits, and only then reads the
 * messages back. The terminal lookup checks the display variables first, then the list cached for
 * the process, then applies an order of preference.
 */
#include "support/plot_gnuplot.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include "support/errors.hpp"

extern char** environ;

namespace support::plot {
namespace {

// Closes a descriptor when it goes out of scope.
struct Fd {
  // -1 means nothing to close; code that closes the descriptor early must store -1 here.
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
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

// The child writes through a duplicate that shares this descriptor's file offset, so without the
// rewind reading would start after its last message. A read error other than EINTR ends the loop
// and returns what was gathered so far.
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

// A variable set to the empty string counts as unset.
bool env_set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

}  // namespace

GnuplotRun run_gnuplot(std::string_view script) {
  int pipe_fds[2];
  // With O_CLOEXEC the child keeps only the copies made by dup2. If it inherited the write end, it
  // would never see end of input on its own stdin.
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0)
    throw OSError(std::string("cannot open a pipe to gnuplot: ") + std::strerror(errno));
  Fd read_end{pipe_fds[0]}, write_end{pipe_fds[1]};
  // gnuplot's messages go to an unnamed temporary file: a pipe could fill up and block it.
  std::FILE* errors_file = std::tmpfile();
  if (errors_file == nullptr)
    throw OSError(std::string("cannot create a file for gnuplot's messages: ") +
                  std::strerror(errno));
  struct CloseFile {
    std::FILE* f;
    ~CloseFile() { std::fclose(f); }
  } close_errors{errors_file};
  Fd null_out{::open("/dev/null", O_WRONLY | O_CLOEXEC)};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, read_end.fd, STDIN_FILENO);
  // If the null device could not be opened, the child keeps the caller's standard output.
  if (null_out.fd >= 0) posix_spawn_file_actions_adddup2(&actions, null_out.fd, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, fileno(errors_file), STDERR_FILENO);
  char name[] = "gnuplot";
  char* argv[] = {name, nullptr};
  pid_t pid = 0;
  // posix_spawnp returns the error number instead of setting errno.
  const int spawn_error = ::posix_spawnp(&pid, name, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawn_error != 0)
    throw OSError(std::string("gnuplot is needed to draw figures but could not be started: ") +
                  std::strerror(spawn_error) + " (install gnuplot-nox or gnuplot-qt)");
  ::close(read_end.fd);
  // Keeps the destructor from closing the same number again, which may by then belong to another
  // file.
  read_end.fd = -1;
  {
    IgnoreSigpipe guard;
    std::size_t written = 0;
    while (written < script.size()) {
      // A write may take only part of the script: if 65536 of 100000 bytes go through, the next
      // call offers the remaining 34464.
      const ssize_t n = ::write(write_end.fd, script.data() + written, script.size() - written);
      if (n > 0) {
        written += std::size_t(n);
      } else if (n < 0 && errno != EINTR) {
        break;  // EPIPE: gnuplot has stopped reading; its status tells why
      }
    }
    ::close(write_end.fd);
    // The write end has to be closed before the wait below, since gnuplot reads until end of input
    // and both processes would otherwise wait for each other.
    write_end.fd = -1;
  }
  int wstatus = 0;
  while (::waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
  }
  GnuplotRun run;
  run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  run.errors = read_all(fileno(errors_file));
  return run;
}

const std::optional<std::string>& gnuplot_terminals() {
  // The result of the first call is kept even when it is nullopt, so a failed query is not
  // repeated.
  static const std::optional<std::string> terminals = []() -> std::optional<std::string> {
    try {
      GnuplotRun run = run_gnuplot("print GPVAL_TERMINALS\n");  // print writes to stderr
      if (run.status != 0) return std::nullopt;
      return run.errors;
    } catch (const OSError&) {
      return std::nullopt;
    }
  }();
  return terminals;
}

std::optional<std::string> choose_window_terminal(std::string_view terminals, bool x_display,
                                                  bool wayland_display) {
  std::istringstream words{std::string(terminals)};
  std::vector<std::string> names;
  for (std::string w; words >> w;) names.push_back(w);
  // Compares whole words, so a longer name that merely contains "qt" does not match.
  auto has = [&](std::string_view t) {
    for (const std::string& n : names)
      if (n == t) return true;
    return false;
  };
  if (!x_display && !wayland_display) return std::nullopt;
  if (has("qt")) return "qt";
  if (has("wxt")) return "wxt";
  // With only a Wayland display, a list holding just "x11" yields nullopt.
  if (x_display && has("x11")) return "x11";
  return std::nullopt;
}

std::optional<std::string> window_terminal() {
  const bool x_display = env_set("DISPLAY"), wayland_display = env_set("WAYLAND_DISPLAY");
  // No display: gnuplot is not even asked, so nothing can wait for a window.
  if (!x_display && !wayland_display) return std::nullopt;
  const std::optional<std::string>& terminals = gnuplot_terminals();
  if (!terminals) return std::nullopt;
  return choose_window_terminal(*terminals, x_display, wayland_display);
}

}  // namespace support::plot
