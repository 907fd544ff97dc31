// Applications of the maker's family find each other through entries in the
// settings store: each registers, under
// "SOFTWARE\talvane\componets\appobjects\<identifier>", its numeric id
// (appid, a 32-bit value), display name (appname), version and the full path
// of its component library (dllpath).
//
// tregisteredApps reads those entries on demand and keeps what it read in a
// cache that only grows, so that an application is read from the store once
// per process; items stay at their address for the cache's lifetime. Used
// from one thread at a time; not locked.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct tappitem {
  std::string identifier; // as looked up (case-sensitive in the cache)
  std::string appname;
  std::string version;
  std::string dllpath; // UTF-8 path of the component library
  uint32_t appid = 0;
};

class tregisteredApps {
public:
  // Reads the entries below keyRoot (a settings key path ending in "\").
  explicit tregisteredApps(std::string keyRoot = "SOFTWARE\\talvane\\componets\\appobjects\\");

  // The item of that identifier, from the cache or else from the settings
  // store; null for an empty identifier or an application that is not
  // registered.
  const tappitem *find(const std::string &identifier);
  // As find, but an item whose dllpath does not name an existing file counts
  // as missing ("file is not exists:%s" is logged).
  const tappitem *findInstalled(const std::string &identifier);

private:
  const tappitem *readFromSettings(const std::string &identifier);

  std::string keyRoot_;
  std::vector<std::unique_ptr<tappitem>> items_;
};

// The process-wide item cache of the library.
tregisteredApps &registeredApps();
