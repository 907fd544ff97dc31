// Colours are stored in the settings store as 32-bit 0x00BBGGRR values, the
// layout that existing settings already hold; these two helpers are the only
// place that knows the byte order.
#pragma once

#include <QColor>

#include <cstdint>

namespace desk {

inline QColor colorFromStored(std::uint32_t value) {
  return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

inline std::uint32_t storedFromColor(const QColor &color) {
  return std::uint32_t(color.red()) | (std::uint32_t(color.green()) << 8) |
         (std::uint32_t(color.blue()) << 16);
}

} // namespace desk
