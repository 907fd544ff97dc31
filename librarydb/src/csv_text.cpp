#include "csv_text.h"

#include "kel_common/charset.h"
#include "kel_common/log.h"

#include <algorithm>
#include <climits>

namespace orlix_csv {
namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back()))
    text.remove_suffix(1);
  return text;
}

// Index of the first byte after the quoted field that opens at start (which
// holds the quote), or npos when the quote is never closed.
std::size_t quotedFieldEnd(std::string_view text, std::size_t start) {
  for (std::size_t i = start + 1; i < text.size(); ++i) {
    if (text[i] != '"') continue;
    if (i + 1 < text.size() && text[i + 1] == '"') {
      ++i; // a doubled quote stays inside the field
      continue;
    }
    return i + 1;
  }
  return std::string_view::npos;
}

std::size_t firstNonBlank(std::string_view text, std::size_t from) {
  while (from < text.size() && (text[from] == ' ' || text[from] == '\t'))
    ++from;
  return from;
}

std::string unquoted(std::string_view quoted) {
  std::string value;
  value.reserve(quoted.size());
  for (std::size_t i = 0; i < quoted.size(); ++i) {
    value.push_back(quoted[i]);
    if (quoted[i] == '"' && i + 1 < quoted.size() && quoted[i + 1] == '"') ++i;
  }
  return value;
}

bool isAscii(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// Calls each(line) for every line of the text with its LF. GB18030 never
// uses the byte of LF inside a character, so lines can be cut before
// decoding.
template <class Each> void forEachLine(std::string_view text, Each &&each) {
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size() - 1) + 1;
    each(text.substr(0, end));
    text.remove_prefix(end);
  }
}

// The line converted from GB18030, or its own bytes when one of them does
// not decode: the caller refuses such a line alone.
std::string lineFromGB18030(std::string_view line) {
  if (isAscii(line)) return std::string(line);
  // Each GB18030 character grows by at most half in UTF-8.
  std::string converted(line.size() * 3 / 2 + 4, '\0');
  const int length =
      AnyToAny("UTF8", "gb18030", converted.data(), static_cast<int>(converted.size()), line.data(),
               static_cast<int>(line.size()));
  if (length <= 0) return std::string(line);
  converted.resize(static_cast<std::size_t>(length));
  // Undecodable bytes come out as the replacement character.
  if (converted.find("\xEF\xBF\xBD") != std::string::npos) return std::string(line);
  return converted;
}

} // namespace

std::string decodeCsvText(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  if (text.size() >= static_cast<std::size_t>(INT_MAX / 2)) return std::string(text);
  if (IsValidUTF8(text.data(), static_cast<int>(text.size())) == 1) return std::string(text);
  // The file's encoding is that of most of its lines that are not plain
  // ASCII; one stray byte must not turn a whole GB18030 file unreadable.
  int utf8Lines = 0;
  int otherLines = 0;
  forEachLine(text, [&](std::string_view line) {
    if (isAscii(line)) return;
    ++(IsValidUTF8(line.data(), static_cast<int>(line.size())) == 1 ? utf8Lines : otherLines);
  });
  if (otherLines <= utf8Lines) return std::string(text);
  KEL_Log_Info("the csv file is not UTF-8; read as GB18030.");
  std::string decoded;
  decoded.reserve(text.size() * 3 / 2);
  forEachLine(text, [&](std::string_view line) { decoded += lineFromGB18030(line); });
  return decoded;
}

bool CsvRecordReader::next(CsvRecord &record) {
  if (position_ >= text_.size()) return false;
  const std::size_t start = position_;
  std::size_t i = start;
  int lineEnds = 0;
  bool atFieldStart = true;
  while (i < text_.size()) {
    const char c = text_[i];
    if (atFieldStart) {
      const std::size_t first = firstNonBlank(text_, i);
      if (first < text_.size() && text_[first] == '"') {
        const std::size_t end = quotedFieldEnd(text_, first);
        if (end != std::string_view::npos) {
          for (std::size_t k = first; k < end; ++k)
            if (text_[k] == '\n' || (text_[k] == '\r' && (k + 1 >= end || text_[k + 1] != '\n')))
              ++lineEnds;
          i = end;
          atFieldStart = false;
          continue;
        }
      }
      atFieldStart = false;
      continue;
    }
    if (c == ',') {
      atFieldStart = true;
      ++i;
      continue;
    }
    if (c == '\r' || c == '\n') break;
    ++i;
  }
  record.lineNumber = nextLineNumber_;
  record.text = text_.substr(start, i - start);
  if (i < text_.size()) {
    // CR LF is one line end.
    i += (text_[i] == '\r' && i + 1 < text_.size() && text_[i + 1] == '\n') ? 2 : 1;
  }
  position_ = i;
  nextLineNumber_ += lineEnds + 1;
  return true;
}

std::vector<std::string> splitCsvFields(std::string_view record) {
  std::vector<std::string> fields;
  std::size_t i = 0;
  while (true) {
    const std::size_t first = firstNonBlank(record, i);
    std::size_t fieldEnd;
    if (first < record.size() && record[first] == '"') {
      const std::size_t quoteEnd = quotedFieldEnd(record, first);
      const std::size_t comma =
          record.find(',', quoteEnd == std::string_view::npos ? record.size() : quoteEnd);
      fieldEnd = comma == std::string_view::npos ? record.size() : comma;
      const std::string_view field = trimmed(record.substr(first, fieldEnd - first));
      if (quoteEnd != std::string_view::npos && field.size() >= 2 && field.back() == '"')
        fields.emplace_back(trimmed(unquoted(field.substr(1, field.size() - 2))));
      else
        fields.emplace_back(field);
    } else {
      const std::size_t comma = record.find(',', i);
      fieldEnd = comma == std::string_view::npos ? record.size() : comma;
      fields.emplace_back(trimmed(record.substr(i, fieldEnd - i)));
    }
    if (fieldEnd >= record.size()) break;
    i = fieldEnd + 1;
  }
  return fields;
}

} // namespace orlix_csv
