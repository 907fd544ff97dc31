// TframeMemberStatics: the compact member summary (picture, name, level and
// card type with the deposit, dates with the red expiry label, the books the
// member may still borrow, and the card's uses and allowances). It shows a
// record the caller keeps alive; it holds no data of its own.
#pragma once

#include <QWidget>

class QLabel;
class tmember_record;

namespace desk {

struct DeskContext;

class TframeMemberStatics : public QWidget {
  Q_OBJECT
public:
  explicit TframeMemberStatics(DeskContext &context, QWidget *parent = nullptr);

  // Stores the pointer only (null: nothing to show).
  void setmemberrecord(const tmember_record *record) { m_memberrecord = record; }
  const tmember_record *memberrecord() const { return m_memberrecord; }
  // Fills every line from the record; computes the books the member may still borrow.
  void updatectrls();
  void updateBooksRemain(int count);
  int bookborrowremain() const { return m_bookborrowremain; }

  QLabel *nameLine() const { return m_name; }
  QLabel *levelLine() const { return m_level; }
  QLabel *dateLine() const { return m_dates; }
  QLabel *expiredLabel() const { return m_expired; }
  QLabel *booksRemainLine() const { return m_booksRemain; }
  QLabel *summaryLine() const { return m_summary; }
  QLabel *picture() const { return m_picture; }

private:
  DeskContext &m_context;
  const tmember_record *m_memberrecord = nullptr;
  int m_bookborrowremain = 0;
  QLabel *m_picture;
  QLabel *m_name;
  QLabel *m_level;
  QLabel *m_expired;
  QLabel *m_dates;
  QLabel *m_booksRemain;
  QLabel *m_summary;
};

} // namespace desk
