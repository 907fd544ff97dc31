// Reading a CSV text the way spreadsheet programs write it: records end at
// CR, LF or CR LF outside quotes; a field that starts with a double quote
// runs to its closing quote, with two quotes in a row standing for one and
// commas and line ends inside kept. Works on UTF-8 text already decoded.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orlix_csv {

// The file's bytes as UTF-8 text. A UTF-8 byte-order mark is dropped. The
// encoding is decided for the whole file: UTF-8 unless more of its non-ASCII
// lines fail as UTF-8 than read as UTF-8, in which case it is GB18030, as
// Chinese spreadsheet programs save it, and each line is converted on its
// own. A line that does not decode in the file's encoding is handed back as
// it is: such lines are for the reader's caller to refuse, one by one.
std::string decodeCsvText(std::string_view bytes);

// One record of the text: its first line's number (counted from 1 over every
// line of the file) and its bytes without the line end.
struct CsvRecord {
  int lineNumber = 0;
  std::string_view text;
};

// Walks the records of a text in order; empty records are handed out too.
class CsvRecordReader {
public:
  explicit CsvRecordReader(std::string_view text) : text_(text) {}

  // The next record; false at the end of the text.
  bool next(CsvRecord &record);
  // Bytes of the text read so far (for progress).
  std::size_t position() const { return position_; }

private:
  std::string_view text_;
  std::size_t position_ = 0;
  int nextLineNumber_ = 1;
};

// The fields of one record, each trimmed of surrounding blanks. A quoted
// field loses its outer quotes and its doubled quotes become single ones;
// a quote that is never closed leaves the field as it stands, quotes
// included. An empty record gives one empty field.
std::vector<std::string> splitCsvFields(std::string_view record);

} // namespace orlix_csv
