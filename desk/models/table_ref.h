// TableRef: one reference to a reference-counted table object of orlix_db or
// kel_db, given up when the holder is reset or destroyed. The desk's lists
// and frames hold their table objects through it instead of pairing AddRef
// and Release by hand.
#pragma once

#include <utility>

namespace desk {

template <typename Table> class TableRef {
public:
  TableRef() = default;
  // Takes a reference to table (null: holds nothing).
  explicit TableRef(Table *table) { take(table); }
  ~TableRef() { reset(); }
  TableRef(const TableRef &) = delete;
  TableRef &operator=(const TableRef &) = delete;
  TableRef(TableRef &&other) noexcept : table_(std::exchange(other.table_, nullptr)) {}
  TableRef &operator=(TableRef &&other) noexcept {
    if (this != &other) {
      reset();
      table_ = std::exchange(other.table_, nullptr);
    }
    return *this;
  }

  void take(Table *table) {
    if (table) table->AddRef();
    reset();
    table_ = table;
  }
  void reset() {
    if (table_) table_->Release();
    table_ = nullptr;
  }
  Table *get() const { return table_; }
  Table *operator->() const { return table_; }
  explicit operator bool() const { return table_ != nullptr; }

private:
  Table *table_ = nullptr;
};

} // namespace desk
