// Paths and files of the data file's companion folder ("<data file>.datas"
// with the sub-folders "attachs" and "bookicons").
//
// Names taken from a data file are untrusted: a file is read only when its
// name is one plain file name naming a regular file directly inside its
// sub-folder, opened without following links and no larger than a limit.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

inline constexpr char kAttachsFolder[] = "attachs";
inline constexpr char kBookIconsFolder[] = "bookicons";
// Largest attachment or picture file the import reads.
inline constexpr std::size_t kCompanionFileLimit = 64u << 20;

// The companion folder of the data file at path.
std::string companionFolderOf(const char *path);

// True when name is one plain file name: not empty, not "." or "..", no "/",
// "\" or NUL, at most 255 bytes.
bool isPlainFileName(std::string_view name);

// Reads companion/subFolder/name into data. False (data empty) when the name
// is not plain, the sub-folder or the file is a link or missing, the file is
// not a regular file or is larger than limit, or reading fails.
bool readCompanionFile(const std::string &companion, const char *subFolder, std::string_view name,
                       std::size_t limit, std::vector<unsigned char> &data);

// Creates or replaces folder/name with the bytes, never through a link. False
// when that fails.
bool writeCompanionFile(const std::string &folder, const std::string &name,
                        const std::vector<unsigned char> &data);

// The file name of an attachment in "attachs": "<owner GUID text>-<name>"
// when that is a plain file name not used yet in this export; otherwise the
// same with every unsafe character replaced, shortened and numbered until it
// is plain and unused. The name returned is added to used.
std::string attachmentFileName(const std::string &ownerGUIDText, const std::string &attachName,
                               std::unordered_set<std::string> &used);
