/*
 * Prints a warning to standard error unless the same message, category, file and line were already
 * shown in this process.
 */
#include "support/runtime/warn.hpp"

#include <cstdio>
#include <set>
#include <string>
#include <tuple>

namespace support {

void warn(std::string_view category, std::string_view message, std::source_location where) {
  // The warn-once registry: Python keys it by (message, category, module, line).
  static std::set<std::tuple<std::string, std::string, std::string, unsigned>> shown;
  auto key = std::make_tuple(std::string(message), std::string(category),
                             std::string(where.file_name()), unsigned(where.line()));
  // insert reports false for a key already present, which ends a repeat here.
  if (!shown.insert(std::move(key)).second) return;
  // The explicit lengths matter because a string_view need not end in a null.
  std::fprintf(stderr, "%.*s: %.*s\n", int(category.size()), category.data(), int(message.size()),
               message.data());
  std::fflush(stderr);
}

}  // namespace support
