// The library's memo entry and the entries it reaches by name: sharing of rounded keys, the
// bound of 1024 results, cache_clear, and rebinding (every test restores what it rebinds).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "Ne-T/lumofermi_integral.hpp"
#include "support/runtime/errors.hpp"
#include "support/runtime/lru_memo.hpp"

namespace {

namespace lf = lumofermi_integral;
using CoreSig = double(double, double, double, double, int);
using HalfSig = double(double, double, double, int);
using FastSig = double(double, double, double, double, int, bool);

// The entry is looked up by name at every call, so this throws while something other than the memo
// is bound there. The returned reference does not own the memo: it stays valid because the table,
// or a Rebound guard that saved the entry, holds it.
support::LruMemo<CoreSig>& memo() {
  auto* m =
      dynamic_cast<support::LruMemo<CoreSig>*>(lf::table().get("_FermiIntegral_cached").get());
  // dynamic_cast gives null for an object of another type, and the exception then fails the test
  // with a clear message instead of a null dereference.
  if (!m) throw std::logic_error("_FermiIntegral_cached is not the memo");
  return *m;
}

// Binds `name` to `object` for the life of the guard, then puts the original back.
class Rebound {
 public:
  // The old object is saved before the new one is bound. The lookup uses name_ because the
  // parameter has already been moved from.
  Rebound(std::string name, std::shared_ptr<support::Object> object)
      : name_(std::move(name)), saved_(lf::table().get(name_)) {
    lf::table().rebind(name_, std::move(object));
  }
  // Restoring in the destructor also covers a test that leaves its scope early through a failed
  // ASSERT or an exception.
  ~Rebound() { lf::table().rebind(name_, saved_); }
  // A copy would restore the same entry a second time, possibly over a later binding.
  Rebound(const Rebound&) = delete;
  Rebound& operator=(const Rebound&) = delete;

