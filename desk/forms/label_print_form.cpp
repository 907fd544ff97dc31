/*
 * Lets the librarian choose or type a label-sheet layout, then closes with a code saying whether
 * to preview, print or save a PDF. The constructor fills the preset list with a trailing custom
 * entry, lays out the measure boxes and calls showSheet, which loads a sheet into the boxes. Each
 * box change runs measuresChanged. It drops the choice to custom once the measures stop matching
 * the chosen preset, enables only the boxes that apply, and refreshes the summary, the problem
 * text and the output buttons. The m_showing flag keeps these handlers quiet while the code sets
 * boxes itself.
 */
#include "label_print_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace desk {

namespace {

// The custom entry after the presets.
QString customSheetName() {
  return QStringLiteral("自定义");
}

// Millimetre field with two decimals and half-millimetre steps, from 0 up to maximum.
QDoubleSpinBox *millimetreBox(double maximum) {
  auto *box = new QDoubleSpinBox;
  box->setRange(0, maximum);
  box->setDecimals(2);
  box->setSingleStep(0.5);
  box->setSuffix(QStringLiteral(" mm"));
  return box;
}

// Counts start at 1, so a column, row or start position is never zero; m_start's maximum of 1 is
// raised later by measuresChanged.
QSpinBox *countBox(int maximum) {
  auto *box = new QSpinBox;
  box->setRange(1, maximum);
  return box;
}

// The object name lets the button be found by a fixed name, whatever its caption says.
QPushButton *outputButton(const QString &text, const char *name) {
  auto *button = new QPushButton(text);
  button->setObjectName(QString::fromLatin1(name));
  return button;
}

} // namespace

