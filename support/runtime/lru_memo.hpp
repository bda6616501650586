/*
 * Keeps results in a list ordered by last use, with a hash map from key to list node, so neither a
 * hit nor an eviction walks the list. The inherited call operator reaches call() through a lambda
 * set in the constructor, and cache_clear reaches clear() the same way.
 */
#pragma once
// A bounded least-recently-used memo of a function, as a table entry: callable with the
// function's signature, offering cache_clear and the function it wraps. Keys are the argument
// tuple compared by value; a call that throws stores nothing.
#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "support/runtime/module_table.hpp"

namespace support {

template <class Sig>
class LruMemo;

template <class R, class... A>
class LruMemo<R(A...)> : public Function<R(A...)> {
 public:
  using Key = std::tuple<std::decay_t<A>...>;

  LruMemo(std::shared_ptr<Function<R(A...)>> function, std::size_t capacity)
      : Function<R(A...)>(nullptr), function_(std::move(function)), capacity_(capacity) {
    // Both lambdas hold this, so a copied object would carry ones that still act on the original.
    this->set_function([this](A... a) { return call(a...); });
    this->cache_clear = [this] { clear(); };
    this->wrapped = function_;
    // One more than the capacity, because call() inserts before it evicts.
    index_.reserve(capacity_ + 1);
  }
  LruMemo(const LruMemo&) = delete;
  LruMemo& operator=(const LruMemo&) = delete;

  std::size_t size() const { return index_.size(); }
  std::size_t capacity() const { return capacity_; }

 private:
  struct KeyHash {
    std::size_t operator()(const Key& k) const {
      return std::apply(
          [](const auto&... v) {
            std::size_t h = 0x9e3779b97f4a7c15ull;
            ((h = (h ^ std::hash<std::decay_t<decltype(v)>>{}(v)) * 0x100000001b3ull), ...);
            return h;
          },
          k);
    }
  };
  using Order = std::list<std::pair<Key, R>>;

  R call(A... a) {
    Key key(a...);
    if (auto it = index_.find(key); it != index_.end()) {
      // Splicing moves the node without invalidating iterators, so the one held in index_ stays
      // usable.
      order_.splice(order_.begin(), order_, it->second);
      return it->second->second;
    }
    R result = (*function_)(a...);
    order_.emplace_front(std::move(key), result);
    index_.emplace(order_.front().first, order_.begin());
    // With capacity 2 and keys 1 then 2 stored, calling with 3 drops 1; had 1 been asked for again
    // first, 2 would go.
    if (index_.size() > capacity_) {
      // The key is read from the list node, so this must precede pop_back.
      index_.erase(order_.back().first);
      order_.pop_back();
    }
    return result;
  }

  void clear() {
    index_.clear();
    order_.clear();
  }

  std::shared_ptr<Function<R(A...)>> function_;
  std::size_t capacity_;
  Order order_;
  std::unordered_map<Key, typename Order::iterator, KeyHash> index_;
};

}  // namespace support
