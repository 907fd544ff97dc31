// TOptionsForm ("设置"): the settings the staff may change (lending period,
// scan mode, list colours), the database maintenance and the move of the
// database file. "确定" applies everything and writes the settings; "取消"
// discards what was changed in the window.
#pragma once

#include <QDialog>

#include <cstdint>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace desk {

class DatabaseSwitch;
class TAppSettings;
class TtodayOptionsPage;

class TOptionsForm : public QDialog {
  Q_OBJECT
public:
  TOptionsForm(TAppSettings &settings, DatabaseSwitch &database, QWidget *parent = nullptr);

  // The colour boxes, in the order of the settings they edit.
  enum ColorBox {
    Interval1,
    Interval2,
    LentBack,
    LentFore,
    ExpiredBack,
    ExpiredFore,
    FocusedFolder,
    ColorBoxCount
  };
  std::uint32_t boxColor(ColorBox box) const;
  void setBoxColor(ColorBox box, std::uint32_t color);

  QSpinBox *lendingDaysEdit() const { return m_returnDays; }
  QCheckBox *scanIsbnCheck() const { return m_scanIsbn; }
  QLineEdit *databaseFileEdit() const { return m_dbFile; }
  QPushButton *resetButton() const { return m_reset; }
  QTabWidget *pages() const { return m_pages; }
  TtodayOptionsPage *todayPage() const { return m_today; }
  // Set when the database file was moved.
  bool needUpdateDb() const { return m_needupdatedb; }

public Q_SLOTS:
  // "确定": move the database when asked, take the settings, write them, close.
  void applyAndClose();
  // "复位默认值": only the colour boxes go back to their defaults.
  void resetColors();
  void checkDatabase();
  void compactDatabase();
  void openContainingFolder();
  void chooseDatabaseFile();

private:
  QWidget *buildGeneralPage();
  QWidget *buildColorPage();
  QWidget *buildDatabasePage();
  void pickColor(ColorBox box);
  // False when a move was asked for and failed (the user has been told).
  bool moveDatabaseIfAsked();

  TAppSettings &m_settings;
  DatabaseSwitch &m_database;
  bool m_needupdatedb = false;
  std::uint32_t m_colors[ColorBoxCount] = {};
  QLabel *m_colorBoxes[ColorBoxCount] = {};
  QTabWidget *m_pages = nullptr;
  TtodayOptionsPage *m_today = nullptr;
  QSpinBox *m_returnDays = nullptr;
  QCheckBox *m_scanIsbn = nullptr;
  QLineEdit *m_dbFile = nullptr;
  QPushButton *m_reset = nullptr;
};

} // namespace desk
