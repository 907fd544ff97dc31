// Nesting check for XML texts, run before a text reaches the recursive XML
// parser: the parser (rapidxml) recurses once per element level, so a text
// nested deeply enough would overflow the stack.
#pragma once

#include <cstddef>

#include "kel_common/export.h"

namespace kel {

// True when text (length bytes, not necessarily NUL-terminated) nests elements no deeper than
// maxDepth. Knows quoted attribute values, comments, CDATA sections, processing instructions and
// the document type declaration; stops at the first depth over the limit.
//
// The text is read the way the parser reads it: up to length bytes or the first NUL, an element
// counts one level from its start tag (a self-closing one too), and reading ends where the parser
// would stop with an error, since the parser goes no deeper than that either. An XML declaration
// with "?>" inside a quoted value counts as too deep: parsers that read the declaration's
// attributes end it elsewhere than those that skip it.
KEL_COMMON_API bool xmlDepthWithin(const char *text, size_t length, int maxDepth);

} // namespace kel