TfrmLabelPrint::TfrmLabelPrint(const LabelSheet &sheet, const QString &libraryName, int labelCount,
                               QWidget *parent)
    : QDialog(parent), m_labelCount(labelCount), m_presets(new QComboBox),
      m_roll(new QCheckBox(QStringLiteral("连续标签纸（每个标签一页）"))),
      m_pageWidth(millimetreBox(1000)), m_pageHeight(millimetreBox(1000)), m_columns(countBox(20)),
      m_rows(countBox(40)), m_labelWidth(millimetreBox(500)), m_labelHeight(millimetreBox(500)),
      m_marginLeft(millimetreBox(200)), m_marginTop(millimetreBox(200)), m_gapX(millimetreBox(100)),
      m_gapY(millimetreBox(100)), m_start(countBox(1)), m_libraryName(new QLineEdit(libraryName)),
      m_summary(new QLabel), m_problem(new QLabel),
      m_preview(outputButton(QStringLiteral("预览..."), "preview")),
      m_print(outputButton(QStringLiteral("打印..."), "print")),
      m_pdf(outputButton(QStringLiteral("保存为PDF..."), "pdf")) {
  setObjectName(QStringLiteral("frmLabelPrint"));
  setWindowTitle(QStringLiteral("打印标签"));
  // Presets come first and in order, so a combo index below the preset count is the same index
  // into labelSheetPresets(); the custom entry is always last.
  for (const LabelSheet &preset : labelSheetPresets())
    m_presets->addItem(preset.name);
  m_presets->addItem(customSheetName());

  auto *paper = new QGroupBox(QStringLiteral("标签纸"));
  auto *grid = new QGridLayout(paper);
  const std::pair<QString, QWidget *> fields[] = {
      {QStringLiteral("纸宽"), m_pageWidth},    {QStringLiteral("纸高"), m_pageHeight},
      {QStringLiteral("列数"), m_columns},      {QStringLiteral("行数"), m_rows},
      {QStringLiteral("标签宽"), m_labelWidth}, {QStringLiteral("标签高"), m_labelHeight},
      {QStringLiteral("左边距"), m_marginLeft}, {QStringLiteral("上边距"), m_marginTop},
      {QStringLiteral("横向间隔"), m_gapX},     {QStringLiteral("纵向间隔"), m_gapY}};
  grid->addWidget(new QLabel(QStringLiteral("规格")), 0, 0);
  grid->addWidget(m_presets, 0, 1, 1, 3);
  grid->addWidget(m_roll, 1, 0, 1, 4);
  int index = 0;
  // Two fields per grid row, each a caption-and-box pair, below the preset and roll rows: the
  // sixth field, index 5, goes to row 2 + 5/2 = 4, with its caption in column 2 and its box in
  // column 3.
  for (const auto &[caption, field] : fields) {
    const int row = 2 + index / 2;
    const int column = (index % 2) * 2;
    grid->addWidget(new QLabel(caption), row, column);
    grid->addWidget(field, row, column + 1);
    ++index;
  }

  auto *form = new QFormLayout;
  form->addRow(QStringLiteral("从第几个标签开始"), m_start);
  form->addRow(QStringLiteral("馆名（印在标签上方）"), m_libraryName);

  m_problem->setStyleSheet(QStringLiteral("color: #c00000;"));
  m_problem->setWordWrap(true);
  m_summary->setWordWrap(true);

  auto *cancel = outputButton(QStringLiteral("取消"), "cancel");
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  for (QPushButton *button : {m_preview, m_print, m_pdf, cancel})
    buttons->addWidget(button);

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(paper);
  layout->addLayout(form);
  layout->addWidget(m_summary);
  layout->addWidget(m_problem);
  layout->addLayout(buttons);

  // done() closes the dialog with Preview, Print or SavePdf as its result, so exec() tells the
  // caller which output was asked for; cancel returns Rejected.
  connect(m_preview, &QPushButton::clicked, this, [this] { done(Preview); });
  connect(m_print, &QPushButton::clicked, this, [this] { done(Print); });
  connect(m_pdf, &QPushButton::clicked, this, [this] { done(SavePdf); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_presets, &QComboBox::currentIndexChanged, this, &TfrmLabelPrint::presetChosen);
  for (QDoubleSpinBox *box : {m_pageWidth, m_pageHeight, m_labelWidth, m_labelHeight, m_marginLeft,
                              m_marginTop, m_gapX, m_gapY})
    connect(box, &QDoubleSpinBox::valueChanged, this, &TfrmLabelPrint::measuresChanged);
  for (QSpinBox *box : {m_columns, m_rows, m_start})
    connect(box, &QSpinBox::valueChanged, this, &TfrmLabelPrint::measuresChanged);
  connect(m_roll, &QCheckBox::toggled, this, &TfrmLabelPrint::measuresChanged);
  // Called after all connections are made, so the final measuresChanged run sets the summary, the
  // start maximum and the button states from the start.
  showSheet(sheet);
}

// Reads the boxes into a sheet. A roll is forced to one label per page, with the page equal to the
// label and no margins or gaps, whatever the disabled boxes still hold.
LabelSheet TfrmLabelPrint::sheet() const {
  LabelSheet sheet;
  sheet.name = m_presets->currentText();
  sheet.roll = m_roll->isChecked();
  sheet.page = QSizeF(m_pageWidth->value(), m_pageHeight->value());
  sheet.columns = sheet.roll ? 1 : m_columns->value();
  sheet.rows = sheet.roll ? 1 : m_rows->value();
  sheet.label = QSizeF(m_labelWidth->value(), m_labelHeight->value());
  if (sheet.roll) sheet.page = sheet.label;
  sheet.marginLeft = sheet.roll ? 0 : m_marginLeft->value();
  sheet.marginTop = sheet.roll ? 0 : m_marginTop->value();
  sheet.gapX = sheet.roll ? 0 : m_gapX->value();
  sheet.gapY = sheet.roll ? 0 : m_gapY->value();
  return sheet;
}

// The box counts from 1 for the user and the returned position counts from 0: a box showing 3
// returns 2.
int TfrmLabelPrint::startPosition() const {
  return m_start->value() - 1;
}

void TfrmLabelPrint::setStartPosition(int start) {
  m_start->setValue(start + 1);
}

QString TfrmLabelPrint::libraryName() const {
  return m_libraryName->text().trimmed();
}

// With m_showing set, the many setValue calls don't each run measuresChanged or presetChosen,
// which would judge a half-loaded sheet as custom; one measuresChanged run follows at the end.
void TfrmLabelPrint::showSheet(const LabelSheet &sheet) {
  m_showing = true;
  const int preset = m_presets->findText(sheet.name);
  // A sheet whose name matches no preset is shown under the custom entry.
  m_presets->setCurrentIndex(preset >= 0 ? preset : m_presets->count() - 1);
  m_roll->setChecked(sheet.roll);
  m_pageWidth->setValue(sheet.page.width());
  m_pageHeight->setValue(sheet.page.height());
  m_columns->setValue(sheet.columns);
  m_rows->setValue(sheet.rows);
  m_labelWidth->setValue(sheet.label.width());
  m_labelHeight->setValue(sheet.label.height());
  m_marginLeft->setValue(sheet.marginLeft);
  m_marginTop->setValue(sheet.marginTop);
  m_gapX->setValue(sheet.gapX);
  m_gapY->setValue(sheet.gapY);
  m_showing = false;
  measuresChanged();
}

// The custom entry lies past the preset list, so choosing it leaves the boxes as they are.
void TfrmLabelPrint::presetChosen(int index) {
  if (m_showing) return;
  const auto &presets = labelSheetPresets();
  if (index >= 0 && std::size_t(index) < presets.size()) showSheet(presets[std::size_t(index)]);
}

void TfrmLabelPrint::measuresChanged() {
  if (m_showing) return;
  // A measure typed by hand makes the sheet the librarian's own.
  const int preset = m_presets->currentIndex();
  const auto &presets = labelSheetPresets();
  LabelSheet current = sheet();
  if (preset >= 0 && std::size_t(preset) < presets.size()) {
    const LabelSheet &chosen = presets[std::size_t(preset)];
    current.name = chosen.name;
    // Margins and gaps are compared with 1 added because qFuzzyCompare does not work for values at
    // zero; without it, a 0 mm margin would never count as equal.
    const bool same = current.roll == chosen.roll && current.page == chosen.page &&
                      current.columns == chosen.columns && current.rows == chosen.rows &&
                      current.label == chosen.label &&
                      qFuzzyCompare(1 + current.marginLeft, 1 + chosen.marginLeft) &&
                      qFuzzyCompare(1 + current.marginTop, 1 + chosen.marginTop) &&
                      qFuzzyCompare(1 + current.gapX, 1 + chosen.gapX) &&
                      qFuzzyCompare(1 + current.gapY, 1 + chosen.gapY);
    if (!same) {
      // Guarded so that the switch to the custom entry is not taken as a new choice by
      // presetChosen.
      m_showing = true;
      m_presets->setCurrentIndex(m_presets->count() - 1);
      m_showing = false;
    }
  }
  // A roll has one label per page: only the label's own size is asked.
  const std::initializer_list<QWidget *> sheetOnly = {
      m_pageWidth, m_pageHeight, m_columns, m_rows, m_marginLeft, m_marginTop, m_gapX, m_gapY};
  for (QWidget *field : sheetOnly)
    field->setEnabled(!m_roll->isChecked());
  const LabelSheet shown = sheet();
  // At least 1, so the start box keeps a valid range even when labelsPerPage finds that no label
  // fits.
  const int perPage = std::max(1, labelsPerPage(shown));
  m_start->setMaximum(perPage);
  const QString problem = labelSheetProblem(shown);
  m_problem->setText(problem);
  m_problem->setVisible(!problem.isEmpty());
  // The page count is asked of labelPages with the zero-based start position along with the label
  // count.
  m_summary->setText(QStringLiteral("共 %1 个标签，每页 %2 个，需要 %3 页。")
                         .arg(m_labelCount)
                         .arg(perPage)
                         .arg(labelPages(shown, startPosition(), m_labelCount)));
  // Output stays disabled while the sheet has a problem or there are no labels to print.
  for (QPushButton *button : {m_preview, m_print, m_pdf})
    button->setEnabled(problem.isEmpty() && m_labelCount > 0);
}

} // namespace desk
