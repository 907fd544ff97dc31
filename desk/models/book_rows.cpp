/*
 * Supplies the book catalogue's rows: BookPresenter copies each book record into the model without
 * its cover, takes its cells and hint from bookCellText and bookHint, and colours books of status
 * 0 apart from the alternating rows. bookColumns gives the sixteen columns that bookCellText's
 * columns 0 to 15 fill, and bookDetailText builds the detail panel's lines from the same record.
 */
#include "book_rows.h"

#include "app_settings.h"
#include "desk_context.h"
#include "record_texts.h"
#include "text_format.h"
#include "text_helpers.h"

#include <orlix_db/books_record.h>

#include <QStringList>

#include <cstring>

namespace desk {
namespace {

// Compares the GUID's bytes with a value-initialised GUID; bookHint and bookDetailText drop the
// owner and borrower lines when they match.
bool guidIsNull(const GUID &guid) {
  static const GUID none{};
  return std::memcmp(&guid, &none, sizeof none) == 0;
}

QString utf8(const std::string &text) {
  return QString::fromStdString(text);
}

class BookPresenter : public RowPresenter {
public:
  explicit BookPresenter(const DeskContext &context) : m_context(context) {}

  std::unique_ptr<trecordobject> copy(const trecordobject &record) const override {
    auto book = std::make_unique<tbook_record>(static_cast<const tbook_record &>(record));
    book->icon.clear(); // the list never shows covers; keep the cache small
    book->icon.shrink_to_fit();
    return book;
  }
  QString text(const trecordobject &record, int column) const override {
    return bookCellText(static_cast<const tbook_record &>(record), column);
  }
  QString hint(const trecordobject &record) const override {
    return bookHint(static_cast<const tbook_record &>(record));
  }
  // A book of status 0 takes the not-in-library colours for its whole row; any other row
  // alternates m_interc1 and m_interc2 with black text.
  RowColors colors(const trecordobject &record, int row) const override {
    const TAppSettings &settings = m_context.settings;
    if (static_cast<const tbook_record &>(record).bookstatus == 0)
      return {settings.m_NoInLibBookBackColor, settings.m_NoInLibBookForeColor};
    return {row % 2 == 0 ? settings.m_interc1 : settings.m_interc2, 0x000000};
  }

private:
  const DeskContext &m_context;
};

} // namespace

std::vector<ListColumn> bookColumns() {
  // Order values: columns 0-6 give 1-7, the translators 17, then 8-15.
  return {{QStringLiteral("序号"), 70, 1},      {QStringLiteral("馆内编号"), 90, 2},
          {QStringLiteral("书名"), 220, 3},     {QStringLiteral("状态"), 50, 4},
          {QStringLiteral("书架"), 50, 5},      {QStringLiteral("位置"), 50, 6},
          {QStringLiteral("作者"), 120, 7},     {QStringLiteral("翻译"), 100, 17},
          {QStringLiteral("出版社"), 130, 8},   {QStringLiteral("出版时间"), 90, 9},
          {QStringLiteral("印刷时间"), 90, 10}, {QStringLiteral("ISBN"), 120, 11},
          {QStringLiteral("开本"), 70, 12},     {QStringLiteral("备注"), 160, 13},
          {QStringLiteral("拥有者"), 90, 14},   {QStringLiteral("分类"), 110, 15}};
}

std::unique_ptr<RowPresenter> makeBookPresenter(const DeskContext &context) {
  return std::make_unique<BookPresenter>(context);
}

QString bookCellText(const tbook_record &book, int column) {
  switch (column) {
  case 0:
    return QString::number(book.IID);
  case 1:
    return utf8(book.libiid);
  case 2:
    return utf8(book.bookname);
  case 3:
    // A status of 0 or below reads 借出, anything above reads 在库.
    return book.bookstatus <= 0 ? QStringLiteral("借出") : QStringLiteral("在库");
  case 4:
    return QString::number(book.shelfno);
  case 5:
    return QString::number(book.positionid);
  case 6:
    return utf8(book.authors);
  case 7:
    return utf8(book.translators);
  case 8:
    return utf8(book.publisher);
  case 9:
    return dateText(book.publisheddate);
  case 10:
    return dateText(book.printdate);
  case 11:
    return utf8(book.ISBN);
  case 12:
    return bookFormatText(book.booksize);
  case 13:
    return utf8(book.description);
  case 14:
    return memberNameText(book.owner);
  case 15:
    // A folder id of 0 or below leaves the category cell empty.
    return book.folderid > 0 ? folderNameText(book.folderid) : QString();
  default:
    return {};
  }
}

// Builds the hover hint line by line, skipping empty strings, a zero borrow count, a zero price
// and owner or borrower GUIDs that compare as null; title and ISBN come without a label.
QString bookHint(const tbook_record &book) {
  QStringList lines;
  auto addText = [&lines](const char *format, const std::string &value) {
    if (!value.empty()) lines << formatText(format, value.c_str());
  };
  addText("%s", book.bookname);
  addText("%s", book.ISBN);
  if (book.brrowedtimes > 0) lines << formatText("借阅次数：%d", book.brrowedtimes);
  addText("作者：%s", book.authors);
  addText("翻译：%s", book.translators);
  addText("出版社：%s", book.publisher);
  // priceText and memberNameText give QStrings, passed through DESK_UTF8 to fill formatText's %s.
  if (book.price > 0) lines << formatText("书价：%s", DESK_UTF8(priceText(book.price)));
  if (!guidIsNull(book.owner))
    lines << formatText("拥有者(所属)：%s", DESK_UTF8(memberNameText(book.owner)));
  if (!guidIsNull(book.borrower))
    lines << formatText("目前借阅者：%s", DESK_UTF8(memberNameText(book.borrower)));
  addText("备注：%s", book.description);
  return lines.join(QLatin1Char('\n'));
}

QString bookDetailText(const tbook_record &book) {
  QStringList lines;
  if (!book.authors.empty()) lines << formatText("作者：%s", book.authors.c_str());
  if (!book.translators.empty()) lines << formatText("译者：%s", book.translators.c_str());
  if (!book.publisher.empty()) lines << formatText("出版社：%s", book.publisher.c_str());
  if (book.brrowedtimes > 0) lines << formatText("借阅次数：%d", book.brrowedtimes);
  if (!guidIsNull(book.owner))
    lines << QStringLiteral("书籍拥有者(所属)：") + memberNameText(book.owner);
  if (book.edition > 0) lines << formatText("版次：%d", book.edition);
  // The status line is the only one always present; every other line depends on its field being
  // set.
  lines << (book.bookstatus <= 0 ? QStringLiteral("状态：借出") : QStringLiteral("状态：在库"));
  if (book.shelfno > 0) lines << formatText("书架：%d", book.shelfno);
  if (book.positionid > 0)
    lines << formatText("位置编码:%lld", static_cast<long long>(book.positionid));
  // An odd size marks the large variant of the format below it: 33 reads 32开(大), while 32 reads
  // 32开.
  if (book.booksize > 0)
    lines << (book.booksize % 2 == 1 ? formatText("开本：%d开(大)", book.booksize - 1)
                                     : formatText("开本：%d开", book.booksize));
  if (book.folderid > 0)
    lines << formatText("所属分类:%s", DESK_UTF8(folderNameText(book.folderid)));
  // 备注 and its text go in as two separate lines.
  if (!book.description.empty()) lines << QStringLiteral("备注：") << utf8(book.description);
  return lines.join(QLatin1Char('\n'));
}

} // namespace desk
