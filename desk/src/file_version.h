// The program's file version, "major.minor.release.build".
#pragma once

#include "text_format.h"

namespace desk {

inline QString fileVersionText() {
  return formatText("%d.%d.%d.%d", ORLIX_VERSION_MAJOR, ORLIX_VERSION_MINOR, ORLIX_VERSION_PATCH,
                    ORLIX_VERSION_BUILD);
}

// The product's version, "major.minor.patch", as the packages and "--version"
// give it.
inline QString productVersionText() {
  return QStringLiteral(ORLIX_VERSION);
}

// The product name shown in captions.
inline QString productName() {
  return QStringLiteral("Orlix图书管理");
}

} // namespace desk
