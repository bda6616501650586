#include "support/cli/platform.hpp"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace support {

#ifdef _WIN32

// A colon can only end a drive in a Windows path ("C:" before a drive-relative name).
constexpr std::string_view path_separators = "\\/:";

int console_columns() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info)) return 0;
  // The visible window, not the scroll-back buffer behind it.
  const int columns = info.srWindow.Right - info.srWindow.Left + 1;
  return columns > 0 ? columns : 0;
}

#else

constexpr std::string_view path_separators = "/";

int console_columns() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

#endif

std::string_view path_file_name(std::string_view path) {
  const std::size_t last = path.find_last_of(path_separators);
  return last == std::string_view::npos ? path : path.substr(last + 1);
}

}  // namespace support
