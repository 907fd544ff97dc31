// Tables of named cases: structs whose `name` says the case. gtest shows each
// case by that name, in the test's own name and in failure messages.
#pragma once

#include <gtest/gtest.h>

#include <concepts>
#include <ostream>
#include <string>

namespace orlix_test {

template <class Case>
concept NamedCase = requires(const Case &c) {
  { c.name } -> std::convertible_to<std::string>;
};

// The name generator of INSTANTIATE_TEST_SUITE_P.
struct CaseName {
  template <NamedCase Case> std::string operator()(const testing::TestParamInfo<Case> &info) const {
    return info.param.name;
  }
};

// Prints a case as its name; a test file makes it visible next to its cases
// with `using orlix_test::PrintTo;`.
template <NamedCase Case> void PrintTo(const Case &c, std::ostream *out) {
  *out << c.name;
}

} // namespace orlix_test
