/*
 * Builds the preset sheets, checks that a sheet fits its paper, and maps a label's print order to
 * a page and a rectangle. labelPlace holds the layout arithmetic; labelPages and the label painter
 * rely on it.
 */
#include "label_layout.h"

#include <algorithm>

namespace desk {

namespace {

LabelSheet a4Sheet(const char *name, int columns, int rows, QSizeF label, double marginLeft,
                   double marginTop, double gapX, double gapY) {
  LabelSheet sheet;
  sheet.name = QString::fromUtf8(name);
  sheet.columns = columns;
  sheet.rows = rows;
  sheet.label = label;
  sheet.marginLeft = marginLeft;
  sheet.marginTop = marginTop;
  sheet.gapX = gapX;
  sheet.gapY = gapY;
  return sheet;
}

// The page is the label itself, so each label gets its own page and needs no margins.
LabelSheet rollSheet(const char *name, QSizeF label) {
  LabelSheet sheet;
  sheet.name = QString::fromUtf8(name);
  sheet.roll = true;
  sheet.page = label;
  sheet.columns = 1;
  sheet.rows = 1;
  sheet.label = label;
  return sheet;
}

} // namespace

const std::vector<LabelSheet> &labelSheetPresets() {
  static const std::vector<LabelSheet> presets = {
      a4Sheet("A4 3×8 (70×37 mm)", 3, 8, {70, 37}, 0, 0.5, 0, 0),
      a4Sheet("A4 3×7 (63.5×38.1 mm)", 3, 7, {63.5, 38.1}, 7.2, 15.15, 2.5, 0),
      a4Sheet("A4 2×7 (99.1×38.1 mm)", 2, 7, {99.1, 38.1}, 4.65, 15.15, 2.5, 0),
      a4Sheet("A4 4×10 (48.5×25.4 mm)", 4, 10, {48.5, 25.4}, 8, 21.5, 0, 0),
      a4Sheet("A4 5×13 (38.1×21.2 mm)", 5, 13, {38.1, 21.2}, 4.75, 10.7, 2.5, 0),
      rollSheet("连续标签纸 62 mm", {62, 29}),
      rollSheet("连续标签纸 29 mm", {29, 62}),
  };
  return presets;
}

// Negative counts count as zero; a roll always holds one label per page.
int labelsPerPage(const LabelSheet &sheet) {
  return sheet.roll ? 1 : std::max(0, sheet.columns) * std::max(0, sheet.rows);
}

QString labelSheetProblem(const LabelSheet &sheet) {
  if (sheet.columns < 1 || sheet.rows < 1) return QStringLiteral("每页至少要有一行一列标签。");
  if (sheet.label.width() < 15 || sheet.label.height() < 10)
    return QStringLiteral("标签太小（至少 15×10 毫米），条码无法扫描。");
  if (sheet.marginLeft < 0 || sheet.marginTop < 0 || sheet.gapX < 0 || sheet.gapY < 0)
    return QStringLiteral("边距和间隔不能为负数。");
  if (sheet.roll) return {};
  // E.g. for the 3×7 preset, right = 7.2 + 3×63.5 + 2×2.5 = 202.7 mm, within 210, and bottom =
  // 15.15 + 7×38.1 = 281.85 mm, within 297. The extra 0.01 mm absorbs rounding.
  const double right =
      sheet.marginLeft + sheet.columns * sheet.label.width() + (sheet.columns - 1) * sheet.gapX;
  const double bottom =
      sheet.marginTop + sheet.rows * sheet.label.height() + (sheet.rows - 1) * sheet.gapY;
  if (right > sheet.page.width() + 0.01)
    return QStringLiteral("标签超出纸张右边 %1 毫米，请减少列数、标签宽度、左边距或间隔。")
        .arg(right - sheet.page.width(), 0, 'f', 1);
  if (bottom > sheet.page.height() + 0.01)
    return QStringLiteral("标签超出纸张下边 %1 毫米，请减少行数、标签高度、上边距或间隔。")
        .arg(bottom - sheet.page.height(), 0, 'f', 1);
  return {};
}

// start is clamped to the page, so it only shifts the first page. E.g. on a 3×8 sheet with start
// 22 and index 3: slot 25, page 1, place 1, column 1, row 0, so x = 70 mm and y = 0.
LabelPlace labelPlace(const LabelSheet &sheet, int start, int index) {
  const int perPage = std::max(1, labelsPerPage(sheet));
  const int slot = std::clamp(start, 0, perPage - 1) + index;
  const int onPage = slot % perPage;
  const int column = onPage % std::max(1, sheet.columns);
  const int row = onPage / std::max(1, sheet.columns);
  const QPointF topLeft(sheet.marginLeft + column * (sheet.label.width() + sheet.gapX),
                        sheet.marginTop + row * (sheet.label.height() + sheet.gapY));
  return {slot / perPage, QRectF(topLeft, sheet.label)};
}

// The page of the last label, plus one; e.g. three labels from start 22 on a 3×8 sheet need 2
// pages.
int labelPages(const LabelSheet &sheet, int start, int count) {
  if (count <= 0) return 0;
  return labelPlace(sheet, start, count - 1).page + 1;
}

} // namespace desk
