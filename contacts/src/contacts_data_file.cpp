/*
 * Writes the contacts into an XML data file and merges such a file back. Export builds the whole
 * document in memory, one contact element per row in row order with its picture in base64. It
 * writes the file in one call and only then adds a summary entry. Import reads the whole file,
 * checks its nesting depth before parsing, counts the contact elements for progress, and merges
 * them inside one transaction: an element that breaks a rule is skipped with a notice, while a
 * store failure or a cancel rolls the whole import back. Errors are reported through the shared
 * last-error state.
 */
#include "contacts_data_file.h"

#include "contact_fields.h"
#include "contact_store.h"
#include "text_codec.h"

#include "kel_common/files_io.h"
#include "kel_common/log.h"
#include "kel_common/xml_depth.h"
#include "kel_db/connection.h"
#include "kel_db/transaction.h"

#include <rapidxml/rapidxml.hpp>
#include <rapidxml/rapidxml_print.hpp>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace orlix_contacts {
namespace {

using xml_document = rapidxml::xml_document<char>;
using xml_node = rapidxml::xml_node<char>;

constexpr const char *kRootElement = "contacts";
constexpr const char *kContactElement = "contact";
constexpr const char *kSummaryName = "联系人";
// A member photo is a 96 x 96 JPEG of a few kilobytes; anything far larger
// did not come from the desk.
constexpr std::size_t kMaxPictureBytes = 1024 * 1024;
constexpr std::size_t kMaxTextBytes = 64 * 1024;
constexpr int kMaxDepth = 4;
// Progress is reported at the 200th, 400th and later contacts, so a stop request is noticed only
// at those points.
constexpr int kProgressEvery = 200;

// Reports progress; true when the user asked to stop.
template <class Callbacks>
bool progressCancelled(const Callbacks *callbacks, int position, int maximum) {
  // A callback result of 1 means stop. Any other value continues.
  if (callbacks == nullptr || callbacks->progress == nullptr) return false;
  return callbacks->progress(callbacks->context, u"联系人", nullptr, 0, position, maximum) == 1;
}

void notice(const KEL_ImportCallbacks *callbacks, const std::string &text) {
  KEL_Log_Warning("%s", text.c_str());
  if (callbacks == nullptr || callbacks->notice == nullptr) return;
  std::u16string wide;
  for (unsigned char c : text)
    wide += char16_t(c < 128 ? c : u'?'); // the texts given here are ASCII
  callbacks->notice(callbacks->context, 0, wide.c_str());
}

// The value is copied into the document's pool because rapidxml keeps only pointers and value dies
// on return. The name is not copied, so it must be a literal or a field name.
void addAttribute(xml_document &document, xml_node *node, const char *name,
                  const std::string &value) {
  node->append_attribute(
      document.allocate_attribute(name, document.allocate_string(value.c_str(), value.size() + 1)));
}

// A null text is left out but an empty one is written. Integer fields equal to 0 are left out; on
// import an absent attribute leaves the field as a fresh record has it.
xml_node *contactElement(xml_document &document, const tcontacts_record &record) {
  xml_node *node = document.allocate_node(rapidxml::node_element, kContactElement);
  addAttribute(document, node, "guid", guidText(record.contactorGUID));
  for (const ContactField &field : contactFields()) {
    if (field.kind == FieldKind::Text) {
      if (const char *text = record.*field.text) addAttribute(document, node, field.name, text);
    } else if (const int64_t value = integerValue(record, field); value != 0) {
      addAttribute(document, node, field.name, std::to_string(value));
    }
  }
  if (record.pIcon != nullptr && record.iconSize > 0)
    addAttribute(document, node, "picture", toBase64(record.pIcon, std::size_t(record.iconSize)));
  return node;
}

// A count below 0 or at 1023 and above leaves the summary untouched, which keeps the 1023-entry
// limit. A longer name would be cut to fit the buffer.
void addSummary(tdatasummary *summary, int count) {
  if (summary == nullptr || summary->count < 0 || summary->count >= 1023) return;
  tdatainfo &entry = summary->items[summary->count++];
  std::snprintf(entry.dataname, sizeof entry.dataname, "%s", kSummaryName);
  entry.recordcount = count;
}

// The whole text must be a decimal number: "42" is read, while "42a", "" and values beyond long
// long fail.
bool readInteger(const char *text, int64_t *value) {
  char *end = nullptr;
  errno = 0;
  const long long read = std::strtoll(text, &end, 10);
  if (end == text || *end != '\0' || errno == ERANGE) return false;
  *value = read;
  return true;
}

// The record an element describes; false (with why) when it breaks a rule.
bool readContact(const xml_node *node, tcontacts_record &record, std::string &why) {
  const auto *guid = node->first_attribute("guid", 0, false);
  if (guid == nullptr || !readGuidText(guid->value(), record.contactorGUID)) {
    why = "no valid guid";
    return false;
  }
  static const unsigned char none[16] = {};
  if (std::memcmp(record.contactorGUID, none, sizeof(none)) == 0) {
    why = "null guid";
    return false;
  }
  for (const ContactField &field : contactFields()) {
    const auto *attribute = node->first_attribute(field.name, 0, false);
    if (attribute == nullptr) continue;
    if (field.kind == FieldKind::Text) {
      if (attribute->value_size() > kMaxTextBytes) {
        why = std::string("text too long: ") + field.name;
        return false;
      }
      setTextValue(record, field, attribute->value());
      continue;
    }
    int64_t value = 0;
    if (!readInteger(attribute->value(), &value)) {
      why = std::string("not a number: ") + field.name;
      return false;
    }
    setIntegerValue(record, field, value);
  }
  if (const auto *picture = node->first_attribute("picture", 0, false)) {
    const auto bytes =
        fromBase64(std::string_view(picture->value(), picture->value_size()), kMaxPictureBytes);
    if (!bytes) {
      why = "picture not base64 or too large";
      return false;
    }
    setPicture(record, bytes->data(), int32_t(bytes->size()));
  }
  return true;
}

// Stores the contact elements in document order; 1, or -1 (error state set).
int mergeElements(ContactStore &store, const xml_node *root, int total,
                  const KEL_ImportCallbacks *callbacks) {
  int position = 0;
  for (const xml_node *node = root->first_node(kContactElement, 0, false); node != nullptr;
       node = node->next_sibling(kContactElement, 0, false)) {
    ++position;
    if (position % kProgressEvery == 0 && progressCancelled(callbacks, position, total)) {
      setLastError(KEL_ERROR_CANCELLED, "user cancel the process.");
      return -1;
    }
    tcontacts_record record;
    std::string why;
    if (!readContact(node, record, why)) {
      notice(callbacks, "contacts: element " + std::to_string(position) + " skipped, " + why);
      continue;
    }
    int64_t written = store.update(record.contactorGUID, record, 0);
    if (written == 0) written = store.insert(record);
    if (written <= 0) {
      setLastError(KEL_ERROR_UPDATE_FAILED, "contacts: a contact could not be stored");
      return -1;
    }
  }
  return 1;
}

} // namespace