 private:
  // This member must stay declared before saved_, since members are initialized in declaration
  // order and saved_ is looked up with it.
  std::string name_;
  std::shared_ptr<support::Object> saved_;
};

std::size_t position(const std::string& name) {
  const std::vector<std::string> names = lf::table().names();
  const auto at = std::find(names.begin(), names.end(), name);
  if (at == names.end()) throw std::logic_error(name + " is not in the table");
  return std::size_t(at - names.begin());
}

// The entries the library reaches by name at every call, and the one the comparison program
// fetches (FermiIntegral_half), each bound to the function it names; the values computed while
// loading come after what they are computed from.
TEST(LumofermiTable, HoldsTheEntriesItsConsumersFetch) {
  const auto half = lf::table().function<HalfSig>("FermiIntegral_half");
  const auto fast = lf::table().function<FastSig>("FermiIntegral_fast");
  const auto core = lf::table().function<CoreSig>("_FermiIntegral_core");
  const auto cached = lf::table().function<CoreSig>("_FermiIntegral_cached");
  for (double eta : {-3.0, 0.5, 30.0}) {
    EXPECT_EQ(half(eta, 1e-10, 1e-8, 50), lf::FermiIntegral_half(eta)) << eta;
    EXPECT_EQ(fast(eta, 1.5, 1e-10, 1e-8, 50, false), lf::FermiIntegral_3half(eta)) << eta;
    EXPECT_EQ(core(eta, 0.5, 1e-10, 1e-8, 50),
              lf::detail::FermiIntegral_core(eta, 0.5, 1e-10, 1e-8, 50));
    EXPECT_EQ(cached(eta, 0.5, 1e-10, 1e-8, 50), core(eta, 0.5, 1e-10, 1e-8, 50)) << eta;
  }
  EXPECT_EQ(*lf::table().value_slot<double>("kF12"), lf::kF12);
  EXPECT_EQ(*lf::table().value_slot<double>("xlim_exp"), 40.0);
  EXPECT_EQ(*lf::table().value_slot<int>("n_deg_coeffs"), 10);
  EXPECT_EQ(*lf::table().value_slot<std::vector<double>>("_deg_coeffs"), lf::_deg_coeffs);
  EXPECT_LT(position("n_deg_coeffs"), position("_deg_coeffs"));
  EXPECT_LT(position("generate_sommerfeld_coeffs"), position("_deg_coeffs"));
  EXPECT_LT(position("_FermiIntegral_core"), position("_FermiIntegral_cached"));
}

TEST(LumofermiMemo, IsTheOneMemoizingWrapperOfTheTable) {
  int wrappers = 0;
  for (const auto& e : lf::table().entries()) {
    // An entry counts as a memo when it can be called, can clear a cache and names the function it
    // wraps.
    if (e.object->callable() && e.object->cache_clear && e.object->wrapped) {
      ++wrappers;
      EXPECT_EQ(e.name, "_FermiIntegral_cached");
      // The wrapped function wraps nothing further, so unwrapping once reaches the plain
      // computation.
      EXPECT_FALSE(e.object->wrapped->wrapped);
    }
  }
  EXPECT_EQ(wrappers, 1);
  EXPECT_EQ(memo().capacity(), 1024u);
}

TEST(LumofermiMemo, RoundedKeysShareEntriesAndOnlyTheCoreIsStored) {
  auto& m = memo();
  // The memo lives as long as the process and is shared by the tests, so the sizes below mean
  // something only after a clear.
  m.cache_clear();
  const double a = lf::FermiIntegral_half(1.00000000001);
  EXPECT_EQ(m.size(), 1u);
  // 1.00000000001 and 1.00000000002 are both less than 5e-11 from 1, so ten decimals turn them
  // into the same key and the second call finds the first result.
  EXPECT_EQ(lf::FermiIntegral_half(1.00000000002), a);
  // Both array levels are again the key 1.0, so the density multiplies the stored result by kF12
  // and adds no entry.
  EXPECT_EQ(lf::electron_density(1.0, lf::Array{1.0, 1.0}), (lf::Array{a, a} * lf::kF12));
  EXPECT_EQ(m.size(), 1u);
  // The memo switch, the closed forms and a failing call store nothing.
  EXPECT_EQ(lf::FermiIntegral_fast(1.00000000001, 0.5, 1e-10, 1e-8, 50, false), a);
  // No other call here uses order 0.7, so an entry stored in spite of the false flag would show in
  // the size.
  lf::FermiIntegral_fast(3.0, 0.7, 1e-10, 1e-8, 50, false);
  lf::FermiIntegral_fast(3.0, 1.0);
  EXPECT_THROW(lf::FermiIntegral_fast(-5.0, -2.0), support::ValueError);
  EXPECT_EQ(m.size(), 1u);
  // Other tolerances are other keys.
  lf::FermiIntegral_half(1.0, 1e-12);
  lf::FermiIntegral_3half(1.0);
  // The three entries are the first result, the one with absolute tolerance 1e-12 and the one of
  // order 1.5.
  EXPECT_EQ(m.size(), 3u);
  m.cache_clear();
  EXPECT_EQ(m.size(), 0u);
}

TEST(LumofermiMemo, HoldsAtMost1024Results) {
  auto& m = memo();
  m.cache_clear();
  // Levels in the non-degenerate range: a short series each.
  for (int i = 0; i < 1100; ++i) lf::FermiIntegral_half(-1.0 - 1e-3 * i);
  EXPECT_EQ(m.size(), 1024u);
  m.cache_clear();
}

// What the library hands to the entries it reaches by name, recorded by stand-ins.
TEST(LumofermiMemo, CallsFollowTheTableAndCarryTheRoundedKey) {
  using Key = std::tuple<double, double, double, double, int>;
  // The vector is declared outside the block because the recording function holds a reference to
  // it and the keys are compared after the original entry is back.
  std::vector<Key> keys;
  {
    Rebound core_calls("_FermiIntegral_cached",
                       support::make_function<CoreSig>(
                           [&keys](double eta, double r, double ea, double er, int limit) {
                             keys.emplace_back(eta, r, ea, er, limit);
                             return 1.0;
                           }));
    // The recorder returns 1.0 for any input, so getting 1.0 back shows that the half order passes
    // the result on without scaling it.
    EXPECT_EQ(lf::FermiIntegral_half(0.12345678901234), 1.0);
    // Holes use the negated level: -2.00000000004 becomes 2.00000000004 and rounds to 2.0. The
    // three tolerances given here must arrive in the key unchanged.
    lf::hole_density(1.0, lf::Array{-2.00000000004}, 1e-9, 1e-7, 30);
    lf::FermiIntegral_3half(-3.0);
  }
  const std::vector<Key> expected = {{0.123456789, 0.5, 1e-10, 1e-8, 50},
                                     {2.0, 0.5, 1e-9, 1e-7, 30},
                                     {-3.0, 1.5, 1e-10, 1e-8, 50}};
  EXPECT_EQ(keys, expected);

  int fast_calls = 0;
  {
    // The replacement counts its calls and returns the order it was given, so the results 0.5 and
    // 1.5 show which order each front function passes.
    Rebound fast("FermiIntegral_fast", support::make_function<FastSig>(
                                           [&fast_calls](double, double r, double, double, int,
                                                         bool) { return ++fast_calls, r; }));
    EXPECT_EQ(lf::FermiIntegral_half(0.0), 0.5);
    EXPECT_EQ(lf::FermiIntegral_3half(0.0), 1.5);
  }
  EXPECT_EQ(fast_calls, 2);

  {
    Rebound half("FermiIntegral_half", support::make_function<HalfSig>(
                                           [](double eta, double, double, int) { return eta; }));
    // Binding 10 here shows that the densities read the factor from the table: 2 * 10 * 3 = 60 for
    // electrons, and -60 for holes because the level arrives negated.
    Rebound k("kF12", std::make_shared<support::Value<double>>(10.0));
    EXPECT_EQ(lf::electron_density(2.0, 3.0), 60.0);
    EXPECT_EQ(lf::hole_density(2.0, lf::Array{3.0}), (lf::Array{-60.0}));
  }
}

// Rebinding the memo entry to the function it wraps switches the memo off for every later call;
// the values stay the same.
TEST(LumofermiMemo, RebindingToTheWrappedFunctionBypassesTheMemo) {
  // This reference is taken before the entry is rebound, since memo() would throw inside the block
  // below. The guard's saved pointer keeps the memo alive meanwhile.
  auto& m = memo();
  m.cache_clear();
  // For order 0.5 these levels reach each method: the series at -3, the quadrature at 0 and 5, and
  // the Sommerfeld expansion at 30, which lies above its boundary of 26.
  const std::vector<double> etas = {-3.0, 0.0, 5.0, 30.0};
  std::vector<double> cached;
  for (double eta : etas) cached.push_back(lf::FermiIntegral_half(eta));
  // Emptying the memo here lets the size of 0 inside the block prove that nothing was stored
  // there.
  m.cache_clear();
  {
    Rebound plain("_FermiIntegral_cached", m.wrapped);
    for (std::size_t i = 0; i < etas.size(); ++i) {
      // Exact equality is intended, because the same function computes the value with or without
      // the memo in front of it.
      EXPECT_EQ(lf::FermiIntegral_half(etas[i]), cached[i]);
      EXPECT_EQ(lf::electron_density(1.0, etas[i]), lf::kF12 * cached[i]);
    }
    EXPECT_EQ(m.size(), 0u);
  }
  lf::FermiIntegral_half(0.0);
  // One new entry shows that leaving the block has put the memo back in the table.
  EXPECT_EQ(m.size(), 1u);
  m.cache_clear();
}

}  // namespace
