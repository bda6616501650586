/*
 * Builds path and list values, checks access to a value by its kind, and renders values the way
 * Python prints them. The kind tag decides which field is meaningful, so each accessor tests it
 * before reading and throws std::logic_error on a mismatch. The list helpers and the repr recurse
 * into the items through these same members.
 */
#include "support/cli/arg_value.hpp"

#include <stdexcept>

#include "support/text/join.hpp"
#include "support/text/repr.hpp"

namespace support {
namespace {

[[noreturn]] void wrong_kind(std::string_view wanted) {
  throw std::logic_error("the parsed value is not " + std::string(wanted));
}

// pathlib's normal form of a POSIX path: repeated slashes and "." parts dropped, no trailing
// slash, exactly two leading slashes kept, "" is ".".
std::string normalize_path(std::string_view text) {
  std::string root;
  if (text.starts_with("/"))
    root = (text.starts_with("//") && !text.starts_with("///")) ? "//" : "/";
  // With root split off, "//a/./b/" gives the parts "a" and "b" and comes out as "//a/b". A ".."
  // part is kept, since dropping it could change the target when symlinks are involved.
  std::vector<std::string> parts;
  std::size_t i = 0;
  while (i <= text.size()) {
    std::size_t slash = text.find('/', i);
    if (slash == std::string_view::npos) slash = text.size();
    const std::string_view part = text.substr(i, slash - i);
    if (!part.empty() && part != ".") parts.emplace_back(part);
    i = slash + 1;
  }
  std::string out = root + join(parts, "/");
  // Only a relative path without parts, such as "" or "./", is empty here; "/" keeps its root.
  return out.empty() ? "." : out;
}

}  // namespace

ArgValue ArgValue::path(std::string_view text) {
  ArgValue v;
  v.kind_ = Kind::path;
  v.text_ = normalize_path(text);
  return v;
}

ArgValue ArgValue::list(std::vector<ArgValue> items) {
  ArgValue v;
  v.kind_ = Kind::list;
  // Copies of the value share this one vector, which is const so that no holder can change it for
  // the others.
  v.list_ = std::make_shared<const std::vector<ArgValue>>(std::move(items));
  return v;
}

bool ArgValue::as_bool() const {
  if (kind_ != Kind::boolean) wrong_kind("a flag");
  return flag_;
}

Number ArgValue::as_number() const {
  if (kind_ != Kind::number) wrong_kind("a number");
  return number_;
}

double ArgValue::as_double() const { return as_number().to_double(); }

// Fails in two steps: a non-number is reported by as_number(), a number not held as an integer
// here, so nothing is rounded.
std::int64_t ArgValue::as_int() const {
  const Number n = as_number();
  if (!n.is_integer()) wrong_kind("an integer");
  return n.integer();
}

const std::string& ArgValue::as_text() const {
  if (kind_ != Kind::text && kind_ != Kind::path) wrong_kind("a text");
  return text_;
}

std::filesystem::path ArgValue::as_path() const { return std::filesystem::path(as_text()); }

// The reference lasts only while some ArgValue still holds the list.
const std::vector<ArgValue>& ArgValue::as_list() const {
  if (kind_ != Kind::list) wrong_kind("a list");
  return *list_;
}

// One item of another kind makes the whole call throw; an empty list gives an empty vector.
std::vector<Number> ArgValue::numbers() const {
  std::vector<Number> out;
  for (const ArgValue& item : as_list()) out.push_back(item.as_number());
  return out;
}

std::vector<std::string> ArgValue::texts() const {
  std::vector<std::string> out;
  for (const ArgValue& item : as_list()) out.push_back(item.as_text());
  return out;
}

std::string ArgValue::repr() const {
  switch (kind_) {
    case Kind::none:
      return "None";
    case Kind::boolean:
      return flag_ ? "True" : "False";
    case Kind::number:
      return number_.str();
    case Kind::text:
      return py_str_repr(text_);
    case Kind::path:
      return "PosixPath(" + py_str_repr(text_) + ")";
    case Kind::list: {
      std::vector<std::string> items;
      // Items are rendered by their own kind, so nested lists and quoted texts come out right.
      for (const ArgValue& item : *list_) items.push_back(item.repr());
      return "[" + join(items, ", ") + "]";
    }
  }
  return {};
}

}  // namespace support
