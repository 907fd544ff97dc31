// The contacts' data file in a backup package ("contacts.xml"): UTF-8 XML,
//
//   <contacts version="1">
//     <contact guid="<32 hex digits>" name="..." ... picture="<base64 JPEG>"/>
//   </contacts>
//
// one element per contact with one attribute per stored field (names as in
// contact_fields.h; a text field left out is null, a number left out is 0).
// Reading is bounded: the file size, the nesting depth, each picture and
// each text have limits, and an element that breaks them is reported and
// skipped rather than stored.
#pragma once

#include "kel_common/files_confirm.h"
#include "orlix_db/data_file.h"

class CppSQLite3DB;

namespace orlix_contacts {

class ContactStore;

// Writes every contact into the file at path (UTF-8; replaced) and one
// summary entry "联系人" with their count. 1, or -1 (error state set).
int exportContacts(ContactStore &store, const char *path, const KEL_ExportCallbacks *callbacks,
                   tdatasummary *summary);

// Merges the file at path into the store in one transaction on db: a contact
// whose person has one already replaces it, any other is added. 1 when
// everything was committed; -1 when the file cannot be read or parsed, the
// user cancelled (error 46) or a write failed (nothing is kept then).
int importContacts(CppSQLite3DB &db, ContactStore &store, const char *path,
                   const KEL_ImportCallbacks *callbacks);

} // namespace orlix_contacts
