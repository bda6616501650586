#pragma once
// CSV files as Python's csv module writes them with its default dialect: fields joined by the
// delimiter, a field quoted only when it holds the delimiter, a double quote, CR or LF, an
// embedded quote doubled; every record ended by the chosen line end; UTF-8 text, optionally
// preceded by a byte-order mark.
#include <concepts>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/text/number.hpp"

namespace support {

// One field: text as it is, a number as Python's str() writes it ("-10", "5.0", "1e-05").
class CsvField {
 public:
  CsvField(std::string text) : text_(std::move(text)) {}
  CsvField(std::string_view text) : text_(text) {}
  CsvField(const char* text) : text_(text) {}
  CsvField(Number number) : text_(number.str()) {}
  CsvField(double number) : CsvField(Number(number)) {}
  template <std::integral T>
  requires(!std::same_as<T, bool>) CsvField(T number) : CsvField(Number(number)) {}

  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

using CsvRow = std::vector<CsvField>;

class CsvWriter {
 public:
  enum class LineEnd { crlf, lf };
  struct Options {
    bool byte_order_mark = false;
    LineEnd line_end = LineEnd::crlf;
    char delimiter = ',';
  };

  CsvWriter() = default;
  explicit CsvWriter(Options options) : options_(options) {}

  // One record with its line end.
  std::string format_row(const CsvRow& row) const;

  // Creates or replaces `path` and writes the byte-order mark (when chosen) and every row; the
  // file is open only during this call. A file that cannot be opened or written is Python's
  // OSError for it (write_file): FileNotFoundError for a missing folder, and so on.
  void write(const std::filesystem::path& path, const std::vector<CsvRow>& rows) const;

 private:
  Options options_{};
};

}  // namespace support
