// TfrmSavrixMain ("KEL备份恢复程序"): the export page (pick components, name
// the package, "开始导出") or the import page (name a package, see what it
// holds, "下一步 >"), one of them per run, over one backup engine.
//
// While the engine runs, the window stays disabled until it has returned,
// and a cancel pressed in the progress window holds for the rest of the run,
// whatever the engine or a component asks afterwards.
#pragma once

#include "command_line.h"
#include "engine_callbacks.h"

#include "arcline/arcline.h"
#include "kel_db/ref.h"

#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTreeWidget;

namespace savrix {

class TProgressWindow;

class TfrmSavrixMain : public QWidget, public ProgressSink {
  Q_OBJECT
public:
  explicit TfrmSavrixMain(const CommandLine &commandLine, QWidget *parent = nullptr);
  ~TfrmSavrixMain() override;

  int reportProgress(const QString &title, const QString &item, int position, int maximum) override;

  void startExport();
  void startImport();

  // For tests and the screenshot: the widgets a user works with.
  QStackedWidget *pages() const { return m_pages; }
  QWidget *exportPage() const { return m_exportPage; }
  QWidget *importPage() const { return m_importPage; }
  QTreeWidget *componentList() const { return m_components; }
  QTreeWidget *packageList() const { return m_package; }
  QLineEdit *exportFileEdit() const { return m_exportFile; }
  QLineEdit *importFileEdit() const { return m_importFile; }
  QPushButton *startExportButton() const { return m_startExport; }
  QPushButton *nextButton() const { return m_next; }
  QPushButton *exportFinishButton() const { return m_exportFinish; }
  QPushButton *importFinishButton() const { return m_importFinish; }
  QLabel *messageLabel() const { return m_message; }
  TProgressWindow *progressWindow() const { return m_progress.get(); }

protected:
  void closeEvent(QCloseEvent *event) override;

private:
  QWidget *buildExportPage();
  QWidget *buildImportPage();
  void fillComponentList();
  void updateStartExport();
  void updateNext();
  void exportFileEdited();
  void importFileEdited();
  void showRedMessage(const QString &text);
  void closeProgress();

  // Scope of one engine run: the window disabled, the sink set, the cancel
  // flag cleared at the start and the progress window closed at the end.
  class RunScope;

  CommandLine m_commandLine;
  kel::db::Ref<TIArcline> m_engine;
  std::unique_ptr<TProgressWindow> m_progress;
  bool m_running = false;
  bool m_stopRequested = false;

  QStackedWidget *m_pages;
  QLabel *m_message;
  QWidget *m_exportPage;
  QTreeWidget *m_components;
  QLabel *m_componentsEmpty;
  QLineEdit *m_exportFile;
  QPushButton *m_startExport;
  QPushButton *m_exportFinish;
  QWidget *m_importPage;
  QLineEdit *m_importFile;
  QTreeWidget *m_package;
  QLabel *m_packageEmpty;
  QPushButton *m_back;
  QPushButton *m_next;
  QPushButton *m_importFinish;
};

} // namespace savrix
