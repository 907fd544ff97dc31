// Reading the data file into a parsed document, refusing what the recursive
// parser must never see: NUL bytes and nesting deeper than a fixed limit.
#pragma once

#include <rapidxml/rapidxml.hpp>

#include <vector>

// Deepest element nesting the import reads (the folder trees of a desk are
// a few levels deep).
inline constexpr int kDataFileMaxDepth = 256;

// Reads the file at path into buffer (a regular file only, never blocking on
// a FIFO or device). False (logged, error state set) when it cannot be read,
// or when parsing it would take more than half of the machine's memory or
// 1 GiB (refused before the text is parsed, with the figures).
bool readDataFile(const char *path, std::vector<char> &buffer);
// Parses buffer into document (the document points into buffer). False
// (logged "ParseXML Error :%s,%s", error state set) when the text holds a NUL
// byte, nests too deeply, is not well formed or has an element that names
// an attribute twice.
bool parseDataDocument(std::vector<char> &buffer, rapidxml::xml_document<char> &document);
