#pragma once
#include <source_location>
#include <string_view>

namespace support {

// Python's default warning filter: one line "Category: message" on standard error, shown once
// per call site and message. `category` is the full class name ("IntegrationWarning",
// "RuntimeWarning"). Never fatal.
void warn(std::string_view category, std::string_view message,
          std::source_location where = std::source_location::current());

}  // namespace support
