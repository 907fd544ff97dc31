// Loading of the contacts component: the library registered as the
// application "contacts" is loaded by its dllpath, and its factory
// createInterfaceObject("app.interface.obj", 0) gives the interface object,
// which the loader keeps with one reference of its own.
//
// Loading is tried at most once through object(); load() may be called again
// and then reports what is already there. unload() releases the object before
// the library that holds its code goes away. Used from one thread at a time.
#pragma once

#include <string>

#include "kel_common/platform/shared_library.h"
#include "kel_db/ref.h"
#include "orlix_db/contacts.h"

class tregisteredApps;

class tcontactsLoader {
public:
  explicit tcontactsLoader(tregisteredApps &apps, std::string identifier = "contacts");
  ~tcontactsLoader();
  tcontactsLoader(const tcontactsLoader &) = delete;
  tcontactsLoader &operator=(const tcontactsLoader &) = delete;

  // 1 when the object exists (made now or before), 0 when the application is
  // not registered or its library file is missing, -1 when the library
  // cannot be loaded, lacks createInterfaceObject or gives no object.
  int load();
  // The object, loading it on the first call only; null when absent.
  tcontacts_interface *object();
  // The object as it stands, without trying to load it.
  tcontacts_interface *heldObject() const { return object_.get(); }
  bool loadTried() const { return loadTried_; }
  // Releases the object, then unloads the library.
  void unload();

private:
  tregisteredApps &apps_;
  std::string identifier_;
  kel::platform::SharedLibrary library_;
  // Declared after the library, so that it goes first.
  kel::db::Ref<tcontacts_interface> object_;
  bool loadTried_ = false;
};
