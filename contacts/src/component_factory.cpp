// The component's one factory, which orlix_db and the backup engine find by
// name after loading the library.
#include "orlix_contacts/contacts_component.h"

#include "contacts_backup.h"
#include "contacts_object.h"

#include "kel_common/log.h"

#include <exception>
#include <string_view>

extern "C" ORLIX_CONTACTS_API interface_classbase *createInterfaceObject(const char16_t *identifier,
                                                                         intptr_t) {
  if (identifier == nullptr) return nullptr;
  const std::u16string_view name(identifier);
  try {
    if (name == u"app.interface.obj") return orlix_contacts::newContactsObject();
    if (name == u"brcomponet") return orlix_contacts::newContactsBackup();
  } catch (const std::exception &error) {
    KEL_Log_Error("createInterfaceObject failed: %s", error.what());
  }
  return nullptr;
}
