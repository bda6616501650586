// CsvWriter and Number, byte for byte against Python's csv module and str().
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "support/runtime/errors.hpp"
#include "support/text/csv.hpp"
#include "support/text/number.hpp"
#include "tests/common/expect_throw.hpp"

namespace {

using support::CsvRow;
using support::CsvWriter;
using support::Number;

// Binary mode keeps CR and LF as stored, which the checks need to tell \r\n from \n. A file that
// cannot be opened yields an empty string, so it shows up as a mismatch in the caller.
std::string read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Expected texts: csv.writer(f).writerow(...) of CPython 3.13.
TEST(CsvWriter, QuotesOnlyWhereNeededAndWritesNumbersAsPython) {
  // The delimiter, a quote, a line feed and a bare carriage return each force quotes; the empty
  // field, the outer blanks and the non-ASCII text stay bare.
  const CsvRow special = {"a", "b,c", "say \"hi\"", "line\nbreak", "cr\rx", "", " sp ", "日本語"};
  // Integers and doubles are written differently: 5.0 keeps its ".0" and 1e16 takes an exponent,
  // while the 64-bit integer 1 << 53 comes out in full digits.
  const CsvRow numbers = {-10, 5.0, 1e-05, NAN, -INFINITY, 0.1, 1e16, std::int64_t(1) << 53};
  const CsvWriter crlf;
  EXPECT_EQ(crlf.format_row(special),
            "a,\"b,c\",\"say \"\"hi\"\"\",\"line\nbreak\",\"cr\rx\",, sp ,日本語\r\n");
  EXPECT_EQ(crlf.format_row(numbers), "-10,5.0,1e-05,nan,-inf,0.1,1e+16,9007199254740992\r\n");
  // A lone empty field is quoted so the record does not read back as an empty line.
  EXPECT_EQ(crlf.format_row({""}), "\"\"\r\n");
  EXPECT_EQ(crlf.format_row({}), "\r\n");

  const CsvWriter lf({.line_end = CsvWriter::LineEnd::lf});
  // A bare carriage return is quoted even when records end in a line feed alone.
  EXPECT_EQ(lf.format_row({"cr\rx", 1}), "\"cr\rx\",1\n");
  const CsvWriter semicolon({.delimiter = ';'});
  // Quoting follows the delimiter in use, so the comma is ordinary text here.
  EXPECT_EQ(semicolon.format_row({"a;b", "c,d"}), "\"a;b\";c,d\r\n");
}

TEST(CsvWriter, WritesTheWholeFileWithOptionalByteOrderMarkAndReplacesIt) {
  const auto dir = std::filesystem::temp_directory_path() / "csv_writer_test";
  std::filesystem::create_directories(dir);
  const auto path = dir / "table.csv";
  const std::vector<CsvRow> rows = {{"implementation", "eta"}, {"lumofermi", Number(-10)}};

  CsvWriter({.byte_order_mark = true}).write(path, rows);
  EXPECT_EQ(read_bytes(path), "\xEF\xBB\xBFimplementation,eta\r\nlumofermi,-10\r\n");
  // The second text is shorter than the first and has no mark, so bytes left over from the first
  // write would break the exact match below.
  CsvWriter({.line_end = CsvWriter::LineEnd::lf}).write(path, {{"x"}});
  EXPECT_EQ(read_bytes(path), "x\n");
  std::filesystem::remove_all(dir);
}

TEST(CsvWriter, UnwritableFilesAreOSErrorsNamingPathAndReason) {
  const CsvWriter writer;
  EXPECT_THROW_MSG(writer.write("/nonexistent-folder/x.csv", {{"a"}}), support::FileNotFoundError,
                   "[Errno 2] No such file or directory: '/nonexistent-folder/x.csv'");
  // A folder is not a missing file: plain OSError, with EISDIR's text.
  const auto dir = std::filesystem::temp_directory_path();
  EXPECT_THROW_MSG(writer.write(dir, {{"a"}}), support::OSError,
                   "[Errno 21] Is a directory: '" + dir.string() + "'");
  // A full device fails when the data is flushed, not when the file is opened.
  if (std::filesystem::exists("/dev/full")) {
    // One field of 65536 characters gives the device real data to refuse.
    EXPECT_THROW(writer.write("/dev/full", {{std::string(1 << 16, 'x')}}), support::OSError);
  }
}

TEST(Number, KeepsIntegerOrDoubleAndWritesAsPythonStr) {
  const struct {
    Number n;
    const char* str;
    double value;
  } cases[] = {
      {Number(-10), "-10", -10.0},  {Number(0), "0", 0.0},           {Number(5.0), "5.0", 5.0},
      {Number(-0.1), "-0.1", -0.1}, {Number(1e-05), "1e-05", 1e-05}, {Number(1e16), "1e+16", 1e16},
      {Number(19.9), "19.9", 19.9},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.n.str(), c.str);
    // Exact comparison is right here, as both columns hold the same double literal.
    EXPECT_EQ(c.n.to_double(), c.value) << c.str;
    EXPECT_EQ(static_cast<double>(c.n), c.value) << c.str;
  }
  EXPECT_EQ(Number(NAN).str(), "nan");
  EXPECT_EQ(Number(-INFINITY).str(), "-inf");
  // The magnitude of this minimum does not fit in a signed 64-bit integer, so formatting must not
  // negate it in that type.
  EXPECT_EQ(Number(std::numeric_limits<std::int64_t>::min()).str(), "-9223372036854775808");
  EXPECT_TRUE(Number(3).is_integer());
  EXPECT_EQ(Number(3).integer(), 3);
  // The argument's type decides, not its value: 3.0 is whole but stays a double, and integer()
  // throws instead of converting.
  EXPECT_FALSE(Number(3.0).is_integer());
  EXPECT_THROW(Number(3.0).integer(), support::ValueError);
}

}  // namespace
