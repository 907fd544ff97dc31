// Path pieces shared by the path functions and the folder creation.
#pragma once

#include <string_view>

namespace kel::paths {

template <typename Char> constexpr bool isSeparator(Char c) {
  return c == '\\' || c == '/';
}

// 2 when the path starts with a drive ("X:"), else 0.
template <typename Char> std::size_t driveLength(std::basic_string_view<Char> path) {
  return path.size() >= 2 && path[1] == ':' ? 2 : 0;
}

// The n-th part of a path: for n 1 the text before the first separator, for
// n > 1 the (n-1)-th separator and the text after it up to the next
// separator. A part that is a separator alone (at the end of the path or
// before another separator) is empty.
std::string_view pathPart(std::string_view path, int n);

} // namespace kel::paths
