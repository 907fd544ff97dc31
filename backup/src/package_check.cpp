#include "arcline/package_check.h"

#include "file_helpers.h"
#include "manifest.h"
#include "package_format.h"

#include "kel_common/log.h"

#include <fcntl.h>
#include <sys/stat.h>

using namespace arcline;

// Classifies a package file for the caller, mapping each outcome to an ARCLINE_PACKAGE_* code. It
// opens the path without blocking, requires a non-empty regular file, runs the header check and
// then parses the manifest. A null or empty path counts as unopened.
int arcline_check_package(const char16_t *packagePath) {
  TKELLogAutoTicks ticks("arcline_check_package");
  const std::string path = packagePath != nullptr ? toUtf8(packagePath) : std::string();
  // Without blocking, as a restore opens it: a FIFO is refused, not waited on.
  const UniqueFd fd(
      path.empty() ? -1 : ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat info {};
  // fstat on the open descriptor, not stat on the path, so the checks apply to the very file that
  // is then read.
  if (!fd || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    KEL_Log_Error("open package failed:%s", path.c_str());
    return ARCLINE_PACKAGE_UNOPENED;
  }
  // Caught here because the header check would report an empty file as cut short.
  if (info.st_size == 0) {
    KEL_Log_Error("empty package:%s", path.c_str());
    return ARCLINE_PACKAGE_EMPTY;
  }
  PackageHeader header;
  // The descriptor was just opened, so it sits at offset 0 as checkPackageHeader requires.
  switch (checkPackageHeader(fd.get(), info.st_size, header)) {
  case HeaderFault::None:
    break;
  case HeaderFault::NotAPackage:
    return ARCLINE_PACKAGE_FOREIGN;
  case HeaderFault::CutShort:
    return ARCLINE_PACKAGE_CUT_SHORT;
  case HeaderFault::Damaged:
    return ARCLINE_PACKAGE_DAMAGED;
  }
  std::vector<ManifestFile> files;
  std::string why;
  if (!parseManifest(header.manifest, files, why)) {
    KEL_Log_Error("ParseXML Error :%s,%s", why.c_str(), path.c_str());
    return ARCLINE_PACKAGE_DAMAGED;
  }
  return ARCLINE_PACKAGE_SOUND;
}
