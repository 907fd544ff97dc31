// How one element of the data file carries a record: its attributes in the
// file's order, each with the record field it holds and when the writer
// leaves it out. The export writes and the import reads an element from the
// same description, so that a name, its place and its elision rule are
// stated once.
#pragma once

#include "kel_common/strings_types.h"

#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace data_file {

using Bytes = std::vector<unsigned char>;

// The record field of an attribute; the field's type gives the value's form:
// int and int64_t decimal, uint64_t a packed time ("0x" and hexadecimal),
// GUID its text, std::string the text as it is, Bytes a companion file whose
// name the attribute holds.
template <class Record>
using Field = std::variant<int Record::*, int64_t Record::*, uint64_t Record::*, GUID Record::*,
                           std::string Record::*, Bytes Record::*>;

// When the writer leaves an attribute out. Texts are always left out when
// empty, times when 0 and companion files when none was written.
enum class twritten {
  always,       // integers and GUIDs: whatever the value
  unlessOmitted // integers: unless the value is `omitted`; GUIDs: unless all zero
};

template <class Record> struct tattribute {
  const char *name;
  Field<Record> field;
  twritten written = twritten::unlessOmitted;
  // Integers: the value the writer leaves out, and so the value the reader
  // gives the field before reading (an attribute left out comes back).
  int64_t omitted = 0;
  const char *alias = nullptr;     // another name the reader takes for it
  const char *readLog = nullptr;   // logged once read: the text (%s), a file's size (%d)
  const char *badLog = nullptr;    // GUIDs: logged when the value is no GUID text
  const char *companion = nullptr; // Bytes: the companion sub-folder of the file
};

template <class R> struct telement {
  using Record = R;
  const char *name;
  std::span<const tattribute<Record>> attributes;
  const char *unknownLog = "unknow attribute:%s"; // the warning for an attribute not described
};

} // namespace data_file
