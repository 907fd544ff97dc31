// Tfrmeditmember ("会员编辑"): edits one member record with the member's
// contact details. Card types are listed from the card type records with each
// type's IID as item data (never by position: deleted card types leave gaps).
// Date boxes hold "yyyymmddhhnnss"; a text that is no calendar date shows
// the box's input error and never erases the stored date.
#pragma once

#include "chain_dialog.h"

#include <orlix_db/contacts.h>
#include <orlix_db/members.h>

#include <QMap>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace desk {

class Tfrmeditmember : public ChainDialog {
  Q_OBJECT
public:
  explicit Tfrmeditmember(DeskContext &context, QWidget *parent = nullptr);

  // Loads a record (and resets the per-use state).
  void setrecord(const tmember_record &record);
  const tmember_record &resultrecord() const { return frecord; }
  bool iconchanged() const { return m_photochanged; }

  tcontacts_record m_contactssettings;
  GUID fresult_folderguid{};
  bool memodayschanged = false;
  bool isnewrecordEditType = false;

  QLineEdit *nameEdit() const { return m_name; }
  QLineEdit *telnumberEdit() const { return m_tel; }
  QLineEdit *idedit() const { return m_card; }
  QLineEdit *depositedit() const { return m_deposit; }
  QComboBox *cardTypeList() const { return m_cardType; }
  QLineEdit *regdateEdit() const { return m_regdate; }
  QLineEdit *cardenddateEdit() const { return m_enddate; }
  QPlainTextEdit *memo() const { return m_memo; }
  QLabel *errorLabel() const { return m_error; }
  QPushButton *okButton() const { return m_ok; }
  QPushButton *cancelButton() const { return m_cancel; }

private:
  void fillCardTypes();
  void fillControls();
  void checkDate(const QString &text);
  void setError(int id, const QString &text);
  void confirm();

  tmember_record frecord;
  bool m_photochanged = false;
  bool m_updatectrl_tag = false;
  QMap<int, QString> m_errorstrings;
  QLineEdit *m_name;
  QLineEdit *m_tel;
  QLineEdit *m_card;
  QLineEdit *m_deposit;
  QComboBox *m_cardType;
  QLineEdit *m_regdate;
  QLineEdit *m_enddate;
  QPlainTextEdit *m_memo;
  QLabel *m_error;
  QPushButton *m_ok;
  QPushButton *m_cancel;
};

// The 14-digit text of a packed time; empty for zero or a non-calendar value.
QString memberTimeDigits(std::uint64_t packed);
// Reads "yyyymmddhhnnss"; nothing when it is no calendar date and time.
std::optional<std::uint64_t> readMemberTime(const QString &digits);
// A deposit text in yuan ("20.5") as tenths (205); 0 when it does not read.
int depositTenths(const QString &text);

} // namespace desk
