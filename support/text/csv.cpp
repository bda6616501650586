/*
 * Turns rows into CSV text and hands the whole file's content to write_file in one piece, so
 * formatting is finished before the file is touched.
 */
#include "support/text/csv.hpp"

#include "support/text/write_file.hpp"

namespace support {
namespace {

constexpr char quote = '"';
constexpr std::string_view utf8_byte_order_mark = "\xEF\xBB\xBF";

}  // namespace

std::string CsvWriter::format_row(const CsvRow& row) const {
  std::string out;
  for (std::size_t i = 0; i < row.size(); ++i) {
    if (i > 0) out += options_.delimiter;
    const std::string& text = row[i].text();
    // The delimiter is the chosen one: with ';' a field holding only a comma stays bare.
    const bool needs_quotes =
        text.find_first_of(std::string{options_.delimiter, quote, '\r', '\n'}) != std::string::npos;
    // A record of one empty field is written as "" so that it does not read back as no field.
    if (needs_quotes || (row.size() == 1 && text.empty())) {
      out += quote;
      for (char c : text) {
        // Doubles an embedded quote, so a"b is written as "a""b".
        if (c == quote) out += quote;
        out += c;
      }
      out += quote;
    } else {
      out += text;
    }
  }
  // The last record gets its line end too, so write() can simply append rows.
  out += options_.line_end == LineEnd::crlf ? "\r\n" : "\n";
  return out;
}

void CsvWriter::write(const std::filesystem::path& path, const std::vector<CsvRow>& rows) const {
  std::string content;
  if (options_.byte_order_mark) content += utf8_byte_order_mark;
  for (const CsvRow& row : rows) content += format_row(row);
  write_file(path, content);
}

}  // namespace support
