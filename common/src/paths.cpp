// Splitting of file paths into drive, folder, name and extension.
#include "paths_parts.h"

#include "kel_common/files_paths.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace kel::paths {

// Returns part n of path, counting from 1. Part 1 runs up to the first separator. Part n > 1
// starts at the (n-1)th separator and keeps it. With S standing for a separator, "aSbSc" gives
// "a", "Sb" and "Sc" for n = 1, 2 and 3, and empty for n = 4.
std::string_view pathPart(std::string_view path, int n) {
  if (n < 1) return {};
  std::size_t start = 0;
  if (n > 1) {
    int separatorsSeen = 0;
    std::size_t position = 0;
    for (; position < path.size(); ++position)
      if (isSeparator(path[position]) && ++separatorsSeen == n - 1) break;
    // There are fewer than n - 1 separators, so no such part exists.
    if (position == path.size()) return {};
    start = position;
  }
  // Starts one past the separator that opens the part, so the scan does not stop on it at once.
  std::size_t end = start + (n > 1 ? 1 : 0);
  while (end < path.size() && !isSeparator(path[end]))
    ++end;
  std::string_view part = path.substr(start, end - start);
  // A lone separator, as between two separators in a row or at the end, counts as an empty part.
  if (n > 1 && part.size() == 1) return {};
  return part;
}

} // namespace kel::paths

