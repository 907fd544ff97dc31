// Base of every reference-counted object that crosses a library boundary.
//
// The virtual operations come in a fixed order (QueryInterface, AddRef,
// Release, destructor) because callers in other libraries and programs reach
// them through the table of virtual operations. An object leaves its factory
// with count 0; whoever keeps it takes a reference with AddRef and gives it up
// with Release, which deletes the object when the count reaches 0.
//
// The class is defined entirely in this header so that libraries that do not
// link kel_db (the backup engine) can derive from it too.
#pragma once

#include <cstdint>
#include <cstring>

#include "kel_common/log.h"
#include "kel_common/strings_types.h"
#include "kel_db/export.h"

// {00000000-0000-0000-C000-000000000046}
inline constexpr GUID IID_IUnknown_kel = {
    0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {CF4D91F3-8275-4A4B-9FD3-2D2484738730}
inline constexpr GUID IID_interface_classbase = {
    0xCF4D91F3, 0x8275, 0x4A4B, {0x9F, 0xD3, 0x2D, 0x24, 0x84, 0x73, 0x87, 0x30}};

class KEL_DB_API interface_classbase {
public:
  interface_classbase() = default;
  interface_classbase(const interface_classbase &) = delete;
  interface_classbase &operator=(const interface_classbase &) = delete;

  // Answers IUnknown and IID_interface_classbase with this object, anything
  // else with null. Always returns 0: callers test the out pointer.
  virtual long QueryInterface(const GUID &iid, void **out) {
    if (out == nullptr) return 0;
    const bool known = std::memcmp(&iid, &IID_IUnknown_kel, sizeof(GUID)) == 0 ||
                       std::memcmp(&iid, &IID_interface_classbase, sizeof(GUID)) == 0;
    *out = known ? this : nullptr;
    return 0;
  }
  // Returns the new count.
  virtual uint32_t AddRef() { return ++refCount_; }
  // Returns the new count; deletes the object when it reaches 0. Releasing an
  // object whose count is already 0 is a caller fault: it is logged and the
  // object is left alone.
  virtual uint32_t Release() {
    if (refCount_ == 0) {
      KEL_Log_AssertA(false, __FILE__, __LINE__);
      return 0;
    }
    const uint32_t left = --refCount_;
    if (left == 0) delete this;
    return left;
  }
  virtual ~interface_classbase() = default;

protected:
  uint32_t refCount_ = 0;
};
