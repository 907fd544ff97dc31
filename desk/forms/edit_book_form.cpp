/*
 * Implements the modal book editor. buildLayout places labelled boxes in a two-column grid, and
 * setrecord copies a book record into them. Date and price text is checked on every edit, and on
 * OK readBack writes the boxes into the copy, which goes to the save function. Errors are kept per
 * id in a map plus an order list, and the red label shows the one raised last. An ISBN look-up
 * runs through IsbnLookup and fills the boxes when its finished signal arrives. setrecord and done
 * abort any look-up still running and reset its button.
 */
#include "edit_book_form.h"

#include "app_settings.h"
#include "desk_context.h"
#include "message_boxes.h"
#include "record_texts.h"
#include "text_helpers.h"

#include <orlix_db/books_exports.h>

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstring>

namespace desk {

namespace {

// Keys of the two error kinds in m_errorstrings and m_errorOrder; each kind holds at most one
// message.
constexpr int kDateError = 0;
constexpr int kPriceError = 1;

// A GUID counts as unset when its bytes equal a value-initialized GUID; used for the book GUID,
// the borrower and the owner.
bool guidIsNull(const GUID &guid) {
  const GUID null{};
  return std::memcmp(&guid, &null, sizeof guid) == 0;
}

// Picks the item whose data equals value. A value with no item leaves nothing selected and shows
// the number as typed text, which readValue then reads back as that same number.
void selectValue(QComboBox *box, int value) {
  const int index = box->findData(value);
  if (index >= 0) {
    box->setCurrentIndex(index);
  } else {
    box->setCurrentIndex(-1);
    box->setEditText(QString::number(value));
  }
}

// Matches by item text, for the words a look-up returns; unmatched text is kept as typed text, and
// readValue later keeps the old value for it unless it is all digits.
void selectText(QComboBox *box, const QString &text) {
  const int index = box->findText(text);
  if (index >= 0) {
    box->setCurrentIndex(index);
  } else {
    box->setCurrentIndex(-1);
    box->setEditText(text);
  }
}

// The selected item's value; a typed number; otherwise the value unchanged.
int readValue(const QComboBox *box, int unchanged) {
  const int index = box->currentIndex();
  // An index that is still set but whose text differs means the user typed over the selection, so
  // the item's data is not used.
  if (index >= 0 && box->currentText() == box->itemText(index)) return box->itemData(index).toInt();
  const QString typed = box->currentText().trimmed();
  // At most nine digits keeps toInt inside int. For example "16" gives 16, while "16k" or a
  // ten-digit text keeps the previous value.
  if (isDigitsOnly(typed) && typed.size() <= 9) return typed.toInt();
  return unchanged;
}

// A number box: digits only, 0 when empty, otherwise unchanged.
int readCount(const QLineEdit *box, int unchanged) {
  const QString text = box->text().trimmed();
  // An empty box clears the count to 0 rather than keeping the old value.
  if (text.isEmpty()) return 0;
  if (isDigitsOnly(text) && text.size() <= 9) return text.toInt();
  return unchanged;
}

} // namespace

TfrmEditBook::TfrmEditBook(DeskContext &context, QWidget *parent)
    : QDialog(parent), m_context(context), m_lookup(new IsbnLookup(this)) {
  setWindowTitle(QStringLiteral("书籍编辑"));
  buildLayout();
  connect(m_lookup, &IsbnLookup::finished, this, &TfrmEditBook::onLookupFinished);
}

TfrmEditBook::~TfrmEditBook() = default;

void TfrmEditBook::addRow(const QString &label, QWidget *box, bool wide) {
  // m_cell counts half-rows: even cells are left, odd cells are right. A wide box spans columns 1
  // to 3, so it must start on the left and skips an odd cell. Example: with m_cell at 3, a wide
  // box moves to 4, lands at row 2 column 0, and leaves m_cell at 6.
  if (wide && m_cell % 2 == 1) ++m_cell;
  const int row = m_cell / 2;
  const int column = (m_cell % 2) * 2;
  m_grid->addWidget(new QLabel(label, this), row, column);
  m_grid->addWidget(box, row, column + 1, 1, wide ? 3 : 1);
  m_cell += wide ? 2 : 1;
}

QLineEdit *TfrmEditBook::addLine(const QString &label, const char *objectName, bool wide) {
  auto *line = new QLineEdit(this);
  line->setObjectName(QString::fromLatin1(objectName));
  addRow(label, line, wide);
  return line;
}

QComboBox *TfrmEditBook::addCombo(const QString &label, const char *objectName,
                                  const QList<ValueItem> &items) {
  auto *box = new QComboBox(this);
  box->setObjectName(QString::fromLatin1(objectName));
  // Every box also takes a typed number.
  box->setEditable(true);
  // NoInsert keeps typed text from becoming a new item, so readValue sees it as typed text and not
  // as an item with data.
  box->setInsertPolicy(QComboBox::NoInsert);
  for (const ValueItem &item : items)
    box->addItem(item.text, item.value);
  addRow(label, box);
  return box;
}

void TfrmEditBook::buildLayout() {
  auto *layout = new QVBoxLayout(this);
  // Shows the record's folder name only; it stays disabled.
  m_folder = new QPushButton(this);
  m_folder->setObjectName(QStringLiteral("btnFolder"));
  m_folder->setEnabled(false);
  m_guid = new QLabel(this);
  m_guid->setStyleSheet(QStringLiteral("color: grey"));
  auto *top = new QHBoxLayout;
  top->addWidget(m_folder);
  top->addWidget(m_guid, 1);
  layout->addLayout(top);

  m_grid = new QGridLayout;
  layout->addLayout(m_grid);
  addLine(QStringLiteral("书名"), "edtName", true);
  auto *isbnRow = new QWidget(this);
  auto *isbnLayout = new QHBoxLayout(isbnRow);
  isbnLayout->setContentsMargins(0, 0, 0, 0);
  auto *isbn = new QLineEdit(isbnRow);
  isbn->setObjectName(QStringLiteral("edtISBN"));
  m_lookupButton = new QPushButton(QStringLiteral("网络查询"), isbnRow);
  m_lookupButton->setObjectName(QStringLiteral("btnLookup"));
  isbnLayout->addWidget(isbn, 1);
  isbnLayout->addWidget(m_lookupButton);
  // The ISBN box and its look-up button share one wide row so the button sits beside the box it
  // reads.
  addRow(QStringLiteral("ISBN"), isbnRow, true);
  addLine(QStringLiteral("馆内编号"), "edtLibIID");
  addLine(QStringLiteral("书架号"), "edtShelf");
  addLine(QStringLiteral("编号"), "edtPosition");
  m_borrowedTimes = new QLabel(this);
  // An unlabelled cell for the borrowed count; the current borrower gets a similar cell below the
  // price.
  addRow(QString(), m_borrowedTimes);
  addLine(QStringLiteral("作者"), "edtAuthors", true);
  addLine(QStringLiteral("译者"), "edtTranslators", true);
  addLine(QStringLiteral("出版社"), "edtPublisher", true);
  addLine(QStringLiteral("版次"), "edtEdition");
  addLine(QStringLiteral("印次"), "edtImpression");
  addLine(QStringLiteral("出版时间"), "edtPublished");
  addLine(QStringLiteral("印刷时间"), "edtPrinted");
  addCombo(QStringLiteral("开本"), "cbxSize", bookSizeItems());
  addCombo(QStringLiteral("语言"), "cbxLang", languageItems());
  addCombo(QStringLiteral("纸张"), "cbxPaper", paperItems());
  addCombo(QStringLiteral("封装"), "cbxPack", packItems());
  addLine(QStringLiteral("价格"), "edtPrice");
  m_borrower = new QLabel(this);
  addRow(QString(), m_borrower);

  auto *ownerRow = new QWidget(this);
  auto *ownerLayout = new QHBoxLayout(ownerRow);
  ownerLayout->setContentsMargins(0, 0, 0, 0);
  m_owner = new QLineEdit(ownerRow);
  m_owner->setObjectName(QStringLiteral("edtOwner"));
  m_owner->setReadOnly(true);
  m_ownerSelect = new QPushButton(QStringLiteral("..."), ownerRow);
  m_ownerSelect->setObjectName(QStringLiteral("btnOwner"));
  m_ownerSelect->setEnabled(false); // until the desk gives an owner chooser
  m_ownerClear = new QPushButton(QStringLiteral("X"), ownerRow);
  m_ownerClear->setObjectName(QStringLiteral("btnOwnerClear"));
  ownerLayout->addWidget(m_owner, 1);
  ownerLayout->addWidget(m_ownerSelect);
  ownerLayout->addWidget(m_ownerClear);
  addRow(QStringLiteral("拥有者"), ownerRow, true);

  layout->addWidget(new QLabel(QStringLiteral("说明："), this));
  m_description = new QPlainTextEdit(this);
  m_description->setObjectName(QStringLiteral("memDescription"));
  m_description->setMaximumHeight(90);
  layout->addWidget(m_description);

  m_error = new QLabel(this);
  m_error->setObjectName(QStringLiteral("lblError"));
  m_error->setStyleSheet(QStringLiteral("color: red"));
  m_error->hide();
  layout->addWidget(m_error);

  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  m_ok = new QPushButton(QStringLiteral("确定"), this);
  m_ok->setObjectName(QStringLiteral("btnOK"));
  m_ok->setDefault(true);
  auto *cancel = new QPushButton(QStringLiteral("取消"), this);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  buttons->addWidget(m_ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);

  connect(m_ok, &QPushButton::clicked, this, &TfrmEditBook::tryAccept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_lookupButton, &QPushButton::clicked, this, &TfrmEditBook::lookUpIsbn);
  // Does nothing without a chooser. A chosen GUID changes only the copy, which is stored on OK;
  // cancelling the chooser keeps the current owner.
  connect(m_ownerSelect, &QPushButton::clicked, this, [this] {
    if (!m_ownerChooser) return;
    if (const std::optional<GUID> owner = m_ownerChooser()) {
      frecord.owner = *owner;
      showOwner();
    }
  });
  connect(m_ownerClear, &QPushButton::clicked, this, [this] {
    // A value-initialized GUID is what showOwner and guidIsNull treat as no owner.
    frecord.owner = GUID{};
    showOwner();
  });
  // edit() finds boxes by object name, so these connections must come after the addLine calls that
  // create them.
  connect(edit("edtPublished"), &QLineEdit::textChanged, this, &TfrmEditBook::checkDates);
  connect(edit("edtPrinted"), &QLineEdit::textChanged, this, &TfrmEditBook::checkDates);
  connect(edit("edtPrice"), &QLineEdit::textChanged, this, &TfrmEditBook::checkPrice);
}

QLineEdit *TfrmEditBook::edit(const char *objectName) const {
  // Searches every child widget by object name; an unknown name gives null, and callers here use
  // the result without checking.
  return findChild<QLineEdit *>(QString::fromLatin1(objectName));
}

QComboBox *TfrmEditBook::combo(const char *objectName) const {
  return findChild<QComboBox *>(QString::fromLatin1(objectName));
}

QString TfrmEditBook::errorText() const {
  // A hidden label means no error is raised, reported as empty text.
  return m_error->isHidden() ? QString() : m_error->text();
}

void TfrmEditBook::setError(int id, bool present, const QString &text) {
  // Removing the id first and appending it again moves a re-raised error to the end, so the label
  // always shows the latest one. Example: a date error and then a price error shows the price
  // message; fixing the price falls back to the date message.
  m_errorOrder.removeAll(id);
  if (present) {
    m_errorstrings.insert(id, text);
    m_errorOrder.append(id);
  } else {
    m_errorstrings.remove(id);
  }
  if (m_errorOrder.isEmpty()) {
    m_error->clear();
    m_error->hide();
  } else {
    m_error->setText(m_errorstrings.value(m_errorOrder.last()));
    m_error->show();
  }
}

void TfrmEditBook::checkDates() {
  // While setrecord fills the boxes, each textChanged would check half-filled fields; the tag
  // skips those runs and setrecord checks once at the end.
  if (m_updatectrl_tag) return;
  // Both boxes share the one date error, so both are checked.
  const bool valid = dateBoxTextValid(edit("edtPublished")->text()) &&
                     dateBoxTextValid(edit("edtPrinted")->text());
  setError(kDateError, !valid, QStringLiteral("无效日期"));
}

void TfrmEditBook::checkPrice() {
  if (m_updatectrl_tag) return;
  // The price is valid exactly when readPriceHundredths can parse it; the same parse runs again in
  // readBack.
  const bool valid = readPriceHundredths(edit("edtPrice")->text()).has_value();
  setError(kPriceError, !valid, QStringLiteral("无效价格(参考:23.24)"));
}

void TfrmEditBook::setOwnerChooser(OwnerChooser chooser) {
  m_ownerChooser = std::move(chooser);
  // An empty function disables the "..." button, so its click handler is only reachable with a
  // chooser set.
  m_ownerSelect->setEnabled(static_cast<bool>(m_ownerChooser));
}

void TfrmEditBook::showOwner() {
  m_owner->setText(guidIsNull(frecord.owner) ? QStringLiteral("默认")
                                             : memberNameText(frecord.owner));
}

void TfrmEditBook::setrecord(const tbook_record &record) {
  // A look-up started for the previous record is stopped so its result cannot fill this record's
  // boxes.
  m_lookup->abort();
  m_lookupButton->setText(QStringLiteral("网络查询"));
  m_lookupButton->setEnabled(true);
  // The editor works on this copy; fields without a box, such as the folder, borrower, GUIDs and
  // borrowed count, pass through to resultrecord unchanged.
  frecord = record;
  m_updatectrl_tag = true;
  m_folder->setText(folderNameText(record.folderid));
  m_guid->setText(guidIsNull(record.bookguid)
                      ? QString()
                      : QStringLiteral("GUID:") + guidBracedText(record.bookguid));
  edit("edtName")->setText(QString::fromStdString(record.bookname));
  edit("edtISBN")->setText(QString::fromStdString(record.ISBN));
  edit("edtLibIID")->setText(QString::fromStdString(record.libiid));
  edit("edtShelf")->setText(QString::number(record.shelfno));
  edit("edtPosition")->setText(QString::number(record.positionid));
  m_borrowedTimes->setText(QStringLiteral("借阅次数：%1").arg(record.brrowedtimes));
  edit("edtAuthors")->setText(QString::fromStdString(record.authors));
  edit("edtTranslators")->setText(QString::fromStdString(record.translators));
  edit("edtPublisher")->setText(QString::fromStdString(record.publisher));
  edit("edtEdition")->setText(QString::number(record.edition));
  edit("edtImpression")->setText(QString::number(record.impression));
  edit("edtPublished")->setText(dateBoxText(record.publisheddate));
  edit("edtPrinted")->setText(dateBoxText(record.printdate));
  selectValue(combo("cbxSize"), record.booksize);
  selectValue(combo("cbxLang"), record.lang);
  selectValue(combo("cbxPaper"), record.paper);
  selectValue(combo("cbxPack"), record.pack);
  edit("edtPrice")->setText(priceText(record.price));
  m_borrower->setText(guidIsNull(record.borrower)
                          ? QStringLiteral("当前借阅者：无")
                          : QStringLiteral("当前借阅者：\n") + memberNameText(record.borrower));
  showOwner();
  m_description->setPlainText(QString::fromStdString(record.description));
  // Errors from the previous record are dropped, and the two checks below rebuild them and update
  // the label for the new text.
  m_errorstrings.clear();
  m_errorOrder.clear();
  m_updatectrl_tag = false;
  checkDates();
  checkPrice();
}

bool TfrmEditBook::readBack() {
  const std::optional<std::int64_t> price = readPriceHundredths(edit("edtPrice")->text());
  const std::optional<std::uint64_t> published = readDateBox(edit("edtPublished")->text());
  const std::optional<std::uint64_t> printed = readDateBox(edit("edtPrinted")->text());
  // Any unparsable date or price returns before a field of the copy changes, so a failed read
  // leaves frecord as it was.
  if (!price || !published || !printed) return false;
  frecord.bookname = edit("edtName")->text().toStdString();
  frecord.ISBN = edit("edtISBN")->text().toStdString();
  frecord.libiid = edit("edtLibIID")->text().toStdString();
  frecord.authors = edit("edtAuthors")->text().toStdString();
  frecord.translators = edit("edtTranslators")->text().toStdString();
  frecord.publisher = edit("edtPublisher")->text().toStdString();
  frecord.description = m_description->toPlainText().toStdString();
  bool ok = false;
  // Shelf and position take anything toInt or toLongLong accepts, and 0 otherwise. Edition and
  // impression, read through readCount, keep their old value on bad text instead.
  const qlonglong position = edit("edtPosition")->text().trimmed().toLongLong(&ok);
  frecord.positionid = ok ? position : 0;
  const int shelf = edit("edtShelf")->text().trimmed().toInt(&ok);
  frecord.shelfno = ok ? shelf : 0;
  frecord.edition = readCount(edit("edtEdition"), frecord.edition);
  frecord.impression = readCount(edit("edtImpression"), frecord.impression);
  frecord.publisheddate = *published;
  frecord.printdate = *printed;
  frecord.booksize = readValue(combo("cbxSize"), frecord.booksize);
  frecord.lang = readValue(combo("cbxLang"), frecord.lang);
  frecord.paper = readValue(combo("cbxPaper"), frecord.paper);
  frecord.pack = readValue(combo("cbxPack"), frecord.pack);
  // The price is parsed in hundredths and then narrowed to the record's int field.
  frecord.price = int(*price);
  return true;
}

void TfrmEditBook::tryAccept() {
  // Errors already on show block first; readBack parses again, so the copy is only filled from
  // text that parses.
  if (!m_errorstrings.isEmpty() || !readBack()) {
    showMessage(this, QStringLiteral("请根据提示修改后再重试!"));
    return;
  }
  // The check sets no error of its own (a stale one could show), and a
  // missing title is the only thing it refuses.
  if (!checkbookRecordValid(&frecord)) {
    showMessage(this, QStringLiteral("数据输入错误 : 书名不能为空"));
    return;
  }
  // Without a save function the save counts as done and the dialog simply accepts, leaving the
  // caller to read resultrecord.
  const SaveAnswer answer = m_save ? m_save(frecord) : SaveAnswer::done();
  if (!answer.saved) {
    // A refused save keeps the dialog open with everything typed. Only a library-number fault
    // passes a box for the focus; every other fault passes null.
    showRefusedSave(this, answer,
                    answer.field == FaultField::BookLibraryNumber ? edit("edtLibIID") : nullptr);
    return;
  }
  accept();
}

void TfrmEditBook::done(int result) {
  // A look-up never outlives the editor's use.
  m_lookup->abort();
  m_lookupButton->setText(QStringLiteral("网络查询"));
  m_lookupButton->setEnabled(true);
  QDialog::done(result);
}

void TfrmEditBook::lookUpIsbn() {
  const QString isbn = edit("edtISBN")->text().trimmed();
  if (isbn.isEmpty()) {
    showMessage(this, QStringLiteral("请输入ISBN后重试！"));
    return;
  }
  // Hosts and timeout are read from the desk context at each look-up, so changed settings apply to
  // the next one.
  IsbnLookupSettings settings;
  settings.searchHost = m_context.settings.isbnSearchHost;
  settings.productHost = m_context.settings.isbnProductHost;
  settings.transferTimeoutMs = m_context.lookupTransferTimeoutMs;
  m_lookup->setSettings(settings);
  // The button stays disabled until onLookupFinished, so this button cannot start a second look-up
  // while one runs.
  m_lookupButton->setText(QStringLiteral("稍等..."));
  m_lookupButton->setEnabled(false);
  m_lookup->start(isbn);
}

void TfrmEditBook::onLookupFinished(const IsbnLookupOutcome &outcome) {
  m_lookupButton->setText(QStringLiteral("网络查询"));
  m_lookupButton->setEnabled(true);
  // A failure text shows a message and leaves every box as it was.
  if (!outcome.failure.isEmpty()) {
    showMessage(this, outcome.failure);
    return;
  }
  const BookLookupResult &book = outcome.book;
  // These boxes are overwritten even with empty text. Both dates change only when
  // lookupDateAsBoxText gives non-empty text. Setting the price and date boxes fires textChanged,
  // so their checks run on the new text.
  edit("edtName")->setText(book.title);
  edit("edtAuthors")->setText(book.authors);
  edit("edtTranslators")->setText(book.translators);
  edit("edtPublisher")->setText(book.publisher);
  edit("edtPrice")->setText(book.price);
  if (const QString date = lookupDateAsBoxText(book.publishedDate); !date.isEmpty())
    edit("edtPublished")->setText(date);
  if (const QString date = lookupDateAsBoxText(book.printDate); !date.isEmpty())
    edit("edtPrinted")->setText(date);
  edit("edtEdition")->setText(book.edition);
  edit("edtImpression")->setText(book.impression);
  selectText(combo("cbxPaper"), book.paper);
  selectText(combo("cbxPack"), book.binding);
  // The format text is mapped to a size value; a value with no item shows as a typed number
  // through selectValue.
  selectValue(combo("cbxSize"), bookSizeFromFormatText(book.format));
  // An empty title is reported as not found, after the boxes above have already been overwritten.
  if (book.title.isEmpty())
    showMessage(this, QStringLiteral("貌似这次手气不怎么好，找不到这本书!"));
}

} // namespace desk
