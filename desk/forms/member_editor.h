// Tfrmeditmember ("会员编辑"): edits one member record with the member's
// contact details. Card types are listed from the card type records with each
// type's IID as item data (never by position: deleted card types leave gaps).
// Date boxes hold "yyyymmddhhnnss"; a text that is no calendar date shows
// the box's input error and never erases the stored date.
//
// With the contacts component present, the page "联系方式" shows the
// contact's picture (chosen from a file or pasted), sex and birthday: the
// choice of the calendar it is kept in comes first, then a Gregorian or a
// lunar picker, and the reminder flags. Without the component the page is
// not shown. Controls this desk does not show (member type, folder, contact,
// "高级", and the contact page without the component) are still filled from
// the record and the contact and read back on OK, so their values pass
// through unchanged.
#pragma once

#include "member_photo.h"
#include "record_editor.h"

#include <orlix_db/contacts.h>
#include <orlix_db/members.h>

#include <QByteArray>
#include <QImage>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QTabWidget;

namespace desk {

class LunarDatePicker;

class Tfrmeditmember : public RecordEditor {
  Q_OBJECT
public:
  explicit Tfrmeditmember(DeskContext &context, QWidget *parent = nullptr);
  ~Tfrmeditmember() override;

  // Loads a record and the member's contact details (and resets the per-use
  // state).
  void setrecord(const tmember_record &record);
  const tmember_record &resultrecord() const { return frecord; }
  // Stores the member on OK (m_contactssettings and fresult_folderguid are
  // filled by then); the editor stays open when it is refused.
  void setSave(SaveFunction<tmember_record> save) { m_save = std::move(save); }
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
  // The controls kept hidden in this desk.
  QButtonGroup *memberTypeGroup() const { return m_memberType; }
  QRadioButton *maleButton() const { return m_male; }
  QRadioButton *femaleButton() const { return m_female; }
  QCheckBox *noBirthdayBox() const { return m_noBirthday; }
  QCheckBox *solarNotifyBox() const { return m_solarNotify; }
  QCheckBox *lunarNotifyBox() const { return m_lunarNotify; }
  QCheckBox *cardEndNotifyBox() const { return m_endNotify; }
  QCheckBox *lunarShowBox() const { return m_lunarShow; }
  QDateTimeEdit *birthdayPicker() const { return m_birthday; }
  LunarDatePicker *lunarBirthdayPicker() const { return m_lunarBirthday; }
  QPushButton *pastePhotoButton() const { return m_pasteButton; }
  QLabel *lunarDayLabel() const { return m_lunarDay; }
  QLabel *photoBox() const { return m_photo; }
  QPushButton *photoButton() const { return m_photoButton; }
  QPushButton *selectGroupButton() const { return m_folderButton; }
  QPushButton *contactButton() const { return m_contactButton; }
  QLabel *guidLabel() const { return m_guid; }
  QTabWidget *pages() const { return m_pages; }

protected:
  // Keeps the window's place and size for the next time.
  void done(int result) override;

private:
  QWidget *makeCommonPage();
  QWidget *makeAdvancedPage();
  QWidget *makeContactPage();
  void loadContact();
  void releaseHeldContact();
  void fillControls(bool withRecord);
  void fillFolderAndBirthday();
  void setUpBirthdayGroup();
  void birthdayEdited();
  void choosePhoto();
  void pastePhoto();
  void usePhoto(const PhotoReadResult &read);
  void checkDate(const QString &text);
  void confirm();
  QWidget *faultWidget(FaultField field) const override;

  tmember_record frecord;
  tcontacts_record *m_contact_rec_ptr = nullptr;
  bool m_photochanged = false;
  QByteArray m_photoptr;
  QImage m_photoImage; // the new picture as the picture box shows it
  bool m_updatectrl_tag = false;
  bool m_dateupdate_tag = false;
  SaveFunction<tmember_record> m_save;
  QTabWidget *m_pages;
  QLineEdit *m_name;
  QLineEdit *m_tel;
  QLineEdit *m_card;
  QLineEdit *m_deposit;
  QComboBox *m_cardType;
  QLineEdit *m_regdate;
  QLineEdit *m_enddate;
  QPlainTextEdit *m_memo;
  QButtonGroup *m_memberType;
  QRadioButton *m_male;
  QRadioButton *m_female;
  QCheckBox *m_noBirthday;
  QCheckBox *m_solarNotify;
  QCheckBox *m_lunarNotify;
  QCheckBox *m_endNotify;
  QCheckBox *m_lunarShow;
  QDateTimeEdit *m_birthday;
  LunarDatePicker *m_lunarBirthday;
  QLabel *m_lunarDay;
  QLabel *m_photo;
  QPushButton *m_photoButton;
  QPushButton *m_pasteButton;
  QPushButton *m_folderButton;
  QPushButton *m_contactButton;
  QLabel *m_guid;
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
