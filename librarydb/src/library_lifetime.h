// The library's load and unload steps.
//
// Loading a shared object must not open files, run SQL or load other
// libraries, so the load steps run on the first call into the library that
// needs them: the string table is registered, the contacts component is
// loaded (once) and the shared connection is made, closed. The unload steps
// run when the library is unloaded or the process ends: the shared
// connection is closed, the contacts object released and its library
// unloaded, in that order.
#pragma once

class tcontactsLoader;

// Runs the load steps the first time it is called; every exported entry
// point that needs the library's state calls it first.
void ensureLibraryLoaded();

// The process-wide contacts component loader.
tcontactsLoader &contactsLoader();

// The shared connection without the load steps (they call these).
class CppSQLite3DB;
CppSQLite3DB *openSharedConnection();
CppSQLite3DB *currentSharedConnection();
// leaveLog puts the file back into the rollback journal first; the unload
// steps at exit pass false: the codec's random source is gone by then, and
// that change writes a page anew.
void closeSharedConnection(bool leaveLog);
