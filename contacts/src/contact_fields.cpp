/*
 * Describes every stored field of a contact record once, in kFields, as a name plus a member
 * pointer of the kind its FieldKind names, and gives the accessors that read and write a record
 * through such a descriptor. The store's SQL, readRow and the data file's attributes all walk
 * contactFields() in this order. Integer, Time and Flag values pass through as int64_t. The text
 * and picture setters release the previous buffer and keep their own copy.
 */
#include "contact_fields.h"

#include <cstring>

namespace orlix_contacts {
namespace {

using R = tcontacts_record;

// Each helper fills the descriptor by position, so it sets exactly one member pointer and leaves
// the others null; moving a member inside ContactField would put the pointer in the wrong slot.
constexpr ContactField text(const char *name, char *R::*member) {
  return {name, FieldKind::Text, member};
}
constexpr ContactField integer(const char *name, int64_t R::*member) {
  return {name, FieldKind::Integer, nullptr, member};
}
constexpr ContactField time(const char *name, uint64_t R::*member) {
  return {name, FieldKind::Time, nullptr, nullptr, member};
}
constexpr ContactField flag(const char *name, int8_t R::*member) {
  return {name, FieldKind::Flag, nullptr, nullptr, nullptr, member};
}

// Appending an entry adds a column to tables made from now on, a bound value to every insert and
// update, and an attribute to data files.
constexpr ContactField kFields[] = {
    text("name", &R::name),
    text("idstring", &R::idstring),
    text("nickname", &R::nickname),
    text("title", &R::title),
    text("telnumbers", &R::telnumbers),
    text("emails", &R::emails),
    text("im1", &R::im1),
    text("im2", &R::im2),
    text("im3", &R::im3),
    text("company", &R::company),
    text("department", &R::department),
    text("address", &R::address),
    text("description", &R::description),
    integer("position", &R::position),
    integer("folderid", &R::folderid),
    time("birthday", &R::birthday),
    time("endtime", &R::endtime),
    time("inserttime", &R::insertTime),
    flag("ismale", &R::isMale),
    flag("notifysolarbirthday", &R::needNotifySolarBirthday),
    flag("notifylunarbirthday", &R::needNotifyLunarBirthday),
    flag("lunarbirthdayshowfirst", &R::lunarBirthdayShowFirst),
    flag("notifysolarendtime", &R::needNotifySolarEndTime),
    flag("notifylunarendtime", &R::needNotifyLunarEndTime),
    flag("lunarendtimeshowfirst", &R::lunarEndTimeShowFirst),
};

} // namespace

std::span<const ContactField> contactFields() {
  return kFields;
}

// A Time value above INT64_MAX comes back negative, and setIntegerValue turns it back into the
// same 64 bits. Text fields give 0.
int64_t integerValue(const tcontacts_record &record, const ContactField &field) {
  switch (field.kind) {
  case FieldKind::Integer:
    return record.*field.integer;
  case FieldKind::Time:
    // Packed times are stored as the same 64 bits, as every time column is.
    return static_cast<int64_t>(record.*field.time);
  case FieldKind::Flag:
    return record.*field.flag;
  case FieldKind::Text:
    break;
  }
  return 0;
}

// A Flag keeps only the low byte: 300 is stored as 44. A Text field is left unchanged.
void setIntegerValue(tcontacts_record &record, const ContactField &field, int64_t value) {
  switch (field.kind) {
  case FieldKind::Integer:
    record.*field.integer = value;
    break;
  case FieldKind::Time:
    record.*field.time = static_cast<uint64_t>(value);
    break;
  case FieldKind::Flag:
    record.*field.flag = static_cast<int8_t>(value);
    break;
  case FieldKind::Text:
    break;
  }
}

// The old text is freed with delete[], so the record must own it.
void setTextValue(tcontacts_record &record, const ContactField &field, const char *text) {
  char *&target = record.*field.text;
  delete[] target;
  target = tcontacts_record::duplicateText(text);
}

// The old picture is dropped before anything else, so if the allocation throws the record is left
// with no picture and size 0, never with a freed pointer.
void setPicture(tcontacts_record &record, const void *bytes, int32_t size) {
  delete[] record.pIcon;
  record.pIcon = nullptr;
  record.iconSize = 0;
  if (bytes == nullptr || size <= 0) return;
  record.pIcon = new unsigned char[size];
  std::memcpy(record.pIcon, bytes, size);
  record.iconSize = size;
}

} // namespace orlix_contacts
