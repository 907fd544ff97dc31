// TfrmLabelPrint ("打印标签"): chooses the label sheet (a preset or the
// librarian's own measures), the position to start at on a partly used
// sheet and the library's name on the labels, and how to print: preview,
// printer or PDF file. It only gathers; the print desk prints.
#pragma once

#include "label_layout.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace desk {

class TfrmLabelPrint : public QDialog {
  Q_OBJECT
public:
  // Result codes besides Rejected.
  enum Output : int { Preview = 2, Print = 3, SavePdf = 4 };

  TfrmLabelPrint(const LabelSheet &sheet, const QString &libraryName, int labelCount,
                 QWidget *parent = nullptr);

  LabelSheet sheet() const;
  // 0 for the sheet's first label.
  int startPosition() const;
  void setStartPosition(int start);
  QString libraryName() const;

  QComboBox *presets() const { return m_presets; }
  QSpinBox *columns() const { return m_columns; }
  QSpinBox *rows() const { return m_rows; }
  QDoubleSpinBox *labelWidth() const { return m_labelWidth; }
  QSpinBox *start() const { return m_start; }
  QLabel *problem() const { return m_problem; }
  QLabel *summary() const { return m_summary; }
  QPushButton *pdfButton() const { return m_pdf; }

private:
  void showSheet(const LabelSheet &sheet);
  void presetChosen(int index);
  void measuresChanged();

  int m_labelCount;
  bool m_showing = false;
  QComboBox *m_presets;
  QCheckBox *m_roll;
  QDoubleSpinBox *m_pageWidth;
  QDoubleSpinBox *m_pageHeight;
  QSpinBox *m_columns;
  QSpinBox *m_rows;
  QDoubleSpinBox *m_labelWidth;
  QDoubleSpinBox *m_labelHeight;
  QDoubleSpinBox *m_marginLeft;
  QDoubleSpinBox *m_marginTop;
  QDoubleSpinBox *m_gapX;
  QDoubleSpinBox *m_gapY;
  QSpinBox *m_start;
  QLineEdit *m_libraryName;
  QLabel *m_summary;
  QLabel *m_problem;
  QPushButton *m_preview;
  QPushButton *m_print;
  QPushButton *m_pdf;
};

} // namespace desk