namespace {

using kel::paths::driveLength;
using kel::paths::isSeparator;

// Works for both char and char16_t, where strlen takes only char.
template <typename Char> std::size_t textLength(const Char *text) {
  std::size_t length = 0;
  while (text[length] != 0)
    ++length;
  return length;
}

// Copies text into out, cut to fit a buffer of bufferSize (zero included).
template <typename Char>
void copyCut(Char *out, std::size_t bufferSize, std::basic_string_view<Char> text) {
  if (!out) return;
  // bufferSize must be at least 1, to leave room for the zero.
  const std::size_t length = std::min(text.size(), bufferSize - 1);
  std::copy_n(text.data(), length, out);
  out[length] = 0;
}

template <typename Char> struct PathPieces {
  std::basic_string_view<Char> drive, folder, name, extension;
};

// The pieces are views into path, so path must outlive them. The folder keeps its final separator
// and the extension keeps its dot. For example, "dSf.tar.gz" splits into folder "dS", name "f.tar"
// and extension ".gz".
template <typename Char> PathPieces<Char> splitPath(std::basic_string_view<Char> path) {
  PathPieces<Char> pieces;
  const std::size_t drive = driveLength(path);
  pieces.drive = path.substr(0, drive);
  const std::basic_string_view<Char> rest = path.substr(drive);
  std::size_t nameStart = 0;
  // Scans back from the end. nameStart ends just past the last separator, or stays 0 when there is
  // none.
  for (std::size_t i = rest.size(); i > 0; --i)
    if (isSeparator(rest[i - 1])) {
      nameStart = i;
      break;
    }
  pieces.folder = rest.substr(0, nameStart);
  const std::basic_string_view<Char> fileName = rest.substr(nameStart);
  const std::size_t lastDot = rest.rfind(Char('.'));
  // A dot found only in the folder lies before nameStart and is ignored. A name such as ".cfg"
  // yields an empty name and extension ".cfg".
  if (lastDot != std::basic_string_view<Char>::npos && lastDot >= nameStart) {
    pieces.name = fileName.substr(0, lastDot - nameStart);
    pieces.extension = fileName.substr(lastDot - nameStart);
  } else {
    pieces.name = fileName;
  }
  return pieces;
}

template <typename Char> void extractFileDir(const Char *path, Char *out) {
  if (!out) return;
  out[0] = 0;
  if (!path) return;
  const PathPieces<Char> pieces = splitPath(std::basic_string_view<Char>(path, textLength(path)));
  // Only the folder is cut to its buffer; the drive is copied whole. out must therefore hold both
  // pieces plus the zero.
  const std::size_t folderLength =
      std::min<std::size_t>(pieces.folder.size(), KEL_FOLDER_BUFFER - 1);
  std::copy_n(pieces.drive.data(), pieces.drive.size(), out);
  std::copy_n(pieces.folder.data(), folderLength, out + pieces.drive.size());
  out[pieces.drive.size() + folderLength] = 0;
}

template <typename Char> const Char *extractFileNamePtr(const Char *path) {
  if (!path) return nullptr;
  const Char *name = path;
  // Starts at the second character, and p[-1] stops the loop at once on an empty path. The name
  // starts after the last separator or ':' found, so a path without one returns path itself.
  for (const Char *p = path + 1; p[-1] != 0 && *p != 0; ++p)
    if (isSeparator(*p) || *p == ':') name = p + 1;
  return name;
}

// Position of the last "." at index 1 or later, or npos.
std::size_t lastDotFromSecond(std::string_view path) {
  const std::size_t dot = path.rfind('.');
  // A dot at index 0 is not an extension, so ".cfg" has none.
  return dot != std::string_view::npos && dot >= 1 ? dot : std::string_view::npos;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // Folds only the ASCII letters A to Z.
           const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

struct PathComponent {
  std::string_view text;
  std::size_t offset; // in the path the components were cut from
};

// Cuts at every separator; a final separator leaves an empty last component.
std::vector<PathComponent> splitComponents(std::string_view path) {
  std::vector<PathComponent> components;
  std::size_t start = 0;
  // Running to i == size closes the last component. "aSb" gives "a" and "b", "aS" gives "a" and
  // "", and "" gives a single empty component.
  for (std::size_t i = 0; i <= path.size(); ++i)
    if (i == path.size() || isSeparator(path[i])) {
      components.push_back({path.substr(start, i - start), start});
      start = i + 1;
    }
  return components;
}

// Drops the drive and then one leading separator.
std::string_view withoutRoot(std::string_view path) {
  path.remove_prefix(driveLength(path));
  if (!path.empty() && isSeparator(path.front())) path.remove_prefix(1);
  return path;
}

} // namespace

void ExtractFileNames(const char *path, char *drive, char *folder, char *name, char *ext) {
  // A null path is read as empty. copyCut skips any output that is null, and each piece is cut to
  // its own buffer.
  const PathPieces<char> pieces = splitPath(std::string_view(path ? path : ""));
  copyCut(drive, KEL_DRIVE_BUFFER, pieces.drive);
  copyCut(folder, KEL_FOLDER_BUFFER, pieces.folder);
  copyCut(name, KEL_NAME_BUFFER, pieces.name);
  copyCut(ext, KEL_EXT_BUFFER, pieces.extension);
}

void ExtractFileDir(const char *path, char *out) {
  extractFileDir(path, out);
}

void ExtractFileDirW(const char16_t *path, char16_t *out) {
  extractFileDir(path, out);
}

// The name without its folder or extension.
void ExtractFileFirstName(const char *path, char *out) {
  ExtractFileNames(path, nullptr, nullptr, out, nullptr);
}

const char *ExtractFileNamePtr(const char *path) {
  return extractFileNamePtr(path);
}

const char *ExtractFileNamePtrA(const char *path) {
  return extractFileNamePtr(path);
}

const char16_t *ExtractFileNamePtrW(const char16_t *path) {
  return extractFileNamePtr(path);
}

int ExtractFileExt(const char *path, char *out) {
  if (!path || path[0] == '\0') return 0;
  const std::string_view text(path);
  const std::size_t dot = lastDotFromSecond(text);
  if (dot == std::string_view::npos) return 0;
  // Copies the text after the last dot, without the dot. "a." returns 1 with an empty extension.
  copyCut(out, KEL_EXT_BUFFER, text.substr(dot + 1));
  return 1;
}

const char *ExtractFileExtPtr(const char *path) {
  if (!path || path[0] == '\0') return nullptr;
  const std::string_view text(path);
  const std::size_t dot = lastDotFromSecond(text);
  // Without a dot, the result points at the terminating zero (an empty extension). Null is
  // returned only for a null or empty path.
  return dot == std::string_view::npos ? path + text.size() : path + dot + 1;
}

const char *ExtractFileExtPtrA(const char *path) {
  return ExtractFileExtPtr(path);
}

int extractfiledirex(const char *path, char *out, int n) {
  const std::string_view part = kel::paths::pathPart(path ? path : "", n);
  copyCut(out, KEL_PATH_BUFFER, part);
  // The length copied into out, or 0 when out is null.
  return out ? static_cast<int>(std::min<std::size_t>(part.size(), KEL_PATH_BUFFER - 1)) : 0;
}

// Drives are compared ignoring case. With different drives, the whole destination is the result.
// Otherwise the leading components that match are skipped; base's last component counts as a file
// name. For base "SaSbSf" and destination "SaScSg", one component is shared, giving "..\" and then
// "cSg".
char *ExtractRelativePath(const char *base, const char *destination, char *out) {
  if (!base || !destination || !out) return nullptr;
  const std::string_view basePath(base);
  const std::string_view destinationPath(destination);
  std::string relative;
  if (!sameIgnoringCase(basePath.substr(0, driveLength(basePath)),
                        destinationPath.substr(0, driveLength(destinationPath)))) {
    relative = destinationPath;
  } else {
    const std::string_view destinationRest = withoutRoot(destinationPath);
    const std::vector<PathComponent> baseParts = splitComponents(withoutRoot(basePath));
    const std::vector<PathComponent> destinationParts = splitComponents(destinationRest);
    std::size_t common = 0;
    while (common < baseParts.size() && common < destinationParts.size() &&
           sameIgnoringCase(baseParts[common].text, destinationParts[common].text))
      ++common;
    // Every remaining folder of base (its last part is the file name) is one
    // step up.
    for (std::size_t i = common; i + 1 < baseParts.size(); ++i)
      relative += "..\\";
    // When the destination is wholly shared with base, nothing of it is added. Equal paths thus
    // give an empty text.
    if (common < destinationParts.size())
      relative += destinationRest.substr(destinationParts[common].offset);
  }
  // A relative path that does not fit is refused rather than cut short.
  if (relative.size() >= KEL_PATH_BUFFER) {
    // out is left empty whenever null is returned.
    out[0] = '\0';
    return nullptr;
  }
  std::memcpy(out, relative.c_str(), relative.size() + 1);
  return out;
}
