/*
 * Builds the row presenters and column lists of the borrow history, consumption, operation log and
 * operator lists. AlternatingPresenter holds the shared part: it copies a record as its concrete
 * type, forwards text and hint requests to the subclass's cell and rowHint, and colours rows by
 * parity from the settings. HistoryPresenter overrides the colours for books still out, and
 * UserPresenter overrides the copy so the password is left behind. Each list's column function
 * must list its headers in the same order as its presenter's cell switch, since the model passes
 * column indices straight through.
 */
#include "record_rows.h"

#include "app_settings.h"
#include "desk_context.h"
#include "library_access.h"
#include "record_texts.h"
#include "text_helpers.h"

#include <orlix_db/consumes.h>
#include <orlix_db/history.h>
#include <orlix_db/operators.h>
#include <orlix_db/oplog.h>

#include <QStringList>

namespace desk {
namespace {

// Record strings are std::string values taken as UTF-8.
QString utf8(const std::string &text) {
  return QString::fromStdString(text);
}

// Every value gives one line, so an empty value leaves a blank line in the hint.
QString hintLines(std::initializer_list<std::string> values) {
  QStringList lines;
  for (const std::string &value : values)
    lines << utf8(value);
  return lines.join(QLatin1Char('\n'));
}

// Alternating row colours; subclasses say how a record reads.
template <typename Record> class AlternatingPresenter : public RowPresenter {
public:
  // The context is held by reference and must outlive the presenter; the hooks read the settings
  // and the current time from it at each call.
  explicit AlternatingPresenter(const DeskContext &context) : m_context(context) {}
  // The static_cast assumes the model only hands in records of the presenter's Record type.
  std::unique_ptr<trecordobject> copy(const trecordobject &record) const override {
    return std::make_unique<Record>(static_cast<const Record &>(record));
  }
  QString text(const trecordobject &record, int column) const override {
    return cell(static_cast<const Record &>(record), column);
  }
  QString hint(const trecordobject &record) const override {
    return rowHint(static_cast<const Record &>(record));
  }
  // Even rows take the first alternating colour and odd rows the second; the foreground is passed
  // as 0 to the model's colour conversion.
  RowColors colors(const trecordobject &, int row) const override {
    return {row % 2 == 0 ? m_context.settings.m_interc1 : m_context.settings.m_interc2, 0};
  }

protected:
  virtual QString cell(const Record &record, int column) const = 0;
  virtual QString rowHint(const Record &record) const = 0;
  const DeskContext &m_context;
};

class HistoryPresenter : public AlternatingPresenter<t_his_record> {
public:
  using AlternatingPresenter::AlternatingPresenter;
  RowColors colors(const trecordobject &record, int row) const override {
    // A book still out is drawn in the lent colours.
    if ((static_cast<const t_his_record &>(record).status & 1) == 0)
      return {m_context.settings.m_NoInLibBookBackColor, m_context.settings.m_NoInLibBookForeColor};
    return AlternatingPresenter::colors(record, row);
  }

protected:
  QString cell(const t_his_record &lending, int column) const override {
    switch (column) {
    case 0:
      return QString::number(lending.IID);
    case 1:
      return utf8(lending.membername);
    case 2:
      return lending.action == 0   ? QStringLiteral("借阅")
             : lending.action == 1 ? QStringLiteral("归还")
                                   : QStringLiteral("<未知>");
    case 3:
      // Status bit 0 set means the book is back in the library; the lent colours and the due text
      // read the same bit.
      return (lending.status & 1) ? QStringLiteral("在库") : QStringLiteral("出库");
    case 4:
      return dateTimeText(lending.eventtime);
    case 5:
      return utf8(lending.bookname);
    case 6:
      // The due text depends on the current time, so a repaint can change it while the record
      // stays the same.
      return dueText(lending.rtime, lending.status, m_context.now());
    case 7:
      return utf8(lending.description);
    case 8:
      return utf8(lending.isbn);
    case 9:
      // A lending's renewals are counted in its "due" column.
      return lending.action == 0 && lending.due > 0
                 ? QString::number(lending.due) + QStringLiteral("次")
                 : QString();
    default:
      return {};
    }
  }
  // Three lines: the member, the book and the lending's note.
  QString rowHint(const t_his_record &lending) const override {
    return hintLines({lending.membername, lending.bookname, lending.description});
  }
};

class ConsumePresenter : public AlternatingPresenter<tconsume_record> {
public:
  using AlternatingPresenter::AlternatingPresenter;

protected:
  QString cell(const tconsume_record &row, int column) const override {
    switch (column) {
    case 0:
      return QString::number(row.IID);
    case 1:
      return utf8(row.membername);
    case 2:
      return utf8(row.cardid);
    // Only the low 16 bits of consumetype are passed to the product lookup. A failed lookup gives
    // an empty name, and consumeTypeText then falls back to its generic text.
    case 3: {
      const QString product =
          library::product_getname(row.consumetype & 0xFFFF).value_or(QString());
      return consumeTypeText(row.consumetype, product);
    }
    case 4:
      return moneyText(row.account);
    case 5:
      return moneyText(row.discount);
    case 6:
      // The card type's unit is used only for charges; product rows count uses, and other kinds
      // show a bare number.
      return quantityText(row.consumetype, row.productquantity, cardTypeUnitText(row.cardtype));
    case 7:
      return dateTimeText(row.consumetime);
    case 8:
      return validityText(row.consumetype, row.consumetime, row.productendtime,
                          library::cardCountedByUses(row.cardtype), row.cardRemainTimes,
                          m_context.now());
    case 9:
      return utf8(row.description);
    default:
      return {};
    }
  }
  QString rowHint(const tconsume_record &row) const override {
    return hintLines({row.membername, row.telnumber, row.description});
  }
};

class LogPresenter : public AlternatingPresenter<tlog_record> {
public:
  using AlternatingPresenter::AlternatingPresenter;

protected:
  QString cell(const tlog_record &entry, int column) const override {
    switch (column) {
    case 0:
      return QString::number(entry.IID);
    case 1:
      return utf8(entry.username);
    case 2:
      // The log type is shown as its raw number.
      return QString::number(entry.logtype);
    case 3:
      return dateTimeText(entry.logtime);
    case 4:
      return utf8(entry.description);
    default:
      return {};
    }
  }
  QString rowHint(const tlog_record &entry) const override { return utf8(entry.description); }
};

class UserPresenter : public AlternatingPresenter<tuser_record> {
public:
  using AlternatingPresenter::AlternatingPresenter;
  std::unique_ptr<trecordobject> copy(const trecordobject &record) const override {
    // Everything but the password: the list has no use for it.
    const auto &user = static_cast<const tuser_record &>(record);
    // Any field not copied below keeps its default value in the kept record.
    auto kept = std::make_unique<tuser_record>();
    kept->IID = user.IID;
    kept->username = user.username;
    kept->usertype = user.usertype;
    kept->permission = user.permission;
    kept->regTime = user.regTime;
    kept->description = user.description;
    return kept;
  }

protected:
  QString cell(const tuser_record &user, int column) const override {
    switch (column) {
    case 0:
      return QString::number(user.IID);
    case 1:
      return utf8(user.username);
    case 2:
      return QString::number(user.usertype);
    case 3:
      return dateTimeText(user.regTime);
    case 4:
      return utf8(user.description);
    default:
      return {};
    }
  }
  QString rowHint(const tuser_record &user) const override { return utf8(user.description); }
};

} // namespace

// Each entry gives a header, a pixel width and the order value that clickHeader sends with
// sortRequested. The renewals column has 0 there, so clicking its header does not sort.
std::vector<ListColumn> historyColumns() {
  return {{QStringLiteral("序号"), 60, 1},    {QStringLiteral("姓名"), 100, 2},
          {QStringLiteral("动作"), 40, 3},    {QStringLiteral("状态"), 50, 4},
          {QStringLiteral("时间"), 140, 5},   {QStringLiteral("书名"), 240, 6},
          {QStringLiteral("应归还"), 160, 8}, {QStringLiteral("说明"), 80, 1},
          {QStringLiteral("ISBN"), 150, 7},   {QStringLiteral("续借"), 50, 0}};
}

std::unique_ptr<RowPresenter> makeHistoryPresenter(const DeskContext &context) {
  return std::make_unique<HistoryPresenter>(context);
}

std::vector<ListColumn> consumeColumns() {
  return {{QStringLiteral("序号"), 60, 1},        {QStringLiteral("姓名"), 100, 2},
          {QStringLiteral("卡编号"), 80, 3},      {QStringLiteral("类型"), 120, 4},
          {QStringLiteral("实付"), 80, 5},        {QStringLiteral("折扣"), 60, 6},
          {QStringLiteral("数量"), 60, 0},        {QStringLiteral("时间"), 150, 8},
          {QStringLiteral("有效期记录"), 200, 0}, {QStringLiteral("备注"), 300, 0}};
}

std::unique_ptr<RowPresenter> makeConsumePresenter(const DeskContext &context) {
  return std::make_unique<ConsumePresenter>(context);
}

std::vector<ListColumn> logColumns() {
  // A fourth value of true hides the name and type columns, which DeskListView applies with
  // setColumnHidden.
  return {{QStringLiteral("序号"), 80, 1},
          {QStringLiteral("姓名"), 100, 2, true},
          {QStringLiteral("类型"), 80, 3, true},
          {QStringLiteral("时间"), 160, 4},
          {QStringLiteral("记录"), 465, 1}};
}

std::unique_ptr<RowPresenter> makeLogPresenter(const DeskContext &context) {
  return std::make_unique<LogPresenter>(context);
}

std::vector<ListColumn> userColumns() {
  // Every order value is 0, so clicking a header of the operators' list never sorts it.
  return {{QStringLiteral("序号"), 80, 0},
          {QStringLiteral("用户名"), 100, 0},
          {QStringLiteral("类型"), 80, 0},
          {QStringLiteral("注册时间"), 160, 0},
          {QStringLiteral("备注"), 475, 0}};
}

std::unique_ptr<RowPresenter> makeUserPresenter(const DeskContext &context) {
  return std::make_unique<UserPresenter>(context);
}

} // namespace desk
