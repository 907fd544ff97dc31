// Reading attribute values of the data file into record fields. A value that
// does not fit its field leaves the field as it was and adds to problem, so
// that the record fails its check instead of holding a wrapped number.
#pragma once

#include "data_file_values.h"
#include "data_import_context.h"
#include "kel_common/log.h"

#include <cstring>
#include <string>

class tvaluereader {
public:
  void int32(const xml_attribute *attribute, int &field) {
    int32_t value = 0;
    if (readInt32(valueOf(attribute), value))
      field = value;
    else
      fail(attribute, "is out of range");
  }
  void int64(const xml_attribute *attribute, int64_t &field) {
    int64_t value = 0;
    if (readDecimal(valueOf(attribute), INT64_MIN, INT64_MAX, value))
      field = value;
    else
      fail(attribute, "is out of range");
  }
  void time(const xml_attribute *attribute, uint64_t &field) {
    uint64_t value = 0;
    if (readTime(valueOf(attribute), value))
      field = value;
    else
      fail(attribute, "is out of range");
  }
  // errorLog: the line logged for a bad GUID text ("invalid bookguid", ...).
  void guid(const xml_attribute *attribute, GUID &field, const char *errorLog) {
    if (!readGUID(valueOf(attribute), field)) {
      KEL_Log_Error("%s", errorLog);
      fail(attribute, "is not a GUID text");
    }
  }
  void text(const xml_attribute *attribute, std::string &field) {
    const std::string_view value = valueOf(attribute);
    if (std::memchr(value.data(), '\0', value.size()) != nullptr)
      fail(attribute, "holds a NUL character");
    else
      field.assign(value);
  }
  void fail(const xml_attribute *attribute, const char *why) {
    if (!problem.empty()) problem += "; ";
    problem += nameOf(attribute) + " " + why;
  }
  void fail(const std::string &why) {
    if (!problem.empty()) problem += "; ";
    problem += why;
  }

  std::string problem; // empty while every value fitted
};
