/*
 * Builds the modal settings dialog from four tabs and loads every edited value from the
 * TAppSettings reference when it is constructed; the values are written back only in
 * applyAndClose. Colour choices live in m_colors, indexed by ColorBox, and every change goes
 * through setBoxColor so that the array and each sample label's palette stay in step. The database
 * tab runs the integrity check, compaction and folder view on the open database. Its file field
 * only records the wanted path: the move happens in moveDatabaseIfAsked when the user presses OK,
 * before any other setting is taken, so a failed move leaves the settings untouched and the dialog
 * open.
 */
#include "options_form.h"

#include "app_settings.h"
#include "color_value.h"
#include "database_move.h"
#include "dialog_runner.h"
#include "failure_reasons.h"
#include "file_dialogs.h"
#include "folder_opener.h"
#include "library_access.h"
#include "message_boxes.h"
#include "text_format.h"
#include "today_options_page.h"
#include "window_placement.h"

#include <kel_common/platform/settings_store.h>

#include <kel_common/log.h>

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace desk {
namespace {

// One row of the colour page: the caption shown beside the sample, and the value resetColors puts
// back.
struct ColorRow {
  const char *caption;
  std::uint32_t defaultColor;
};

// Captions and defaults of the colour boxes, in ColorBox order.
constexpr ColorRow kColorRows[TOptionsForm::ColorBoxCount] = {
    {"记录间隔颜色1", kDefaultInterColor1},         {"记录间隔颜色2", kDefaultInterColor2},
    {"书籍出库背景颜色", kDefaultLentBackColor},    {"书籍出库文字颜色", kDefaultLentForeColor},
    {"会员过期背景颜色", kDefaultExpiredBackColor}, {"会员过期文字颜色", kDefaultExpiredForeColor},
    {"文件夹指示颜色", kDefaultFocusedFolderColor},
};

// Resolves a relative path against the current working directory, so both paths compared in
// moveDatabaseIfAsked are absolute.
QString fullPath(const QString &path) {
  return QFileInfo(path).absoluteFilePath();
}

// Trims first, then strips one pair of enclosing quotes. For example, a padded quoted path becomes
// the bare path, and a lone quote character (size 1) stays as it is.
QString withoutSurroundingQuotes(QString text) {
  text = text.trimmed();
  if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
    text = text.mid(1, text.size() - 2);
  return text;
}

} // namespace

// The pages must be built before the stored values are loaded, because setBoxColor writes into the
// sample labels that buildColorPage creates.
TOptionsForm::TOptionsForm(TAppSettings &settings, DatabaseSwitch &database, QWidget *parent)
    : QDialog(parent), m_settings(settings), m_database(database) {
  setWindowTitle(QStringLiteral("设置"));
  setModal(true);

  m_pages = new QTabWidget(this);
  m_pages->addTab(buildGeneralPage(), QStringLiteral("常规"));
  m_pages->addTab(buildColorPage(), QStringLiteral("颜色"));
  m_pages->addTab(buildDatabasePage(), QStringLiteral("数据库"));
  m_today = new TtodayOptionsPage(m_settings.today, this);
  m_pages->addTab(m_today, QStringLiteral("今日与续借"));

  m_reset = new QPushButton(QStringLiteral("复位默认值"), this);
  auto *ok = new QPushButton(QStringLiteral("确定"), this);
  auto *cancel = new QPushButton(QStringLiteral("取消"), this);
  ok->setDefault(true);
  connect(m_reset, &QPushButton::clicked, this, &TOptionsForm::resetColors);
  connect(ok, &QPushButton::clicked, this, &TOptionsForm::applyAndClose);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto *buttons = new QHBoxLayout;
  buttons->addWidget(m_reset);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(m_pages);
  layout->addLayout(buttons);
  // The dialog takes its size from its contents, and the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // Opening: everything as the settings hold it.
  m_needupdatedb = false;
  // Listed in ColorBox order, so index box lines up with kColorRows and m_colors. A new box needs
  // the enum, kColorRows, this array and applyAndClose extended together.
  const std::uint32_t stored[ColorBoxCount] = {m_settings.m_interc1,
                                               m_settings.m_interc2,
                                               m_settings.m_NoInLibBookBackColor,
                                               m_settings.m_NoInLibBookForeColor,
                                               m_settings.m_memberexpiredBackColor,
                                               m_settings.m_memberexpiredForeColor,
                                               m_settings.m_focusedFolderColor};
  for (int box = 0; box < ColorBoxCount; ++box)
    setBoxColor(ColorBox(box), stored[box]);
  m_returnDays->setValue(m_settings.returnbookdays);
  m_scanIsbn->setChecked(m_settings.m_scan_isbn);
  // The field shows the absolute form of the stored path. moveDatabaseIfAsked compares the field
  // with that same path, so an unchanged field means no move.
  m_dbFile->setText(fullPath(m_settings.DBFileName));
  // Restored after the layout is complete, so the saved placement applies to the finished window.
  restoreWindowPlacement(this);
}

QWidget *TOptionsForm::buildGeneralPage() {
  auto *page = new QWidget(this);
  auto *group = new QGroupBox(QStringLiteral("借书周期"), page);
  m_returnDays = new QSpinBox(group);
  // The lending period is limited to 1 to 3650 days; the spin box clamps typed values into that
  // range.
  m_returnDays->setRange(1, 3650);
  auto *note = new QLabel(
      QStringLiteral("默认借书周期用在人员借阅书籍登记窗口界面自动根据时间计算归还日期。"), group);
  note->setWordWrap(true);
  auto *groupLayout = new QGridLayout(group);
  groupLayout->addWidget(new QLabel(QStringLiteral("默认借书周期(单位：天)"), group), 0, 0);
  groupLayout->addWidget(m_returnDays, 0, 1);
  groupLayout->addWidget(note, 1, 0, 1, 2);

  m_scanIsbn = new QCheckBox(QStringLiteral("书籍扫描使用ISBN号"), page);
  auto *layout = new QVBoxLayout(page);
  layout->addWidget(group);
  layout->addWidget(m_scanIsbn);
  layout->addStretch();
  return page;
}

// One grid row per ColorBox, where the row index equals the box index; the row after the last box
// takes the spare height.
QWidget *TOptionsForm::buildColorPage() {
  auto *page = new QWidget(this);
  auto *layout = new QGridLayout(page);
  for (int box = 0; box < ColorBoxCount; ++box) {
    auto *caption = new QLabel(QString::fromUtf8(kColorRows[box].caption), page);
    auto *sample = new QLabel(page);
    sample->setMinimumSize(80, 20);
    sample->setFrameShape(QFrame::Box);
    sample->setAutoFillBackground(true);
    m_colorBoxes[box] = sample;
    auto *change = new QPushButton(QStringLiteral("修改颜色"), page);
    // box is captured by value, so each button keeps its own row index after the loop moves on.
    connect(change, &QPushButton::clicked, this, [this, box] { pickColor(ColorBox(box)); });
    layout->addWidget(caption, box, 0);
    layout->addWidget(sample, box, 1);
    layout->addWidget(change, box, 2);
    // The folder marking colour is kept but not offered for change.
    if (box == FocusedFolder) {
      caption->hide();
      sample->hide();
      change->hide();
    }
  }
  layout->setRowStretch(ColorBoxCount, 1);
  return page;
}

QWidget *TOptionsForm::buildDatabasePage() {
  auto *page = new QWidget(this);
  auto *group = new QGroupBox(QStringLiteral("数据库文件"), page);
  m_dbFile = new QLineEdit(group);
  // Read-only, so the text changes only through chooseDatabaseFile or the constructor.
  m_dbFile->setReadOnly(true);
  m_dbFile->setMinimumWidth(360);
  auto *browse = new QPushButton(QStringLiteral("..."), group);
  connect(browse, &QPushButton::clicked, this, &TOptionsForm::chooseDatabaseFile);
  auto *compact = new QPushButton(QStringLiteral("整理压缩"), group);
  auto *check = new QPushButton(QStringLiteral("检查数据库"), group);
  auto *openFolder = new QPushButton(QStringLiteral("打开所在文件夹"), group);
  connect(compact, &QPushButton::clicked, this, &TOptionsForm::compactDatabase);
  connect(check, &QPushButton::clicked, this, &TOptionsForm::checkDatabase);
  connect(openFolder, &QPushButton::clicked, this, &TOptionsForm::openContainingFolder);

  auto *fileRow = new QHBoxLayout;
  fileRow->addWidget(m_dbFile, 1);
  fileRow->addWidget(browse);
  fileRow->addWidget(new QLabel(QStringLiteral("<-点击这里修改"), group));
  auto *actionRow = new QHBoxLayout;
  actionRow->addWidget(compact);
  actionRow->addWidget(check);
  actionRow->addWidget(openFolder);
  actionRow->addStretch();
  auto *note =
      new QLabel(QStringLiteral("  数据库用久了会有些没有用的数据，通过整理压缩可以把不用的数据清"
                                "理干净，数据库文件占用空间会减少。"),
                 group);
  note->setWordWrap(true);

  auto *groupLayout = new QVBoxLayout(group);
  groupLayout->addWidget(
      new QLabel(QStringLiteral("数据库文件是用来保存所有提醒记录的文件"), group));
  groupLayout->addLayout(fileRow);
  groupLayout->addLayout(actionRow);
  groupLayout->addWidget(note);
  auto *layout = new QVBoxLayout(page);
  layout->addWidget(group);
  layout->addStretch();
  return page;
}

std::uint32_t TOptionsForm::boxColor(ColorBox box) const {
  return m_colors[box];
}

// The only writer of m_colors. It keeps the stored value and the sample's background colour in
// step.
void TOptionsForm::setBoxColor(ColorBox box, std::uint32_t color) {
  m_colors[box] = color;
  QPalette palette = m_colorBoxes[box]->palette();
  palette.setColor(QPalette::Window, colorFromStored(color));
  m_colorBoxes[box]->setPalette(palette);
}

void TOptionsForm::pickColor(ColorBox box) {
  // The colour picker starts at the box's current colour. Its result is invalid when cancelled,
  // and then nothing changes.
  const QColor chosen = askColor(this, colorFromStored(m_colors[box]));
  if (chosen.isValid()) setBoxColor(box, storedFromColor(chosen));
}

// Resets only the colour boxes, and only inside the dialog: the settings change when OK is
// pressed.
void TOptionsForm::resetColors() {
  for (int box = 0; box < ColorBoxCount; ++box)
    setBoxColor(ColorBox(box), kColorRows[box].defaultColor);
}

void TOptionsForm::chooseDatabaseFile() {
  const QString chosen =
      chooseSaveFile(this, QStringLiteral("选择数据库保存位置"), QStringLiteral("*.dat (*.dat)"),
                     m_dbFile->text(), QStringLiteral("dat"));
  // An empty result means the chooser was cancelled, and the previous path stays in the field.
  if (!chosen.isEmpty()) m_dbFile->setText(chosen);
}

void TOptionsForm::checkDatabase() {
  // Both maintenance actions need the database to be open. Otherwise the library's explanation of
  // why it is unavailable is shown.
  if (!library::databaseOpen()) {
    showMessage(this, library::unavailableText());
    return;
  }
  // Only a return of exactly 1 counts as a sound database. The library's last error text is added
  // as the reason when it has any.
  if (library::check_integrity_db() != 1) {
    const QString reason = library::lastErrorText();
    showMessage(this, QStringLiteral("数据库有错误") +
                          (reason.isEmpty() ? QString() : QStringLiteral("\r原因：") + reason));
    return;
  }
  // A sound file that cannot take changes is not ready for the desk's work.
  const QString writeProblem = databaseWriteProblem(m_settings.DBFileName);
  if (writeProblem.isEmpty())
    showMessage(this, QStringLiteral("数据库正常"));
  else
    showMessage(this, QStringLiteral("数据库正常，但是无法保存修改。\r原因：") + writeProblem);
}

void TOptionsForm::compactDatabase() {
  if (!library::databaseOpen()) {
    showMessage(this, library::unavailableText());
    return;
  }
  // Compaction rewrites the whole file through a journal beside it: a
  // read-only folder or a full disk is told before the engine fails on it.
  QString reason = databaseWriteProblem(m_settings.DBFileName);
  // The engine is not called when a write problem is found. -2 then stands for that refusal and
  // appears as the error code in the message; for example, a read-only folder shows code -2 and
  // the write problem as the reason.
  const int result = reason.isEmpty() ? library::compact_db() : -2;
  if (result >= 1) {
    showMessage(this, QStringLiteral("压缩数据库成功"));
    return;
  }
  // The reason is taken from the engine's error only when compact_db itself failed; a write
  // problem found beforehand is kept as it is.
  if (reason.isEmpty())
    reason = databaseFailureReason(m_settings.DBFileName, library::lastErrorText());
  showMessage(this, formatText("压缩数据库失败！错误码：%d", result) + QStringLiteral("\r原因：") +
                        reason);
}

void TOptionsForm::openContainingFolder() {
  // Quotes and surrounding spaces are removed before the path is handed to the folder opener.
  desk::openContainingFolder(this, withoutSurroundingQuotes(m_dbFile->text()));
}

bool TOptionsForm::moveDatabaseIfAsked() {
  // The wanted path comes from the field and the current path from the settings, both made
  // absolute before they are compared.
  const QString newPath = fullPath(withoutSurroundingQuotes(m_dbFile->text()));
  const QString oldPath = fullPath(m_settings.DBFileName);
  // Two names of one file (another spelling, a symbolic link) are no move.
  if (newPath.isEmpty() || newPath == oldPath || sameFile(newPath, oldPath)) return true;

  // When nothing exists at the target, the default Yes makes the overwrite flag passed to
  // moveDatabase true.
  QMessageBox::StandardButton answer = QMessageBox::Yes;
  if (QFileInfo::exists(newPath)) {
    answer = askQuestion(
        this, QStringLiteral("提示"),
        formatText("新指定的位置已经存在一份数据库文件，是否覆盖此文件？\r\r点击“是”覆盖此文件，"
                   "\r点击“否”则使用此文件作为数据库文件\r点击“取消”则数据库文件恢复为\"%s\"！",
                   DESK_UTF8(m_settings.DBFileName)),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // Cancel, or closing the question box, returns true. The database stays where it is, the other
    // settings are still applied and the dialog closes.
    if (answer != QMessageBox::Yes && answer != QMessageBox::No) return true;
  }

  QString errorText;
  // The last argument is true only when the answer is Yes. After No, the flag is false and the
  // existing file at the target is kept, as the question text offers.
  if (moveDatabase(m_database, oldPath, m_database.storedPassPhrase(), newPath, &errorText,
                   answer == QMessageBox::Yes)) {
    m_settings.DBFileName = newPath;
    KEL_Log_Info("db file change to:%s", newPath.toUtf8().constData());
    showMessage(this, QStringLiteral("成功修改数据库新位置：") + QFileInfo(newPath).absolutePath());
    // Reported through needUpdateDb to the code that opened the dialog.
    m_needupdatedb = true;
    return true;
  }
  showMessage(this, QStringLiteral("由于以下错误，修改数据库文件位置失败：\r") + errorText);
  return false;
}

void TOptionsForm::applyAndClose() {
  // A failed move leaves the window open, so that the user can choose
  // another place or cancel.
  if (!moveDatabaseIfAsked()) return;
  // Copied in ColorBox order, including the hidden FocusedFolder box.
  m_settings.m_interc1 = m_colors[Interval1];
  m_settings.m_interc2 = m_colors[Interval2];
  m_settings.m_NoInLibBookBackColor = m_colors[LentBack];
  m_settings.m_NoInLibBookForeColor = m_colors[LentFore];
  m_settings.m_memberexpiredBackColor = m_colors[ExpiredBack];
  m_settings.m_memberexpiredForeColor = m_colors[ExpiredFore];
  m_settings.m_focusedFolderColor = m_colors[FocusedFolder];
  m_settings.returnbookdays = m_returnDays->value();
  m_settings.m_scan_isbn = m_scanIsbn->isChecked();
  m_today->apply(m_settings.today);
  // On failure, the values already copied into m_settings stay in effect for this run. The message
  // names the store's data file and adds a reason only when readProblem is non-zero.
  if (!m_settings.WriteToRegistry()) {
    const kel::platform::SettingsStore store;
    const int problem = store.readProblem();
    showMessage(this, formatText("设置无法保存到“%s”。%s\r本次运行中新的设置仍然有效，"
                                 "但下次启动时不会保留。",
                                 store.dataFile().c_str(),
                                 problem ? DESK_UTF8(QStringLiteral("\r原因：") +
                                                     systemFailureReason(problem))
                                         : ""));
  }
  saveWindowPlacement(this);
  accept();
}

} // namespace desk
