// The settings store: this system's stand-in for the current user's part of
// the Windows registry.
//
// A store is a tree of keys. Each key has a name, sub-keys and named values;
// a value is either a string (REG_SZ, UTF-16 in the interface, kept as UTF-8)
// or an unsigned 32-bit integer (REG_DWORD). Key paths and value names compare
// without regard to ASCII case ("SOFTWARE\talvane\orlix" and
// "Software\talvane\orlix" are one key) but keep the spelling they were
// created with. Both "\" and "/" separate the names of a key path; empty
// names (a leading, doubled or trailing separator) are ignored, so the empty
// path is the root key. Names and paths are UTF-8.
//
// Storage: the folder $XDG_CONFIG_HOME/talvane/registry (default
// ~/.config/talvane/registry), created with mode 0700, holds
//   current_user.reg   the whole store, mode 0600, one record per line:
//                        "kel-settings 1"              first line (format mark)
//                        "key\t<path>"                 starts a key; path joined by "/"
//                        "sz\t<name>\t<text>"          a string value of that key
//                        "dword\t<name>\t<decimal>"    an integer value of that key
//                        "end"                         last line (truncation mark)
//                      Fields escape "\" "\t" "\n" "\r" as "\\" "\t" "\n" "\r".
//                      Every key appears, parents before children.
//   current_user.lock  empty; writers hold an exclusive flock on it.
//   current_user.reg.bak
//                      a copy of the last good content, written after every
//                      change (a separate file, so that damage done to the
//                      data file in place never reaches it).
//   current_user.reg.damaged-<yyyymmdd-hhmmss>[-<n>]
//                      a damaged data file as it was found; never overwritten.
//   current_user.notice
//                      repairs not yet told to the user (takeRepairs).
// Readers take no lock: every change writes a complete new file (temporary
// file, fsync, rename), so a reader sees either the old or the new store.
// A writer holds the lock across its read and its write, so processes (and
// threads with separate objects) that change different values at once lose
// nothing.
// Damage is mended once, by whichever reader or writer meets it first, under
// the lock: the damaged file is kept aside under a time-stamped name; a file
// whose frame is broken (another format, cut short, junk) is replaced by the
// backup copy when that reads, else by what could be read of it; a record
// that cannot be read is left out and the rest is kept. Each repair is
// logged and noted for takeRepairs, so that a program tells the user once.
// A data file that cannot be read at all (no permission, I/O error) is read
// as an empty store and refuses every write; readProblem tells why.
//
// Objects of these classes are cheap values holding paths; they keep no file
// open and no cached content, so every read sees the latest change of any
// process. They never change after construction; any thread may use them.
#pragma once

#include "kel_common/export.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kel::platform {

// The registry's type numbers, so that callers can compare with REG_SZ (1)
// and REG_DWORD (4).
enum class SettingsValueType : std::uint32_t { String = 1, Dword = 4 };

class SettingsKey;

// A repair the store made to its data file.
struct SettingsRepair {
  enum class Kind : std::uint32_t {
    RestoredFromBackup = 1, // the file was damaged; the backup copy took its place
    RecordsSkipped = 2,     // records that could not be read were left out
    Salvaged = 3,           // damaged without a usable backup: what could be read was kept
  };
  Kind kind = Kind::Salvaged;
  std::string keptCopy;   // where the damaged file was kept (empty when it could not be)
  int line = 0;           // where the first damage was found
  std::string reason;     // what was wrong there
  int skippedRecords = 0; // records left out
};

// The store of the current user (HKEY_CURRENT_USER); any machine-wide key is
// read from the same store.
class KEL_COMMON_API SettingsStore {
public:
  // The store under $XDG_CONFIG_HOME/talvane/registry, taken from the
  // environment at construction.
  SettingsStore();
  // A store in the given folder (tests, tools).
  explicit SettingsStore(std::string folder);

  // Folder holding the store's files.
  const std::string &folder() const { return folder_; }
  // Full path of the store's data file.
  std::string dataFile() const;

  // Full path of the backup copy of the last good content.
  std::string backupFile() const;

  // The repairs made since they were last taken (by any process), oldest
  // first; taking them clears them.
  std::vector<SettingsRepair> takeRepairs() const;
  // 0 when the data file can be read (or does not exist yet); otherwise the
  // errno of the failed read.
  int readProblem() const;

  // The key at path, or nothing when it does not exist.
  std::optional<SettingsKey> openKey(std::string_view path) const;
  // The key at path, made (with every missing parent) when it does not exist;
  // nothing when the store cannot be written.
  std::optional<SettingsKey> createKey(std::string_view path) const;
  bool keyExists(std::string_view path) const;
  // Deletes the key with all its sub-keys and values. False when it does not
  // exist, for the root, or when the store cannot be written.
  bool deleteKey(std::string_view path) const;

private:
  std::string folder_;
};

// One key of a store. Reads return nothing when the key or the value is
// missing or the value has another type; writes return false when the key
// has been deleted meanwhile or the store cannot be written.
class KEL_COMMON_API SettingsKey {
public:
  // Opens an existing key, or creates one, in the current user's store.
  static std::optional<SettingsKey> open(std::string_view path);
  static std::optional<SettingsKey> create(std::string_view path);

  // The path as given when the key was opened, names joined by "\".
  const std::string &path() const { return path_; }
  const SettingsStore &store() const { return store_; }
  bool exists() const;

  std::optional<SettingsValueType> valueType(std::string_view name) const;
  bool hasValue(std::string_view name) const { return valueType(name).has_value(); }

  std::optional<std::u16string> readString(std::string_view name) const;
  std::optional<std::string> readStringUtf8(std::string_view name) const;
  std::optional<std::uint32_t> readDword(std::string_view name) const;

  // A value of another type under the same name is replaced. Text that is not
  // valid UTF-16 (a lone surrogate) or UTF-8 is refused.
  bool writeString(std::string_view name, std::u16string_view value) const;
  bool writeString(std::string_view name, std::string_view utf8Value) const;
  bool writeString(std::string_view name, const char *utf8Value) const {
    return writeString(name, std::string_view(utf8Value));
  }
  bool writeDword(std::string_view name, std::uint32_t value) const;

  // False when the value does not exist.
  bool deleteValue(std::string_view name) const;

  // Names of the direct sub-keys, sorted without regard to case.
  std::vector<std::string> subKeyNames() const;
  // Names of the values, in the order they were first written.
  std::vector<std::string> valueNames() const;

  // Sub-key below this key (relative path).
  std::optional<SettingsKey> openSubKey(std::string_view relativePath) const;
  std::optional<SettingsKey> createSubKey(std::string_view relativePath) const;
  // Deletes a sub-key with everything below it.
  bool deleteSubKey(std::string_view relativePath) const;

private:
  friend class SettingsStore;
  SettingsKey(SettingsStore store, std::vector<std::string> names);

  SettingsStore store_;
  std::vector<std::string> names_;
  std::string path_;
};

} // namespace kel::platform