// When count fails, forEach is not run and the read error is reported. total is narrowed to int
// only for progress.
int exportContacts(ContactStore &store, const char *path, const KEL_ExportCallbacks *callbacks,
                   tdatasummary *summary) {
  xml_document document;
  xml_node *declaration =
      document.allocate_node(rapidxml::node_pi, "xml", "version='1.0' encoding='utf-8' ");
  document.append_node(declaration);
  xml_node *root = document.allocate_node(rapidxml::node_element, kRootElement);
  root->append_attribute(document.allocate_attribute("version", "1"));
  document.append_node(root);

  const int64_t total = store.count();
  struct Walk {
    xml_document *document;
    xml_node *root;
    const KEL_ExportCallbacks *callbacks;
    int total;
    int written = 0;
    bool cancelled = false;
  } walk{&document, root, callbacks, int(total)};
  const auto visit = [](void *context, const tcontacts_record *record) {
    auto *state = static_cast<Walk *>(context);
    state->root->append_node(contactElement(*state->document, *record));
    if (++state->written % kProgressEvery == 0 &&
        progressCancelled(state->callbacks, state->written, state->total)) {
      state->cancelled = true;
      return 1;
    }
    return 0;
  };
  const long visited = total < 0 ? -1 : store.forEach(visit, &walk, true);
  if (walk.cancelled) {
    setLastError(KEL_ERROR_CANCELLED, "user cancel the process.");
    return -1;
  }
  if (visited < 0) {
    setLastError(KEL_ERROR_DB_OPERATION, "contacts: reading the contacts failed");
    return -1;
  }
  std::string bytes;
  rapidxml::print(std::back_inserter(bytes), document, 0);
  // A short write counts as failure, and the summary is filled only after the whole file is
  // written.
  if (KEL_WriteFileA(path, bytes.data(), unsigned(bytes.size())) != int(bytes.size())) {
    const std::string text = std::string("write file fail:") + path;
    setLastError(KEL_ERROR_CREATE_PATH, text.c_str());
    return -1;
  }
  addSummary(summary, walk.written);
  KEL_Log_Info("contacts: %d contacts written to %s", walk.written, path);
  return 1;
}

