// The package manifest ("manifest.xml"): the declaration line, a "files"
// element and one "file" element per component with its "datainfo" counts.
// Stored packages and other readers rely on the printed bytes.
#pragma once

#include "kel_component/backup_component.h"

#include <string>
#include <vector>

namespace arcline {

struct ManifestFile {
  std::string filename;     // data file, relative to the manifest's folder (UTF-8)
  std::string componetname; // the component's identifier
  std::string showname;     // its description
  std::vector<tdatainfo> entries;
};

std::string printManifest(const std::vector<ManifestFile> &files);

// Reads the "file" elements in document order (element and attribute names
// compare without regard to case; other elements are logged and skipped).
// False with why set when the text is no well-formed manifest.
bool parseManifest(const std::string &text, std::vector<ManifestFile> &files, std::string &why);

} // namespace arcline
