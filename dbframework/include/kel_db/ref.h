// kel::db::Ref: one counted reference to a reference-counted object (the
// interface objects, the table objects and the connection), given up when the
// holder is reset or destroyed.
//
//   kel::db::Ref<tbookstable_interface> books(create_com_bookstable_obj());
//   auto db = kel::db::Ref<CppSQLite3DB>::adopt(new CppSQLite3DB);
//
// Constructing from a pointer (or take) adds a reference: the way to hold an
// object that leaves its factory with count 0, or one somebody else holds
// too. adopt takes over a reference the caller already owns (a new
// connection starts with count 1) without adding one. Copies count one more
// reference each; moves hand the reference on. Works with any type that has
// AddRef and Release, and needs nothing else from kel_db, so libraries that
// only share the object layout can use it too.
#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

namespace kel::db {

template <typename T> class Ref {
public:
  Ref() noexcept = default;
  Ref(std::nullptr_t) noexcept {}
  // Adds a reference to object (null: holds nothing).
  explicit Ref(T *object) { take(object); }
  // Takes over a reference that the caller owns; adds none.
  [[nodiscard]] static Ref adopt(T *object) noexcept {
    Ref ref;
    ref.object_ = object;
    return ref;
  }
  ~Ref() { reset(); }

  Ref(const Ref &other) { take(other.object_); }
  Ref &operator=(const Ref &other) {
    take(other.object_);
    return *this;
  }
  Ref(Ref &&other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  Ref &operator=(Ref &&other) noexcept {
    if (this != &other) {
      reset();
      object_ = std::exchange(other.object_, nullptr);
    }
    return *this;
  }
  // A holder of a derived type hands its reference to a holder of a base.
  // (No concepts here: Qt's moc reads headers that include this one.)
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U *, T *>>>
  Ref(Ref<U> &&other) noexcept : object_(other.detach()) {}
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U *, T *>>>
  Ref(const Ref<U> &other) {
    take(other.get());
  }

  // Holds object with a reference of its own and gives up the one held
  // before. The new reference is added first, so take(get()) is harmless.
  void take(T *object) {
    if (object) object->AddRef();
    reset();
    object_ = object;
  }
  // Gives up the reference held, if any.
  void reset() {
    if (T *object = std::exchange(object_, nullptr)) object->Release();
  }
  // Hands the reference held to the caller, who must give it up later (for
  // objects handed across the plain exports).
  [[nodiscard]] T *detach() noexcept { return std::exchange(object_, nullptr); }

  T *get() const noexcept { return object_; }
  T *operator->() const noexcept { return object_; }
  T &operator*() const noexcept { return *object_; }
  explicit operator bool() const noexcept { return object_ != nullptr; }

  friend bool operator==(const Ref &a, const Ref &b) noexcept { return a.object_ == b.object_; }
  friend bool operator==(const Ref &a, std::nullptr_t) noexcept { return a.object_ == nullptr; }

private:
  T *object_ = nullptr;
};

} // namespace kel::db
