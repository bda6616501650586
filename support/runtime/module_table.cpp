/*
 * Looks entries up by a linear scan in load order and reports a failed lookup, duplicate or
 * signature mismatch as a ValueError that names the table. The const entry() does the search for
 * find(), and through it for rebind().
 */
#include "support/runtime/module_table.hpp"

namespace support {

Entry& ModuleTable::define(std::string name, std::shared_ptr<Object> object) {
  for (const Entry& e : entries_)
    if (e.name == name) throw ValueError(name_ + "." + name + " is defined twice");
  entries_.push_back(Entry{std::move(name), std::move(object)});
  return entries_.back();
}

std::vector<std::string> ModuleTable::names() const {
  std::vector<std::string> out;
  out.reserve(entries_.size());
  for (const Entry& e : entries_) out.push_back(e.name);
  return out;
}

const Entry& ModuleTable::entry(std::string_view name) const {
  for (const Entry& e : entries_)
    if (e.name == name) return e;
  throw ValueError("module '" + name_ + "' has no entry '" + std::string(name) + "'");
}

// Casting const away is sound here because this member is not const, so the table it runs on is
// not either.
Entry& ModuleTable::find(std::string_view name) { return const_cast<Entry&>(entry(name)); }

void ModuleTable::check_signature(const Entry& e, const std::type_info& expected) const {
  const std::type_info* has = e.object ? e.object->signature() : nullptr;
  if (!has) throw ValueError(name_ + "." + e.name + " is not callable");
  if (*has != expected)
    throw ValueError(name_ + "." + e.name + " does not have the expected signature");
}

void ModuleTable::rebind(std::string_view name, std::shared_ptr<Object> object) {
  Entry& e = find(name);
  const std::type_info* old_sig = e.object ? e.object->signature() : nullptr;
  const std::type_info* new_sig = object ? object->signature() : nullptr;
  // A Slot checks the signature when it is made and then casts unchecked on each call, so a
  // callable must keep its signature.
  if (old_sig && (!new_sig || *old_sig != *new_sig))
    throw ValueError("cannot rebind " + name_ + "." + e.name +
                     " to an object of another signature");
  // Only the pointer inside the entry changes; slots hold the entry's address and so reach the new
  // object on their next call.
  e.object = std::move(object);
}

}  // namespace support
