/*
 * Runs two chains that add books through orlix_db. addBookChain gives a new record a GUID and
 * defaults, takes the ISBN from the scan window and lets the book editor save it through a
 * callback that makes the library write. On success it files the book under the frame's tag,
 * refreshes the frame and announces the change. importBooksCsv drives the CSV import through
 * callbacks that show progress and log notices, counts the books added from row counts taken
 * before and after, and builds the report text from the import result.
 */
#include "book_entry_chains.h"

#include "data_changes.h"
#include "desk_context.h"
#include "dialog_runner.h"
#include "edit_book_form.h"
#include "frame_books.h"
#include "library_access.h"
#include "library_write.h"
#include "progress_form.h"
#include "scan_input_form.h"
#include "status_log.h"
#include "text_format.h"

#include <orlix_db/books_exports.h>
#include <orlix_db/books_table.h>
#include <orlix_db/circulation.h>
#include <orlix_db/csv_import.h>

#include <QApplication>
#include <QUuid>

#include <cstring>

namespace desk {

namespace {

GUID newBookGuid() {
  // Each QUuid field is copied into the matching GUID field; the eight bytes of Data4 are copied
  // as a block.
  const QUuid uuid = QUuid::createUuid();
  GUID guid{};
  guid.Data1 = uuid.data1;
  guid.Data2 = uuid.data2;
  guid.Data3 = uuid.data3;
  std::memcpy(guid.Data4, uuid.data4, sizeof guid.Data4);
  return guid;
}

std::int64_t bookCount() {
  const auto counts = library::tableRowCounts();
  // The first entry of the table row counts, or 0 when the counts cannot be read.
  return counts ? (*counts)[0] : 0;
}

struct ImportProgress {
  // May be null, and then progress is not shown. shown records whether show has been called, so
  // later calls update and close is called only then.
  ProgressWindow *window = nullptr;
  bool shown = false;
};

int importProgress(intptr_t context, const char16_t *title, const char16_t *item, int, int position,
                   int maximum) {
  auto *progress = reinterpret_cast<ImportProgress *>(context);
  // Returning 0 lets the import go on; only a stop request answers 1.
  if (!progress->window) return 0;
  QString titleText = title ? QString::fromUtf16(title) : QString();
  if (titleText.isEmpty()) titleText = QStringLiteral("导入中");
  const QString itemText = item ? QString::fromUtf16(item) : QString();
  // The first call opens the window. Later calls update it only while it still exists, and a
  // failed update still lets the import go on.
  if (progress->shown && progress->window->exists()) {
    if (progress->window->stopRequested()) return 1;
    if (!progress->window->update(&titleText, &itemText, nullptr, position, maximum)) return 0;
  } else {
    const QString caption = QStringLiteral("请稍后");
    progress->window->show(&caption, &titleText, &itemText, position, maximum, nullptr);
    progress->shown = true;
  }
  // Lets the window repaint and "取消" be pressed.
  QApplication::processEvents();
  return 0;
}

int importNotice(intptr_t, int level, const char16_t *text) {
  // Each notice goes to the operation log at the level the import gives; a null text logs an empty
  // line.
  app_status_log(text ? QString::fromUtf16(text) : QString(), false, level);
  return 0;
}

} // namespace

// Returns the new book's IID, or 0 when the scan or the editor is cancelled.
std::int64_t addBookChain(TframeBooks &books, TfrmScanInput &scan) {
  tbook_record record;
  record.bookguid = newBookGuid();
  record.bookstatus = BOOK_STATUS_IN_LIBRARY;
  record.booksize = 16;
  record.lang = kDefaultBookLanguage;
  scan.setPrompt(QStringLiteral("输入ISBN号"));
  scan.clearInput();
  if (scan.runChain() != QDialog::Accepted) return 0;
  record.ISBN = scan.inputText().toStdString();

  // The folder is fixed before editing; the tag, if any, is applied after the save.
  const TframeBooks::BookFiling filing = books.newBookFiling();
  record.folderid = filing.folderIID;
  TfrmEditBook *editor = books.bookEditor();
  editor->setrecord(record);
  std::int64_t iid = -1;
  // The callback writes iid by reference, so the chain reads the new IID after the editor closes.
  editor->setSave([&books, &iid](const tbook_record &edited) {
    const QString name = QString::fromStdString(edited.bookname);
    const WriteOutcome outcome = runLibraryWrite(&books, QStringLiteral("添加书籍"), [&] {
      iid = books_add_record(edited.folderid, &edited, 1, nullptr, 0);
      // Any IID above zero counts as result 1; zero or a negative value is passed on as the
      // result.
      return iid > 0 ? 1 : int(iid);
    });
    // When the write is held elsewhere, nothing is saved and an empty answer is returned, which is
    // not done.
    if (outcome.heldElsewhere) {
      reportNothingSaved(QStringLiteral("添加书籍"), outcome);
      return SaveAnswer{};
    }
    if (iid < 1)
      return refusedSave(formatText("添加书本 %s 失败", DESK_UTF8(name)),
                         {outcome.result, outcome.errorCode, outcome.errorText},
                         {.libraryNumber = QString::fromStdString(edited.libiid)});
    return SaveAnswer::done();
  });
  const int answer = runDialog(*editor);
  // Cleared before returning, because the callback holds references to this function's locals.
  editor->setSave({});
  if (answer != QDialog::Accepted) return 0;
  const QString name = QString::fromStdString(editor->resultrecord().bookname);
  QString tagged;
  // A failed tag assignment is logged, but the book stays added and its IID is still returned.
  if (filing.tagIID > 0) {
    const QString tagName = library::findFolderByID_Quick(filing.tagIID).value_or(QString());
    kel::db::Ref<tbookstable_interface> table(create_com_bookstable_obj());
    if (table && table->assignToTag(&iid, 1, filing.tagIID) >= 0)
      tagged = formatText("（已加入标签 \"%s\"）", DESK_UTF8(tagName));
    else
      app_status_log(
          formatText("书本 %s 加入标签 \"%s\" 失败", DESK_UTF8(name), DESK_UTF8(tagName)) +
              QStringLiteral(" : ") + library::lastErrorText(),
          true, 2);
  }
  // The frame goes back to folder 0 and reloads, so the new book can be seen.
  books.setfolderid(0);
  books.updatedb(true);
  app_status_log(formatText("添加书本 %s 操作成功！", DESK_UTF8(name)) + tagged, true, 0);
  announceDataChange(dataBooks, &books);
  return iid;
}

CsvImportReport importBooksCsv(DeskContext &context, TframeBooks &books, const QString &path) {
  ImportProgress progress{context.progress, false};
  KEL_ImportCallbacks callbacks{};
  callbacks.context = reinterpret_cast<intptr_t>(&progress);
  callbacks.progress = importProgress;
  callbacks.notice = importNotice;

  // 0: the reason of a refused line goes into the error state, so the
  // report can name it.
  const std::int64_t before = bookCount();
  CsvImportReport report;
  // The error text is read right after the import, before anything else can change the error
  // state.
  report.result = orlix_import_books_from_csv(path.toUtf8().constData(), 0, &callbacks);
  const QString failure = library::lastErrorText();
  if (progress.shown && context.progress) context.progress->close();
  // Counted from the difference in row counts, so the books kept before a stop or a failing line
  // are counted too.
  report.booksAdded = bookCount() - before;

  const QString file = QStringLiteral("\n文件：") + path;
  // A positive result is the number imported; the two named codes mean nothing read and stopped by
  // the user, and any other result is a failure.
  if (report.result >= 1) {
    report.text = formatText("书籍导入完成,成功导入%d本书! 具体请查看操作日志。", report.result) +
                  QStringLiteral("\n导入文件：") + path;
  } else if (report.result == CSV_IMPORT_NOTHING_READ) {
    report.text = QStringLiteral("书籍导入完成,具体请查看操作日志。") + file;
  } else if (report.result == CSV_IMPORT_STOPPED) {
    report.text = formatText("书籍导入已取消,取消之前导入的%lld本书已保留。具体请查看操作日志。",
                             static_cast<long long>(report.booksAdded)) +
                  file;
  } else {
    report.text = QStringLiteral("书籍导入失败 : ") + failure +
                  formatText("\n出错行之前导入的%lld本书已保留。具体请查看操作日志。",
                             static_cast<long long>(report.booksAdded)) +
                  file;
  }
  // Logged at level 0 for any result of zero or more, and at level 2 otherwise.
  app_status_log(report.text, true, report.result >= 0 ? 0 : 2);
  if (report.booksAdded > 0) books.updatedb(true);
  // The skipped lines' notices are in the operation log either way.
  announceDataChange(report.booksAdded > 0 ? unsigned(dataBooks | dataFolders) : unsigned(dataLog),
                     &books);
  return report;
}

} // namespace desk
