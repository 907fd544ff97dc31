// In-place ascending sort of 64-bit values.
#include "kel_common/files_resources.h"

#include <utility>

namespace {

// Partitions of at most this many values are left to the final insertion
// sort, which is faster on short runs.
constexpr int64_t kSmallPartition = 5;

int64_t medianOfThree(int64_t a, int64_t b, int64_t c) {
  if (a < b) return b < c ? b : (a < c ? c : a);
  return a < c ? a : (b < c ? c : b);
}

void quickSort(int64_t *values, int64_t low, int64_t high) {
  // Recurse into the smaller side and loop over the larger, so that the
  // stack stays logarithmic whatever the input.
  while (high - low + 1 > kSmallPartition) {
    const int64_t pivot = medianOfThree(values[low], values[low + (high - low) / 2], values[high]);
    int64_t left = low;
    int64_t right = high;
    while (left <= right) {
      while (values[left] < pivot)
        ++left;
      while (values[right] > pivot)
        --right;
      if (left <= right) std::swap(values[left++], values[right--]);
    }
    if (right - low < high - left) {
      quickSort(values, low, right);
      low = left;
    } else {
      quickSort(values, left, high);
      high = right;
    }
  }
}

void insertionSort(int64_t *values, int64_t count) {
  for (int64_t i = 1; i < count; ++i) {
    const int64_t value = values[i];
    int64_t j = i;
    for (; j > 0 && values[j - 1] > value; --j)
      values[j] = values[j - 1];
    values[j] = value;
  }
}

} // namespace

int64_t QuickSort_Create64(int64_t *values, int64_t count) {
  if (count <= 0 || !values) return -1;
  quickSort(values, 0, count - 1);
  insertionSort(values, count);
  return count;
}
