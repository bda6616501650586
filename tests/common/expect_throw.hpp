#pragma once
// EXPECT_THROW_MSG(statement, type, message): `statement` throws a `type` (or a class derived
// from it) whose what() matches `message`, a text (compared exactly) or a GoogleTest matcher.
// Another exception escapes to the test, which GoogleTest reports as a failure.
//
//   EXPECT_THROW_MSG(support::brentq(f, 2.0, 3.0), support::ValueError,
//                    "f(a) and f(b) must have different signs");
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#define EXPECT_THROW_MSG(statement, type, message)                               \
  do {                                                                           \
    try {                                                                        \
      statement;                                                                 \
      ADD_FAILURE() << "no " #type " from " #statement;                          \
    } catch (const type& thrown_) {                                              \
      EXPECT_THAT(std::string(thrown_.what()), (message)) << "from " #statement; \
    }                                                                            \
  } while (false)
