// The contact record's stored fields, described once: the table's columns
// and the data file's attributes are both made from this list, in this order.
// The row id, the person GUID and the picture are stored apart from it.
#pragma once

#include "orlix_db/contacts.h"

#include <cstdint>
#include <span>

namespace orlix_contacts {

enum class FieldKind { Text, Integer, Time, Flag };

struct ContactField {
  const char *name; // column and attribute name
  FieldKind kind;
  char *tcontacts_record::*text = nullptr;
  int64_t tcontacts_record::*integer = nullptr;
  uint64_t tcontacts_record::*time = nullptr;
  int8_t tcontacts_record::*flag = nullptr;
};

std::span<const ContactField> contactFields();

// The field's value as a 64-bit integer (Integer, Time and Flag kinds).
int64_t integerValue(const tcontacts_record &record, const ContactField &field);
void setIntegerValue(tcontacts_record &record, const ContactField &field, int64_t value);
// Replaces a text field with a copy of text (null clears it).
void setTextValue(tcontacts_record &record, const ContactField &field, const char *text);
// Replaces the picture with a copy of size bytes (none for size 0).
void setPicture(tcontacts_record &record, const void *bytes, int32_t size);

} // namespace orlix_contacts
