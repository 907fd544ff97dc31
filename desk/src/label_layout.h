// Where labels go on a sheet: A4 sheets of N×M labels with margins and gaps,
// or a roll printer's continuous tape cut into one label per page. All sizes
// are millimetres; positions count from the top left label, row by row.
#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <vector>

namespace desk {

struct LabelSheet {
  QString name;
  bool roll = false;     // continuous tape: every label is a page of its own
  QSizeF page{210, 297}; // the paper (for a roll: tape width × label length)
  int columns = 3;
  int rows = 8;
  QSizeF label{70, 37};
  double marginLeft = 0; // from the paper's edge to the first label
  double marginTop = 0;
  double gapX = 0; // between two labels side by side
  double gapY = 0; // between two rows
};

// The label sheets a library commonly buys, and the two roll widths.
const std::vector<LabelSheet> &labelSheetPresets();

// Labels on one page.
int labelsPerPage(const LabelSheet &sheet);

// What is wrong with the sheet in Chinese (labels off the paper, no rows),
// or an empty text when it can be printed.
QString labelSheetProblem(const LabelSheet &sheet);

struct LabelPlace {
  int page = 0;
  QRectF rect; // millimetres from the page's top left corner
};

// Where the index-th label (0 = the first one printed) goes when printing
// starts at position start (0 = the sheet's first label) of a partly used
// sheet. The start position applies to the first page only.
LabelPlace labelPlace(const LabelSheet &sheet, int start, int index);

// Pages needed for count labels from position start.
int labelPages(const LabelSheet &sheet, int start, int count);

} // namespace desk
