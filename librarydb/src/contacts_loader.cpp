/*
 * Loads the contacts component on demand. load() finds the installed application by its
 * identifier, loads its library, calls the createInterfaceObject factory and keeps the object in
 * object_. object() tries this only once, remembered in loadTried_, while load() can be called
 * again. unload(), which the destructor also calls, drops the object before the library.
 */
#include "contacts_loader.h"

#include "kel_common/log.h"
#include "registered_apps.h"

tcontactsLoader::tcontactsLoader(tregisteredApps &apps, std::string identifier)
    : apps_(apps), identifier_(std::move(identifier)) {}

tcontactsLoader::~tcontactsLoader() {
  unload();
}

int tcontactsLoader::load() {
  TKELLogAutoTicks ticks("loadCreateAppInterfaceObject");
  // A second object would replace the first one, which still holds our
  // reference: report the one there is.
  if (object_) return 1;

  if (!library_.loaded()) {
    const tappitem *item = apps_.findInstalled(identifier_);
    if (item == nullptr) return 0;
    library_ = kel::platform::SharedLibrary(item->dllpath);
    if (!library_.loaded()) {
      KEL_Log_Error("loadCreateAppInterfaceObject(),load %s failed!", item->dllpath.c_str());
      KEL_Log_Error("%s", library_.errorText().c_str());
      const std::string text = "load dll failed:" + item->dllpath;
      setLastError(KEL_ERROR_OTHER, text.c_str());
      return -1;
    }
    KEL_Log_Info("loadCreateAppInterfaceObject(),load %s success!", item->dllpath.c_str());
  }

  // When the factory is missing or returns no object, the library is unloaded again, so a later
  // load() starts over from the file.
  const auto create = library_.function<tcreateInterfaceObject_fun>("createInterfaceObject");
  if (create == nullptr) {
    KEL_Log_Error("loadCreateAppInterfaceObject(),get createInterfaceObject fun in %s failed!",
                  identifier_.c_str());
    library_.unload();
    return -1;
  }
  interface_classbase *object = create(u"app.interface.obj", 0);
  if (object == nullptr) {
    KEL_Log_Error("loadCreateAppInterfaceObject(),createInterfaceObject of %s gave no object",
                  identifier_.c_str());
    library_.unload();
    return -1;
  }
  object_.take(static_cast<tcontacts_interface *>(object));
  return 1;
}

tcontacts_interface *tcontactsLoader::object() {
  // After one attempt, a failure is not retried here; only an explicit load() tries again.
  if (object_ || loadTried_) return object_.get();
  loadTried_ = true;
  load();
  return object_.get();
}

void tcontactsLoader::unload() {
  object_.reset();
  library_.unload();
}
