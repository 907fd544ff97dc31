// Reading an element of the data file into a record by the element's
// description. A value that does not fit its field leaves the field as it
// was and adds to problem, so that the record fails its check instead of
// holding a wrapped number.
#pragma once

#include "data_file_attributes.h"
#include "data_file_paths.h"
#include "data_file_values.h"
#include "data_import_context.h"
#include "kel_common/log.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

class tvaluereader {
public:
  // Reads the attributes of node into record. Number fields first take the
  // value the writer leaves out (times 0), so that an attribute left out
  // comes back; an attribute the element does not describe gives its
  // warning. Bit i of the result is set when attribute i (of at most 64) was
  // found.
  template <class Record>
  uint64_t element(const data_file::telement<Record> &element, const xml_node *node, Record &record,
                   const std::string &companion) {
    for (const data_file::tattribute<Record> &attribute : element.attributes)
      std::visit(
          [&](auto field) {
            if constexpr (std::is_integral_v<std::remove_reference_t<decltype(record.*field)>>)
              record.*field =
                  static_cast<std::remove_reference_t<decltype(record.*field)>>(attribute.omitted);
          },
          attribute.field);
    uint64_t found = 0;
    std::size_t next = 0;
    for (const xml_attribute *a = node->first_attribute(); a; a = a->next_attribute()) {
      const int at = indexOf(element, a, next);
      if (at < 0) {
        KEL_Log_Warning(element.unknownLog, nameOf(a).c_str());
        continue;
      }
      next = static_cast<std::size_t>(at) + 1;
      found |= uint64_t{1} << at;
      const data_file::tattribute<Record> &attribute = element.attributes[at];
      std::visit([&](auto field) { value(a, attribute, record.*field, companion); },
                 attribute.field);
    }
    return found;
  }

  void fail(const xml_attribute *attribute, const char *why) {
    fail(nameOf(attribute) + " " + why);
  }
  void fail(const std::string &why) {
    if (!problem.empty()) problem += "; ";
    problem += why;
  }

  std::string problem; // empty while every value fitted

private:
  // The described attribute of a's name, or -1. The search starts at from,
  // after the one found last, as a file lists them in the description's order.
  template <class Record>
  static int indexOf(const data_file::telement<Record> &element, const xml_attribute *a,
                     std::size_t from) {
    const std::size_t count = element.attributes.size();
    for (std::size_t step = 0; step < count; ++step) {
      const std::size_t i = (from + step) % count;
      const data_file::tattribute<Record> &attribute = element.attributes[i];
      if (nameIs(a, attribute.name) || (attribute.alias != nullptr && nameIs(a, attribute.alias)))
        return static_cast<int>(i);
    }
    return -1;
  }

  template <class Record, class Number>
  requires std::is_arithmetic_v<Number>
  void value(const xml_attribute *a, const data_file::tattribute<Record> &, Number &field,
             const std::string &) {
    Number number = 0;
    if (readNumber(valueOf(a), number))
      field = number;
    else
      fail(a, "is out of range");
  }
  template <class Record>
  void value(const xml_attribute *a, const data_file::tattribute<Record> &attribute, GUID &field,
             const std::string &) {
    if (readGUID(valueOf(a), field)) return;
    if (attribute.badLog != nullptr) KEL_Log_Error("%s", attribute.badLog);
    fail(a, "is not a GUID text");
  }
  template <class Record>
  void value(const xml_attribute *a, const data_file::tattribute<Record> &attribute,
             std::string &field, const std::string &) {
    const std::string_view text = valueOf(a);
    if (std::memchr(text.data(), '\0', text.size()) != nullptr)
      fail(a, "holds a NUL character");
    else
      field.assign(text);
    if (attribute.readLog != nullptr) KEL_Log_Info(attribute.readLog, field.c_str());
  }
  // The bytes of the companion file the value names.
  template <class Record>
  void value(const xml_attribute *a, const data_file::tattribute<Record> &attribute,
             data_file::Bytes &field, const std::string &companion) {
    if (!readCompanionFile(companion, attribute.companion, valueOf(a), kCompanionFileLimit, field))
      fail(std::string(attribute.name) + " names no readable plain file in the " +
           attribute.companion + " folder");
    if (attribute.readLog != nullptr)
      KEL_Log_Info(attribute.readLog, static_cast<int>(field.size()));
  }
};
