// orlix_contacts: the contacts component. It keeps members' contact details
// (telephone numbers, birthday with its calendar, picture, sex and the
// reminder flags) keyed by the member's person GUID, and is loaded at run time
// by whoever finds it registered, never linked:
//  - orlix_db loads it as the application "contacts" and asks its factory for
//    "app.interface.obj": the contacts object of orlix_db/contacts.h
//    (tcontacts_interface), which the member operations and the desk use;
//  - the backup engine loads it as the backup component "contacts" and asks
//    for "brcomponet": a TIBackUpRestoreComponet (orlix_db/app_objects.h)
//    that writes the contacts into "contacts.xml" of a backup package and
//    merges them back.
//
// Storage: the table "contacts" inside the library's database file, on the
// library's shared connection. The contacts therefore share the library
// file's pass phrase, file modes, moves and transactions: a member change
// that rolls back takes its contact change with it. The table is made on the
// component's first use of a library file, with a contact (name, telephone)
// for every member already there, so that a library that ran without the
// component has a contact for each member from then on.
//
// Reading contacts: getContact(person GUID, flag) of the contacts object
// gives a copy of the whole record (flag 0) or the record without its
// picture (flag 1, for texts), given back with releaseContact. The fields a
// reader needs: telnumbers (UTF-8), birthday (packed date-time of the
// Gregorian day), lunarBirthdayShowFirst (1: the birthday is kept as a lunar
// date, its Gregorian day being the one given), needNotifySolarBirthday,
// needNotifyLunarBirthday, needNotifySolarEndTime (the card-end reminder).
// forEachContact of the contacts object visits every contact in one pass.
#pragma once

#include "kel_db/interface_classbase.h"
#include "orlix_contacts/export.h"

#include <cstdint>

extern "C" {
// "app.interface.obj" gives a new contacts object, "brcomponet" a new backup
// component, each with count 0; anything else, null or empty gives null.
// reserved is not used.
ORLIX_CONTACTS_API interface_classbase *createInterfaceObject(const char16_t *identifier,
                                                              intptr_t reserved);
}
