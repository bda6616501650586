/*
 * Formats in two passes, one to measure and one to write; an empty or failed result gives an empty
 * string.
 */
#include "support/text/cformat.hpp"

#include <cstdarg>
#include <cstdio>

namespace support {

std::string cformat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  // The measuring pass uses up args, so the second needs its own copy.
  va_copy(again, args);
  const int n = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string out;
  if (n > 0) {
    out.resize(std::size_t(n));
    std::vsnprintf(out.data(), out.size() + 1, format, again);
  }
  va_end(again);
  return out;
}

}  // namespace support
