// The folder element of the XML data file: a folder's fields as attributes.
#include "kel_db/folder_table.h"

#include "kel_common/log.h"
#include "kel_common/strings_ansi.h"

#include <rapidxml/rapidxml.hpp>

#include <cstring>
#include <string>
#include <strings.h>

namespace {

using xml_document = rapidxml::xml_document<char>;
using xml_node = rapidxml::xml_node<char>;
using xml_attribute = rapidxml::xml_attribute<char>;

// A text without NUL characters. XML has no NUL character, but the parser
// turns "&#0;" into one; written out raw, it would cut the data file short
// for every reader.
std::string withoutNul(std::string text) {
  std::erase(text, '\0');
  return text;
}

// Adds name="value" with both texts copied into the document.
void addAttribute(xml_document *document, xml_node *element, const char *name,
                  const std::string &text) {
  const std::string value = withoutNul(text);
  char *copy = document->allocate_string(value.c_str(), value.size() + 1);
  element->append_attribute(document->allocate_attribute(name, copy, 0, value.size()));
}

bool nameIs(const xml_attribute *attribute, const char *name) {
  return attribute->name_size() == std::strlen(name) &&
         strncasecmp(attribute->name(), name, attribute->name_size()) == 0;
}

} // namespace

int tfoldertable::export_xml_node(const tfoldertable_record *record, xml_document *document,
                                  xml_node *element) {
  if (!record || !document || !element) {
    KEL_Log_AssertA(false, __FILE__, __LINE__);
    return 0;
  }
  // A folder without name is written with an empty name, so the element still reads back.
  KEL_Log_AssertA(!record->fname.empty(), __FILE__, __LINE__);
  addAttribute(document, element, "name", record->fname);
  if (record->appid != 0) addAttribute(document, element, "appid", std::to_string(record->appid));
  if (record->data != 0) addAttribute(document, element, "data", std::to_string(record->data));
  if (!record->fcaption.empty()) addAttribute(document, element, "caption", record->fcaption);
  if (!folder_guid_is_null(record->guid)) {
    TAnsiString text;
    addAttribute(document, element, "guid", text.FromGUID(record->guid));
  }
  return 1;
}

bool tfoldertable::import_xml_node(tfoldertable_record *record, xml_node *element) {
  if (!record || !element) return true;
  for (xml_attribute *attribute = element->first_attribute(); attribute;
       attribute = attribute->next_attribute()) {
    const std::string value = withoutNul(std::string(attribute->value(), attribute->value_size()));
    if (nameIs(attribute, "name")) {
      record->fname = value;
      KEL_Log_Info("loadInContactsFolder():folder:%s", value.c_str());
    } else if (nameIs(attribute, "caption")) {
      record->fcaption = value;
    } else if (nameIs(attribute, "guid") || nameIs(attribute, "contactorGUID")) {
      const TAnsiString text(value.c_str());
      if (!text.HexToGUID(record->guid)) KEL_Log_Error("invalid contactorGUID");
    } else if (nameIs(attribute, "data")) {
      record->data = TAnsiString::StrToInt64(value.c_str());
    } else if (nameIs(attribute, "appid")) {
      record->appid = TAnsiString::StrToInt64(value.c_str());
    } else {
      const std::string name(attribute->name(), attribute->name_size());
      KEL_Log_Warning("unknow tag:%s", name.c_str());
    }
  }
  return true;
}
