// The main window's chains that enter books: "添加书籍" (menu, tool bar and
// the operation page's button) and "从CSV导入书本".
#include "book_entry_chains.h"
#include "dialog_runner.h"
#include "file_dialogs.h"
#include "frame_books.h"
#include "mainorx_form.h"
#include "message_boxes.h"
#include "print_desk.h"
#include "scan_input_form.h"

#include <QAction>
#include <QPushButton>

namespace desk {

// Creates the ISBN scan window once, shared by every addBook call, and turns on the add and CSV
// import actions that createActions left disabled. The operation page's button is connected only
// if it is found.
void Tfrmmainorx::connectBookChains() {
  m_isbnInput = new TfrmScanInput(m_context, this);
  QAction *add = action("actAddBook");
  add->setEnabled(true);
  connect(add, &QAction::triggered, this, &Tfrmmainorx::addBook);
  if (auto *button = findChild<QPushButton *>(QStringLiteral("btnAddBook"))) {
    button->setEnabled(true);
    connect(button, &QPushButton::clicked, this, &Tfrmmainorx::addBook);
  }
  QAction *csvImport = action("actCsvImport");
  csvImport->setEnabled(true);
  connect(csvImport, &QAction::triggered, this, &Tfrmmainorx::importBooksCsvFile);
}

void Tfrmmainorx::addBook() {
  const std::int64_t added = addBookChain(*m_books, *m_isbnInput);
  // A non-positive result means no book was added, so nothing is queued for printing.
  if (added <= 0) return;
  m_print->queueNewBook(added);
  update_statics();
}

void Tfrmmainorx::importBooksCsvFile() {
  const QString path = chooseOpenFile(this, QStringLiteral("从CSV导入书本"),
                                      QStringLiteral("excel逗号分隔符文件 (*.csv)"));
  if (path.isEmpty()) return;
  showMessage(this, QStringLiteral("注意：csv文件第一行将会被忽略！"));
  // The last book IID before the import marks where the new rows start, so the print desk queues
  // every book after it.
  const std::int64_t lastBefore = PrintDesk::lastBookIid();
  importBooksCsv(m_context, *m_books, path);
  m_print->queueBooksAfter(lastBefore);
  update_statics();
  showPage(viewpage_log);
}

} // namespace desk
