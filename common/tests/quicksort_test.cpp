/*
 * Tests QuickSort_Create64, which sorts an int64_t array in place. It returns the element count,
 * or -1 for a null pointer or a count of zero or less. Inputs include one and two elements,
 * reversed, sorted and all-equal runs, the int64 extremes, 1000 descending values, and random
 * arrays of several sizes. Each is checked against std::sort.
 */
#include "kel_common/files_resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

TEST(QuickSortTest, SortsEveryShapeOfInputAscending) {
  // A fixed seed makes the random inputs the same on every run.
  std::mt19937_64 random(20261213);
  std::vector<std::vector<int64_t>> inputs = {
      {42},
      {2, 1},
      {5, 4, 3, 2, 1},
      {1, 2, 3, 4, 5, 6, 7},
      {3, 3, 3, 3, 3, 3, 3, 3, 3},
      {INT64_MAX, INT64_MIN, 0, -1, 1, INT64_MAX, INT64_MIN},
  };
  std::vector<int64_t> descending(1000);
  for (std::size_t i = 0; i < descending.size(); ++i)
    descending[i] = 1000 - static_cast<int64_t>(i);
  inputs.push_back(descending);
  for (const std::size_t size : {6u, 17u, 100u, 5000u}) {
    std::vector<int64_t> values(size);
    for (int64_t &v : values)
      v = static_cast<int64_t>(random() % 50) - 25; // many equal values
    inputs.push_back(values);
    for (int64_t &v : values)
      v = static_cast<int64_t>(random());
    inputs.push_back(values);
  }
  for (const std::vector<int64_t> &input : inputs) {
    SCOPED_TRACE(input.size());
    std::vector<int64_t> values = input;
    std::vector<int64_t> expected = input;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(QuickSort_Create64(values.data(), static_cast<int64_t>(values.size())),
              static_cast<int64_t>(values.size()));
    EXPECT_EQ(values, expected);
  }
}

TEST(QuickSortTest, EmptyOrInvalidInputGivesMinusOne) {
  int64_t value = 7;
  EXPECT_EQ(QuickSort_Create64(&value, 0), -1);
  EXPECT_EQ(QuickSort_Create64(&value, -3), -1);
  EXPECT_EQ(QuickSort_Create64(nullptr, 4), -1);
  // When the call is refused, the array is left untouched.
  EXPECT_EQ(value, 7);
}

} // namespace
