// The record lists of the desk's pages: TborrowHisFrame (borrow history),
// TconsumeViewFrame (charges and consumptions), TlogViewFrame (operation
// log with its own search box) and TuserViewFrame (operators).
#pragma once

#include "record_view_frame.h"

#include <kel_common/strings_types.h>

#include <QString>

class tconsumestable_interface;

namespace desk {

class TsearchFrame;

class TborrowHisFrame : public RecordViewFrame {
  Q_OBJECT
public:
  explicit TborrowHisFrame(DeskContext &context, QWidget *parent = nullptr);
  void setfilterInstorage(int status) { m_filter_Instorage = status; }
  void setfilterAction(int action) { m_filter_action = action; }
  void setfilterBorrower(const GUID &borrower) { m_filter_borrower = borrower; }
  void setfiltertext(const QString &text);
  // "续借" (the list's context menu): renews the selected open lendings,
  // reports each, reloads and announces the change. The number renewed.
  int renewSelected();

protected:
  ttable_interface *createTable() override;
  void applyQuery(ttable_interface *table) override;
  void resetFilters() override;

private:
  int m_filter_Instorage = -1;
  GUID m_filter_borrower{};
  int m_filter_action = -1;
  QString m_filtertext;
};

class TconsumeViewFrame : public RecordViewFrame {
  Q_OBJECT
public:
  explicit TconsumeViewFrame(DeskContext &context, QWidget *parent = nullptr);
  void setfilterexpired(int expired);
  void setfilterMemberid(std::int64_t memberid) { m_memberid = memberid; }
  void setfilterPayment(std::int64_t payment) { m_payment = payment; }
  void setfiltertext(const QString &text);
  // "删除" of the consumption page: the selected records after a question.
  void deleteSelected();

protected:
  ttable_interface *createTable() override;
  void applyQuery(ttable_interface *table) override;
  void resetFilters() override;

private:
  int m_filter_expired = -1;
  std::int64_t m_memberid = 0;
  std::int64_t m_payment = -1;
  QString m_filtertext;
};

class TlogViewFrame : public RecordViewFrame {
  Q_OBJECT
public:
  explicit TlogViewFrame(DeskContext &context, QWidget *parent = nullptr);
  TsearchFrame *search() const { return m_search; }

protected:
  ttable_interface *createTable() override;
  void applyQuery(ttable_interface *table) override;

private:
  TsearchFrame *m_search;
};

class TuserViewFrame : public RecordViewFrame {
  Q_OBJECT
public:
  explicit TuserViewFrame(DeskContext &context, QWidget *parent = nullptr);
  TsearchFrame *search() const { return m_search; }

protected:
  ttable_interface *createTable() override;
  void applyQuery(ttable_interface *table) override;

private:
  TsearchFrame *m_search;
};

} // namespace desk
