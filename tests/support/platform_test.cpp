// The platform layer: the program's name from argv[0], as each platform's os.path.basename
// takes it (expected values from CPython 3.13's posixpath.basename and ntpath.basename).
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "support/cli/platform.hpp"

namespace {

TEST(Platform, FileNameIsTheLastComponentAsThePlatformSplitsPaths) {
  struct Case {
    std::string_view path, expected;
  };
#ifdef _WIN32
  const std::vector<Case> cases = {
      {"Z:\\work\\build\\tuning\\Tamsin.exe", "Tamsin.exe"},
      {"C:Tamsin.exe", "Tamsin.exe"},
      {"build/tuning\\Tamsin.exe", "Tamsin.exe"},
      {"\\\\server\\share\\bin\\Tamsin.exe", "Tamsin.exe"},
      {"Tamsin.exe", "Tamsin.exe"},
      {"C:\\dir\\", ""},
  };
#else
  // A backslash or a colon is part of a POSIX file name.
  const std::vector<Case> cases = {
      {"/opt/suite/bin/Ostrel", "Ostrel"},
      {"Ostrel", "Ostrel"},
      {"build\\tuning\\Tamsin", "build\\tuning\\Tamsin"},
      {"C:Tamsin", "C:Tamsin"},
      {"tuning/", ""},
  };
#endif
  for (const auto& c : cases) EXPECT_EQ(support::path_file_name(c.path), c.expected) << c.path;
}

}  // namespace
