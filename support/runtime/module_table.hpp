#pragma once
// A module's namespace: its named entries in load order, each bound to an object that can be
// rebound while the program runs. Code that must follow a rebinding calls through a Slot (one
// indirection, no lookup by name on the hot path).
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "support/runtime/errors.hpp"

namespace support {

// What an entry is bound to. `cache_clear` (empty when not offered) and `wrapped` (null when
// there is no wrapped function) are the two attributes of a memoizing wrapper.
class Object {
 public:
  virtual ~Object() = default;
  virtual bool callable() const { return false; }
  // The signature of a callable (typeid of the function type), null for a value.
  virtual const std::type_info* signature() const { return nullptr; }

  std::function<void()> cache_clear;
  std::shared_ptr<Object> wrapped;
};

template <class Sig>
class Function;

template <class R, class... A>
class Function<R(A...)> : public Object {
 public:
  using Signature = R(A...);
  explicit Function(std::function<R(A...)> f) : f_(std::move(f)) {}
  bool callable() const override { return true; }
  const std::type_info* signature() const override { return &typeid(Signature); }
  R operator()(A... a) const { return f_(a...); }
  const std::function<R(A...)>& function() const { return f_; }

 protected:
  void set_function(std::function<R(A...)> f) { f_ = std::move(f); }

 private:
  std::function<R(A...)> f_;
};

template <class T>
class Value : public Object {
 public:
  explicit Value(T v) : value_(std::move(v)) {}
  const T& get() const { return value_; }

 private:
  T value_;
};

template <class Sig>
std::shared_ptr<Function<Sig>> make_function(std::function<Sig> f) {
  return std::make_shared<Function<Sig>>(std::move(f));
}

struct Entry {
  std::string name;
  std::shared_ptr<Object> object;
};

// A typed handle on one entry of a table, following its current binding.
template <class Sig>
class Slot;

template <class R, class... A>
class Slot<R(A...)> {
 public:
  explicit Slot(const Entry& entry) : entry_(&entry) {}
  R operator()(A... a) const {
    return static_cast<const Function<R(A...)>&>(*entry_->object)(a...);
  }

 private:
  const Entry* entry_;
};

template <class T>
class ValueSlot {
 public:
  explicit ValueSlot(const Entry& entry) : entry_(&entry) {}
  const T& operator*() const { return static_cast<const Value<T>&>(*entry_->object).get(); }

 private:
  const Entry* entry_;
};

class ModuleTable {
 public:
  explicit ModuleTable(std::string name) : name_(std::move(name)) {}
  ModuleTable(const ModuleTable&) = delete;
  ModuleTable& operator=(const ModuleTable&) = delete;

  const std::string& name() const { return name_; }

  // Appends an entry (names are unique); returns it.
  Entry& define(std::string name, std::shared_ptr<Object> object);
  template <class Sig>
  Entry& define_function(std::string name, std::function<Sig> f) {
    return define(std::move(name), make_function<Sig>(std::move(f)));
  }
  template <class T>
  Entry& define_value(std::string name, T value) {
    return define(std::move(name), std::make_shared<Value<T>>(std::move(value)));
  }

  // Entries in load order; the deque keeps their addresses, so slots stay valid.
  const std::deque<Entry>& entries() const { return entries_; }
  std::vector<std::string> names() const;

  // Throws ValueError naming the entry when it is missing.
  const Entry& entry(std::string_view name) const;
  const std::shared_ptr<Object>& get(std::string_view name) const { return entry(name).object; }

  // A callable bound to a function of another signature cannot take the place of one whose
  // callers hold typed slots: that is a ValueError naming the entry.
  void rebind(std::string_view name, std::shared_ptr<Object> object);

  // The callable bound to `name` with the signature the caller expects; a missing entry, a
  // value or another signature is a ValueError naming the entry.
  template <class Sig>
  const Function<Sig>& function(std::string_view name) const {
    const Entry& e = entry(name);
    check_signature(e, typeid(Sig));
    return static_cast<const Function<Sig>&>(*e.object);
  }
  template <class Sig>
  Slot<Sig> slot(std::string_view name) const {
    const Entry& e = entry(name);
    check_signature(e, typeid(Sig));
    return Slot<Sig>(e);
  }
  template <class T>
  ValueSlot<T> value_slot(std::string_view name) const {
    const Entry& e = entry(name);
    if (!dynamic_cast<const Value<T>*>(e.object.get()))
      throw ValueError(name_ + "." + e.name + " is not a value of the expected type");
    return ValueSlot<T>(e);
  }

 private:
  void check_signature(const Entry& e, const std::type_info& expected) const;
  Entry& find(std::string_view name);

  std::string name_;
  std::deque<Entry> entries_;
};

}  // namespace support
