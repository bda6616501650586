// Module tables: order, slots that follow a rebinding, typed look-up; the LRU memo.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/runtime/errors.hpp"
#include "support/runtime/lru_memo.hpp"
#include "support/runtime/module_table.hpp"

namespace {

using Sig = double(double);

TEST(ModuleTable, SlotsFollowRebindingAndLookupsAreTyped) {
  support::ModuleTable t("m");
  t.define_value("c", 2.0);
  t.define_function<Sig>("f", [](double x) { return x + 1; });
  EXPECT_EQ(t.names(), (std::vector<std::string>{"c", "f"}));
  // The slot is taken before the rebinding and called on both sides of it: 1 + 1 gives 2, then 1 *
  // 10 gives 10.
  const auto f = t.slot<Sig>("f");
  EXPECT_EQ(f(1.0), 2.0);
  t.rebind("f", support::make_function<Sig>([](double x) { return x * 10; }));
  EXPECT_EQ(f(1.0), 10.0);
  EXPECT_EQ(*t.value_slot<double>("c"), 2.0);
  EXPECT_TRUE(t.get("f")->callable());
  EXPECT_FALSE(t.get("c")->callable());
  // The signature is part of the look-up: "f" exists, but not with two arguments.
  EXPECT_THROW(t.function<double(double, double)>("f"), support::ValueError);
  EXPECT_THROW(t.function<Sig>("c"), support::ValueError);
  EXPECT_THROW(t.get("missing"), support::ValueError);
  // Rebinding cannot turn a function into a value, and a name already defined cannot be defined
  // again.
  EXPECT_THROW(t.rebind("f", std::make_shared<support::Value<double>>(1.0)), support::ValueError);
  EXPECT_THROW(t.define_value("c", 1.0), support::ValueError);
}

TEST(LruMemo, HitsEvictionClearAndWrapped) {
  int calls = 0;
  // The counter rises before the throw, so it counts each run of the function, failed ones
  // included; a memo hit leaves it unchanged.
  auto plain = support::make_function<Sig>([&calls](double x) {
    ++calls;
    if (x < 0) throw support::ValueError("negative");
    return 2 * x;
  });
  support::LruMemo<Sig> memo(plain, 2);
  EXPECT_EQ(memo(1.0), 2.0);
  EXPECT_EQ(memo(1.0), 2.0);
  EXPECT_EQ(calls, 1);
  memo(2.0);
  memo(1.0);  // 1 becomes the most recent; 2 is evicted by 3
  memo(3.0);
  EXPECT_EQ(memo.size(), 2u);
  memo(1.0);
  // The runs so far are for 1, 2 and 3; the later calls with 1 were hits. Asking for 2 again makes
  // the fourth, because it was evicted.
  EXPECT_EQ(calls, 3);
  memo(2.0);
  EXPECT_EQ(calls, 4);
  EXPECT_THROW(memo(-1.0), support::ValueError);
  EXPECT_EQ(memo.size(), 2u);        // a failing call stores nothing
  EXPECT_EQ(memo(0.0), memo(-0.0));  // keys compare by value
  // The clearing hook is tested for being set first, as ASSERT ends the test before an empty one
  // is called.
  ASSERT_TRUE(memo.cache_clear);
  memo.cache_clear();
  EXPECT_EQ(memo.size(), 0u);
  // The memo exposes the very function object it was given, while a plain function has nothing in
  // that field.
  EXPECT_EQ(memo.wrapped, plain);
  EXPECT_FALSE(plain->wrapped);
}

}  // namespace