int importContacts(CppSQLite3DB &db, ContactStore &store, const char *path,
                   const KEL_ImportCallbacks *callbacks) {
  char *raw = nullptr;
  const int size = KEL_ReadFileA(path, &raw, true);
  // The buffer is released with free, and it outlives the parsed document, because rapidxml parses
  // in place and keeps pointers into it.
  std::unique_ptr<char, decltype(&std::free)> buffer(raw, &std::free);
  if (size <= 0 || !buffer) {
    const std::string text = std::string("contacts: can not read ") + (path ? path : "");
    setLastError(KEL_ERROR_INVALID_INPUT, text.c_str());
    return -1;
  }
  if (!kel::xmlDepthWithin(buffer.get(), std::size_t(size), kMaxDepth)) {
    setLastError(KEL_ERROR_INVALID_INPUT, "contacts: the data file is nested too deep");
    return -1;
  }
  xml_document document;
  try {
    document.parse<0>(buffer.get());
  } catch (const rapidxml::parse_error &error) {
    KEL_Log_Error("ParseXML Error :%s,%s", error.what(), path);
    setLastError(KEL_ERROR_INVALID_INPUT, "contacts: the data file is no XML");
    return -1;
  }
  const xml_node *root = document.first_node(kRootElement, 0, false);
  if (root == nullptr) {
    setLastError(KEL_ERROR_INVALID_INPUT, "contacts: the data file has no contacts element");
    return -1;
  }
  // This count is the maximum that mergeElements reports progress against.
  int total = 0;
  for (const xml_node *node = root->first_node(kContactElement, 0, false); node != nullptr;
       node = node->next_sibling(kContactElement, 0, false))
    ++total;

  // Cleared here so that a KEL_ERROR_DB_OPERATION seen after a successful merge can only come from
  // ending the transaction.
  clearLastError();
  int result = -1;
  {
    ttransactionScope scope(&db);
    if (!db.transactionFailed()) result = mergeElements(store, root, total, callbacks);
    // A cancel or a store failure marks the scope failed, so the transaction rolls back when the
    // scope closes and every contact already merged is undone.
    if (result < 1) scope.setFailed();
  }
  // The commit itself may be refused; the connection says so in the error
  // state.
  if (result == 1 && getLastErrorCode() == KEL_ERROR_DB_OPERATION) return -1;
  KEL_Log_Info("contacts: import of %s %s", path, result == 1 ? "committed" : "rolled back");
  return result;
}

} // namespace orlix_contacts
