#pragma once
// Runs a built program as a user would and captures what it prints (GoogleTest checks below):
//
//   const run_executable::Result r = run_executable::run(
//       std::string(SUITE_BINARY_DIR) + "/Ne-T/Ne_T_pelmora", {"--NT", "1"});
//   EXPECT_EQ(r.status, 0);
//
// The child gets this process's environment without DISPLAY and WAYLAND_DISPLAY (no window can
// open), plus `set_env`; it is killed after `timeout_seconds`, so a hang fails the test instead
// of stalling it. POSIX only.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace run_executable {

struct Result {
  int status = -1;         // exit status; 128 + signal number when ended by a signal
  std::string out, err;    // standard output and standard error
  bool timed_out = false;  // killed after the timeout
};

inline Result run(const std::string& path, const std::vector<std::string>& args,
                  const std::vector<std::pair<std::string, std::string>>& set_env = {},
                  const std::string& cwd = {}, double timeout_seconds = 60) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    bool drop = name == "DISPLAY" || name == "WAYLAND_DISPLAY";
    for (const auto& [n, v] : set_env) drop = drop || name == n;
    if (!drop) env.push_back(entry);
  }
  for (const auto& [n, v] : set_env) env.push_back(n + "=" + v);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> words = {path};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  int out_pipe[2], err_pipe[2];
  if (::pipe(out_pipe) != 0 || ::pipe(err_pipe) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out_pipe[1], STDOUT_FILENO);
    ::dup2(err_pipe[1], STDERR_FILENO);
    ::close(out_pipe[0]);
    ::close(err_pipe[0]);
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) ::_exit(127);
    ::execve(path.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  Result r;
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(static_cast<long>(timeout_seconds * 1000));
  pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&r.out, &r.err};
  int open_fds = 2;
  while (open_fds > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      ::kill(pid, SIGKILL);
      r.timed_out = true;
      break;
    }
    if (::poll(fds, 2, int(left.count())) < 0) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buf[4096];
      const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[i]->append(buf, std::size_t(n));
      } else {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open_fds;
      }
    }
  }
  for (const pollfd& f : fds)
    if (f.fd >= 0) ::close(f.fd);
  int wstatus = 0;
  ::waitpid(pid, &wstatus, 0);
  r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  return r;
}

// The lines of a captured stream, without their line ends.
inline std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

inline std::string last_line(const std::string& text) {
  const std::vector<std::string> all = lines(text);
  return all.empty() ? "" : all.back();
}

// The first blank-separated field of each line (a table's first column).
inline std::vector<std::string> first_fields(const std::string& text) {
  std::vector<std::string> out;
  for (const std::string& line : lines(text)) {
    std::istringstream words(line);
    std::string word;
    words >> word;
    out.push_back(word);
  }
  return out;
}

// A run that ends with `status` after printing exactly `out`, its standard error ending in the
// line `err_last` (a program's one-line report, after any warnings).
inline void expect_ending(const std::string& path, const std::vector<std::string>& args, int status,
                          const std::string& out, const std::string& err_last) {
  const Result r = run(path, args);
  EXPECT_EQ(r.status, status) << err_last;
  EXPECT_EQ(r.out, out) << err_last;
  EXPECT_EQ(last_line(r.err), err_last);
}

// Whether process `pid` has ended: gone, or a zombie awaiting its reaper. A process just sent
// SIGKILL is given a second to act on it.
inline bool ended(pid_t pid) {
  for (int tries = 0; tries < 100; ++tries) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string id, command, state;
    if (!(stat >> id >> command >> state) || state == "Z") return true;
    ::usleep(10000);
  }
  return false;
}

}  // namespace run_executable
