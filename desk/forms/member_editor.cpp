/*
 * Edits one member record in a three-tab dialog, together with the contact the contacts component
 * keeps for it (photo, sex, birthday, reminders, telephone, name). setrecord must run before each
 * showing: it resets the per-record state, fetches and holds the contact, fills the controls under
 * m_updatectrl_tag so that filling never enables "确定", and lays out the birthday group. Birthday
 * edits go straight into m_contactssettings and re-render through birthdayEdited. confirm
 * validates the fields and builds an edited copy of the record. Only then does it write the
 * contact settings and hand both to saveAndClose. memberTimeDigits and readMemberTime convert
 * packed times to and from the 14-digit text the date fields use.
 */
#include "member_editor.h"

#include "desk_context.h"
#include "file_dialogs.h"
#include "library_access.h"
#include "lunar_date_picker.h"
#include "member_photo.h"
#include "message_boxes.h"
#include "status_log.h"
#include "text_format.h"
#include "text_helpers.h"
#include "type_choices.h"
#include "window_placement.h"

#include <kel_db/ref.h>

#include <kel_common/strings.h>
#include <kel_datetime/datetime.h>
#include <kel_datetime/lunar.h>
#include <orlix_db/cardtypes.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTime>
#include <QVBoxLayout>

#include <cmath>
#include <cstring>
#include <optional>

namespace desk {
namespace {

// Set as error slot 0 by checkDate when a non-empty date field is not a valid 14-digit time.
const QString kTimeError =
    QStringLiteral("无效时间! 格式参考：2013年4月5日6点7分8秒为:20130405060708");

// The photo label's fixed size, and the size that read, pasted and stored pictures are fitted to.
const QSize kPhotoSize(96, 96);

// Rejects impossible parts, e.g. 2013-02-30 (no such day) or 24:00:00 (QTime allows hours 0–23
// only).
bool validDateTime(int year, int month, int day, int hour, int minute, int second) {
  return QDate(year, month, day).isValid() && QTime(hour, minute, second).isValid();
}

// Compares the raw bytes with a value-initialized GUID; a member whose personid matches gets no
// contact lookup and no GUID line.
bool isNullGuid(const GUID &guid) {
  static const GUID none{};
  return std::memcmp(&guid, &none, sizeof(GUID)) == 0;
}

// The raw byte view getContact is called with.
const unsigned char *guidBytes(const GUID &guid) {
  return reinterpret_cast<const unsigned char *>(&guid);
}

// A null C string becomes an empty QString, so unset contact fields read as empty.
QString textOf(const char *text) {
  return text ? QString::fromUtf8(text) : QString();
}

// The field owns its buffer: the old one is freed with delete[] before the copy from duplicateText
// replaces it.
void replaceText(char *&field, const std::string &text) {
  delete[] field;
  field = tcontacts_record::duplicateText(text.c_str());
}

// Out-of-range parts give an invalid QDateTime, which fillFolderAndBirthday checks before using
// it.
QDateTime dateTimeOf(std::uint64_t packed) {
  const TDateTime value(packed);
  return QDateTime(QDate(int(value.year()), int(value.month()), int(value.day())),
                   QTime(int(value.hour()), int(value.minute()), int(value.second())));
}

// Keeps whole seconds; milliseconds of the edit are dropped.
std::uint64_t packedOf(const QDateTime &when) {
  const QDate day = when.date();
  const QTime time = when.time();
  return TDateTime(day.year(), day.month(), day.day(), time.hour(), time.minute(), time.second())
      .asUInt64();
}

// "农历：" with the lunar year, month and day of a Gregorian day, and the
// Gregorian day itself (empty outside the calendar's years).
QString lunarDayText(const QDate &day) {
  // Returns empty when pdate2text produces no words; otherwise e.g. "农历：" + year text + words +
  // "（阳历 2000-01-01）".
  tpdate lunar;
  lunar.fromGDate(day.year(), day.month(), day.day());
  TAnsiString text;
  pdate2text(lunar, text, 3);
  const QString words = QString::fromUtf8(text.p());
  if (words.isEmpty()) return {};
  return QStringLiteral("农历：") + lunarYearText(lunar.year) + words + QStringLiteral("（阳历 ") +
         day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("）");
}

} // namespace

// A packed 0 or invalid parts give an empty field; 2013-04-05 06:07:08 gives "20130405060708".
QString memberTimeDigits(std::uint64_t packed) {
  const TDateTime value(packed);
  if (packed == 0 || !validDateTime(int(value.year()), int(value.month()), int(value.day()),
                                    int(value.hour()), int(value.minute()), int(value.second())))
    return {};
  return QString::asprintf("%04u%02u%02u%02u%02u%02u", value.year(), value.month(), value.day(),
                           value.hour(), value.minute(), value.second());
}

// Needs exactly 14 characters. A non-numeric slice reads as 0, so a month or day of 0 fails
// validDateTime. "20131340000000" fails on month 13.
std::optional<std::uint64_t> readMemberTime(const QString &digits) {
  if (digits.size() != 14) return std::nullopt;
  const int parts[6] = {digits.mid(0, 4).toInt(),  digits.mid(4, 2).toInt(),
                        digits.mid(6, 2).toInt(),  digits.mid(8, 2).toInt(),
                        digits.mid(10, 2).toInt(), digits.mid(12, 2).toInt()};
  if (!validDateTime(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]))
    return std::nullopt;
  return TDateTime(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]).asUInt64();
}

// Result is in tenths of a yuan. Unparsable, non-finite or larger than 1e8 yuan gives 0. "20.56"
// gives 205.6 plus the nudge, truncated to 205: hundredths are dropped, not rounded. "-3" gives
// -30.
int depositTenths(const QString &text) {
  bool ok = false;
  const double yuan = text.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(yuan) || std::fabs(yuan) > 1e8) return 0;
  // 20.5 is 204.99999... in binary: round the tenths, never truncate them away.
  return int(std::trunc(yuan * 10.0 + (yuan >= 0 ? 1e-6 : -1e-6)));
}

// Tab indices are fixed: 0 common, 1 advanced (GUID), 2 contact; setTabVisible below and in
// setrecord rely on them.
Tfrmeditmember::Tfrmeditmember(DeskContext &context, QWidget *parent)
    : RecordEditor(context, parent), m_pages(new QTabWidget(this)), m_error(new QLabel(this)),
      m_ok(chainButton(QStringLiteral("确定"), "ok")),
      m_cancel(chainButton(QStringLiteral("取消"), "cancel")) {
  setWindowTitle(QStringLiteral("会员编辑"));
  setObjectName(QStringLiteral("frmeditmember"));
  m_pages->addTab(makeCommonPage(), QStringLiteral("常用"));
  m_pages->addTab(makeAdvancedPage(), QStringLiteral("高级"));
  // The advanced tab stays built (m_guid is filled) but is never shown.
  m_pages->setTabVisible(1, false);
  m_pages->addTab(makeContactPage(), QStringLiteral("联系方式"));
  setErrorLabel(m_error, false);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(m_error, 1);
  // Keeps the buttons at their size while the error label is hidden.
  buttons->addStretch();
  buttons->addWidget(m_ok);
  buttons->addWidget(m_cancel);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(m_pages);
  layout->addLayout(buttons);

  // Every user edit enables "确定"; while fillControls runs the flag is set and programmatic changes
  // are ignored.
  const auto changed = [this] {
    if (!m_updatectrl_tag) m_ok->setEnabled(true);
  };
  for (QLineEdit *edit : {m_name, m_tel, m_card, m_deposit, m_regdate, m_enddate})
    connect(edit, &QLineEdit::textChanged, this, changed);
  connect(m_memo, &QPlainTextEdit::textChanged, this, changed);
  connect(m_cardType, &QComboBox::currentIndexChanged, this, changed);
  connect(m_memberType, &QButtonGroup::idClicked, this, changed);
  connect(m_male, &QRadioButton::toggled, this, changed);
  connect(m_endNotify, &QCheckBox::toggled, this, changed);
  // Both date fields share error slot 0. The end date is checked only when the registration date
  // passed; otherwise its valid result would clear the registration date's error.
  for (QLineEdit *edit : {m_regdate, m_enddate})
    connect(edit, &QLineEdit::textChanged, this, [this] {
      checkDate(m_regdate->text());
      if (!hasError(0)) checkDate(m_enddate->text());
    });

  // Checked stores 0, meaning no birthday. Unchecking takes the picker's current value, 2000-01-01
  // for a member that never had one.
  connect(m_noBirthday, &QCheckBox::toggled, this, [this](bool checked) {
    if (m_updatectrl_tag) return;
    m_contactssettings.birthday = checked ? 0 : packedOf(m_birthday->dateTime());
    birthdayEdited();
  });
  // m_dateupdate_tag is set while fillFolderAndBirthday loads the stored birthday, so loading is
  // not taken for an edit.
  connect(m_birthday, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime &when) {
    if (m_updatectrl_tag || m_dateupdate_tag) return;
    m_contactssettings.birthday = packedOf(when);
    birthdayEdited();
  });
  connect(m_lunarShow, &QCheckBox::toggled, this, [this](bool checked) {
    if (m_updatectrl_tag) return;
    // Stored as 1 or 0; setUpBirthdayGroup switches pickers on the value 1.
    m_contactssettings.lunarBirthdayShowFirst = checked ? 1 : 0;
    birthdayEdited();
  });
  // The reminders are birthday settings too: a changed one must be saved.
  for (QCheckBox *box : {m_solarNotify, m_lunarNotify})
    connect(box, &QCheckBox::toggled, this, [this] {
      if (m_updatectrl_tag) return;
      memodayschanged = true;
      m_ok->setEnabled(true);
    });
  // A lunar day picked is stored as its Gregorian date, through the
  // Gregorian picker's own change.
  connect(m_lunarBirthday, &LunarDatePicker::dateChanged, this, [this](const QDate &day) {
    if (m_updatectrl_tag) return;
    // Triggers dateTimeChanged, which stores the packed birthday and calls birthdayEdited. The
    // lunar picker already shows this day, so fillFolderAndBirthday leaves it alone.
    m_birthday->setDateTime(QDateTime(day, m_birthday->time()));
  });
  connect(m_photoButton, &QPushButton::clicked, this, &Tfrmeditmember::choosePhoto);
  connect(m_pasteButton, &QPushButton::clicked, this, &Tfrmeditmember::pastePhoto);
  connect(m_ok, &QPushButton::clicked, this, &Tfrmeditmember::confirm);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Paired with saveWindowPlacement in done, which runs on both accept and reject.
  restoreWindowPlacement(this);
}

Tfrmeditmember::~Tfrmeditmember() {
  // The held contact is given back to the contacts component when the dialog is destroyed.
  releaseHeldContact();
}

void Tfrmeditmember::done(int result) {
  saveWindowPlacement(this);
  RecordEditor::done(result);
}

QWidget *Tfrmeditmember::makeCommonPage() {
  auto *page = new QWidget;
  m_name = new QLineEdit(page);
  m_name->setObjectName(QStringLiteral("nameEdit"));
  m_tel = new QLineEdit(page);
  m_tel->setObjectName(QStringLiteral("telnumberEdit"));
  m_card = new QLineEdit(page);
  m_card->setObjectName(QStringLiteral("idedit"));
  // Only ASCII digits can be typed. The input method is switched off so composed text cannot
  // bypass the validator.
  m_card->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_card));
  m_card->setAttribute(Qt::WA_InputMethodEnabled, false);
  m_deposit = new QLineEdit(page);
  m_deposit->setObjectName(QStringLiteral("depositedit"));
  m_cardType = new QComboBox(page);
  m_cardType->setObjectName(QStringLiteral("ComboBox1"));
  m_regdate = new QLineEdit(page);
  m_regdate->setObjectName(QStringLiteral("regdateEdit"));
  m_enddate = new QLineEdit(page);
  m_enddate->setObjectName(QStringLiteral("cardenddateEdit"));
  m_memo = new QPlainTextEdit(page);
  m_memo->setObjectName(QStringLiteral("Memo1"));

  auto *depositRow = new QHBoxLayout;
  depositRow->addWidget(m_deposit);
  depositRow->addWidget(new QLabel(QStringLiteral("(例：20.5)"), page));
  auto *form = new QFormLayout;
  form->addRow(QStringLiteral("姓名"), m_name);
  form->addRow(QStringLiteral("电话"), m_tel);
  form->addRow(QStringLiteral("会员卡号"), m_card);
  form->addRow(QStringLiteral("押金(元)"), depositRow);
  form->addRow(QStringLiteral("卡类型"), m_cardType);
  form->addRow(QStringLiteral("注册时间"), m_regdate);
  form->addRow(QStringLiteral("到期时间"), m_enddate);
  form->addRow(QStringLiteral("备注"), m_memo);

  // Member type, folder and contact: kept, not shown.
  auto *typeBox = new QGroupBox(QStringLiteral("会员类型"), page);
  m_memberType = new QButtonGroup(typeBox);
  auto *typeRow = new QHBoxLayout(typeBox);
  // Button ids 0 and 1 are compared with frecord.membertype. Any other stored type leaves none
  // checked, and confirm then keeps the old type.
  int typeId = 0;
  for (const QString &caption : {QStringLiteral("普通会员"), QStringLiteral("高级会员")}) {
    auto *button = new QRadioButton(caption, typeBox);
    m_memberType->addButton(button, typeId++);
    typeRow->addWidget(button);
  }
  // Disabled: the folder is only displayed, from folderNameText in fillFolderAndBirthday.
  m_folderButton = new QPushButton(QStringLiteral("<无分组>"), page);
  m_folderButton->setObjectName(QStringLiteral("selectGroupButton"));
  m_folderButton->setAutoDefault(false);
  m_folderButton->setEnabled(false);
  m_contactButton = new QPushButton(QStringLiteral("<无>"), page);
  m_contactButton->setAutoDefault(false);

  auto *side = new QVBoxLayout;
  for (QWidget *hidden :
       std::initializer_list<QWidget *>{typeBox, m_folderButton, m_contactButton}) {
    hidden->hide();
    side->addWidget(hidden);
  }
  side->addStretch(1);
  auto *columns = new QHBoxLayout(page);
  columns->addLayout(form, 1);
  columns->addLayout(side);
  return page;
}

QWidget *Tfrmeditmember::makeContactPage() {
  auto *page = new QWidget;
  page->setObjectName(QStringLiteral("contactPage"));

  // Picture.
  m_photo = new QLabel(page);
  m_photo->setObjectName(QStringLiteral("photo"));
  m_photo->setFixedSize(kPhotoSize);
  m_photo->setFrameShape(QFrame::Box);
  m_photoButton = new QPushButton(QStringLiteral("修改缩略图"), page);
  m_photoButton->setAutoDefault(false);
  m_pasteButton = new QPushButton(QStringLiteral("粘贴图片"), page);
  m_pasteButton->setAutoDefault(false);
  auto *photoButtons = new QVBoxLayout;
  photoButtons->addWidget(m_photoButton);
  photoButtons->addWidget(m_pasteButton);
  photoButtons->addStretch(1);
  auto *photoRow = new QHBoxLayout;
  photoRow->addWidget(m_photo);
  photoRow->addLayout(photoButtons);
  photoRow->addStretch(1);

  // Sex.
  auto *sexBox = new QGroupBox(QStringLiteral("性别"), page);
  m_male = new QRadioButton(QStringLiteral("男"), sexBox);
  m_female = new QRadioButton(QStringLiteral("女"), sexBox);
  auto *sexRow = new QHBoxLayout(sexBox);
  sexRow->addWidget(m_male);
  sexRow->addWidget(m_female);
  sexRow->addStretch(1);

  // Birthday: whether it is cared about and which calendar it is kept in
  // come first, then the picker of that calendar and the reminders.
  auto *birthdayBox = new QGroupBox(QStringLiteral("生日"), page);
  m_noBirthday = new QCheckBox(QStringLiteral("不关心生日"), birthdayBox);
  m_lunarShow = new QCheckBox(QStringLiteral("农历"), birthdayBox);
  m_solarNotify = new QCheckBox(QStringLiteral("生日提醒"), birthdayBox);
  m_lunarNotify = new QCheckBox(QStringLiteral("农历生日提醒"), birthdayBox);
  // The 2000-01-01 default is what a member without a birthday gets when "不关心生日" is unchecked.
  m_birthday = new QDateTimeEdit(birthdayBox);
  m_birthday->setObjectName(QStringLiteral("WUPDatePicker2"));
  m_birthday->setCalendarPopup(true);
  m_birthday->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  m_birthday->setDateTime(QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
  // Hidden until the lunar calendar is chosen; setUpBirthdayGroup swaps it with m_birthday.
  m_lunarBirthday = new LunarDatePicker(birthdayBox);
  m_lunarBirthday->hide();
  m_lunarDay = new QLabel(birthdayBox);
  auto *choiceRow = new QHBoxLayout;
  choiceRow->addWidget(m_noBirthday);
  choiceRow->addWidget(m_lunarShow);
  choiceRow->addStretch(1);
  auto *birthdayRows = new QVBoxLayout(birthdayBox);
  birthdayRows->addLayout(choiceRow);
  birthdayRows->addWidget(m_birthday);
  birthdayRows->addWidget(m_lunarBirthday);
  birthdayRows->addWidget(m_lunarDay);
  birthdayRows->addWidget(m_solarNotify);
  birthdayRows->addWidget(m_lunarNotify);

  m_endNotify = new QCheckBox(QStringLiteral("会员卡到期提醒"), page);

  auto *layout = new QVBoxLayout(page);
  layout->addLayout(photoRow);
  layout->addWidget(sexBox);
  layout->addWidget(birthdayBox);
  layout->addWidget(m_endNotify);
  layout->addStretch(1);
  return page;
}

QWidget *Tfrmeditmember::makeAdvancedPage() {
  auto *page = new QWidget;
  // Grey, selectable "GUID:" line filled by fillControls; empty when personid is null.
  m_guid = new QLabel(page);
  m_guid->setStyleSheet(QStringLiteral("color: grey"));
  m_guid->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto *layout = new QVBoxLayout(page);
  layout->addWidget(m_guid);
  layout->addStretch(1);
  return page;
}

// Order matters. Defaults are set first, loadContact may overwrite them with the stored contact,
// then controls are filled. "确定" is disabled last, so an unedited dialog cannot save.
void Tfrmeditmember::setrecord(const tmember_record &record) {
  frecord = record;
  m_photochanged = false;
  memodayschanged = false;
  m_photoptr.clear();
  m_photoImage = QImage();
  m_contactssettings.clear();
  // These defaults survive only when no contact is loaded.
  m_contactssettings.isMale = 1;
  // A member is reminded of the end of its card unless told otherwise.
  m_contactssettings.needNotifySolarEndTime = 1;
  fresult_folderguid = GUID{};
  clearErrors();
  loadContact();
  // The picture, sex and birthday live in the contact: without the contacts
  // component there is nowhere to keep them.
  const bool withContacts = library::contactsObject() != nullptr;
  m_photoButton->setEnabled(withContacts);
  m_pasteButton->setEnabled(withContacts);
  // The contact tab is hidden without the contacts component.
  m_pages->setTabVisible(2, withContacts);
  fillControls(true);
  setUpBirthdayGroup();
  m_ok->setEnabled(false);
}

// Returns the held contact to the component; if the component is gone the pointer is only dropped.
// Safe to call repeatedly.
void Tfrmeditmember::releaseHeldContact() {
  if (!m_contact_rec_ptr) return;
  if (tcontacts_interface *contacts = library::contactsObject())
    contacts->releaseContact(m_contact_rec_ptr);
  m_contact_rec_ptr = nullptr;
}

void Tfrmeditmember::loadContact() {
  releaseHeldContact();
  // A contact is fetched only for a non-null personid and when the contacts component exists.
  if (!isNullGuid(frecord.personid))
    if (tcontacts_interface *contacts = library::contactsObject())
      m_contact_rec_ptr = contacts->getContact(guidBytes(frecord.personid), 0);
  if (m_contact_rec_ptr) {
    m_contactssettings = *m_contact_rec_ptr;
    const QString contactTel = textOf(m_contactssettings.telnumbers);
    // A mismatch is only logged; the contact's telephone is what m_tel shows.
    if (QString::fromStdString(frecord.telnumber) != contactTel)
      app_status_log(formatText("错误，member tel:%s,contact tel:%s", frecord.telnumber.c_str(),
                                DESK_UTF8(contactTel)),
                     true, 1);
    return;
  }
  // Also a member without person GUID keeps the telephone it has.
  replaceText(m_contactssettings.telnumbers, frecord.telnumber);
}

void Tfrmeditmember::fillFolderAndBirthday() {
  m_folderButton->setText(folderNameText(frecord.folderid));
  // Runs inside fillControls, so the toggle handler returns early and stores nothing.
  m_noBirthday->setChecked(m_contactssettings.birthday == 0);
  if (m_contactssettings.birthday != 0) {
    const QDateTime when = dateTimeOf(m_contactssettings.birthday);
    // An invalid stored birthday leaves the picker at its previous date.
    if (when.isValid()) {
      m_dateupdate_tag = true;
      m_birthday->setDateTime(when);
      m_dateupdate_tag = false;
    }
  }
  // (A day picked on the lunar picker is already there.)
  if (m_lunarBirthday->date() != m_birthday->date()) m_lunarBirthday->setDate(m_birthday->date());
  // The lunar text line appears for any positive lunarBirthdayShowFirst.
  m_lunarDay->setText(
      m_contactssettings.lunarBirthdayShowFirst > 0 ? lunarDayText(m_birthday->date()) : QString());
}

// Returns at once when a fill is already running. withRecord false refreshes only folder and
// birthday (from birthdayEdited). True reloads every field from frecord and m_contactssettings.
void Tfrmeditmember::fillControls(bool withRecord) {
  if (m_updatectrl_tag) return;
  m_updatectrl_tag = true;
  fillFolderAndBirthday();
  if (withRecord) {
    TAnsiString guidText;
    m_guid->setText(isNullGuid(frecord.personid)
                        ? QString()
                        : QStringLiteral("GUID:") +
                              QString::fromLatin1(GUIDToNewText(frecord.personid, guidText)));
    m_solarNotify->setChecked(m_contactssettings.needNotifySolarBirthday > 0);
    m_lunarNotify->setChecked(m_contactssettings.needNotifyLunarBirthday > 0);
    m_endNotify->setChecked(m_contactssettings.needNotifySolarEndTime > 0);
    m_lunarShow->setChecked(m_contactssettings.lunarBirthdayShowFirst == 1);
    m_memo->setPlainText(QString::fromStdString(frecord.description));
    m_name->setText(QString::fromStdString(frecord.membername));
    QString contactName =
        isNullGuid(frecord.personid) ? QString() : memberNameText(frecord.personid);
    if (m_contactssettings.name && *m_contactssettings.name)
      contactName = textOf(m_contactssettings.name);
    m_contactButton->setText(contactName.isEmpty() ? QStringLiteral("<无>") : contactName);
    m_card->setText(QString::fromStdString(frecord.cardid));
    m_deposit->setText(frecord.deposit > 0 ? moneyText(frecord.deposit) : QString());
    m_tel->setText(textOf(m_contactssettings.telnumbers));
    if (QAbstractButton *type = m_memberType->button(frecord.membertype)) type->setChecked(true);
    fillCardTypeChoices(m_cardType);
    // findData gives -1 for a card type missing from the choices; nothing is selected and confirm
    // refuses until one is picked.
    m_cardType->setCurrentIndex(m_cardType->findData(QVariant::fromValue(frecord.cardtype)));
    m_regdate->setText(memberTimeDigits(frecord.regdatetime));
    m_enddate->setText(memberTimeDigits(frecord.cardendtime));
    (m_contactssettings.isMale == 1 ? m_male : m_female)->setChecked(true);
    QImage picture;
    // The stored icon is decoded as JPEG; missing or undecodable bytes leave the photo empty.
    if (m_contactssettings.pIcon && m_contactssettings.iconSize > 0)
      picture.loadFromData(m_contactssettings.pIcon, m_contactssettings.iconSize, "JPEG");
    if (picture.isNull())
      m_photo->clear();
    else
      m_photo->setPixmap(QPixmap::fromImage(fitMemberPhoto(picture, kPhotoSize)));
    m_error->hide();
  }
  m_updatectrl_tag = false;
}

// No birthday disables the choices, reminders and pickers. A lunarBirthdayShowFirst of 1 shows the
// lunar picker instead of the Gregorian one. It also shows the lunar reminder and renames the
// other reminder "阳历生日提醒".
void Tfrmeditmember::setUpBirthdayGroup() {
  const bool known = m_contactssettings.birthday != 0;
  for (QWidget *control :
       std::initializer_list<QWidget *>{m_lunarShow, m_solarNotify, m_lunarNotify, m_birthday})
    control->setEnabled(known);
  const bool lunarFirst = m_contactssettings.lunarBirthdayShowFirst == 1;
  m_solarNotify->setText(lunarFirst ? QStringLiteral("阳历生日提醒") : QStringLiteral("生日提醒"));
  m_lunarNotify->setHidden(!lunarFirst);
  m_lunarBirthday->setEnabled(known);
  m_lunarBirthday->setHidden(!lunarFirst);
  m_birthday->setHidden(lunarFirst);
}

// Marks the birthday settings for saving, re-renders the birthday controls and enables "确定".
void Tfrmeditmember::birthdayEdited() {
  memodayschanged = true;
  fillControls(false);
  setUpBirthdayGroup();
  m_ok->setEnabled(true);
}

void Tfrmeditmember::choosePhoto() {
  const QString path = chooseOpenFile(this, QStringLiteral("选择照片"),
                                      QStringLiteral("图片文件 (*.jpg *.jpeg *.png *.bmp *.gif)"));
  // An empty path means the dialog was cancelled; the photo is unchanged.
  if (path.isEmpty()) return;
  usePhoto(readMemberPhoto(path, m_context.photoLimits, kPhotoSize));
}

// Clipboard problems surface through usePhoto's reason message.
void Tfrmeditmember::pastePhoto() {
  usePhoto(memberPhotoFromImage(QGuiApplication::clipboard()->image(), m_context.photoLimits,
                                kPhotoSize));
}

void Tfrmeditmember::usePhoto(const PhotoReadResult &read) {
  // A failed read shows its reason and keeps the current photo and m_photochanged.
  if (read.image.isNull()) {
    showMessage(this, read.reason);
    return;
  }
  m_photoImage = read.image;
  m_photo->setPixmap(QPixmap::fromImage(m_photoImage));
  m_photochanged = true;
  m_ok->setEnabled(true);
}

void Tfrmeditmember::checkDate(const QString &text) {
  const QString digits = text.trimmed();
  bool allDigits = true;
  // isDigit also accepts full-width and other Unicode digits; the code-point check keeps only
  // ASCII 0–9.
  for (QChar character : digits)
    allDigits = allDigits && character.isDigit() && character.unicode() < 128;
  // A 14-digit text must also be a calendar date ("20131340..." is not).
  const bool valid = digits.isEmpty() || (allDigits && readMemberTime(digits).has_value());
  setError(0, valid ? QString() : kTimeError);
}

// Every refusal happens before m_contactssettings is touched, so a refused save leaves the contact
// settings as they were.
void Tfrmeditmember::confirm() {
  if (!checkNoErrors()) return;
  tmember_record edited = frecord;
  edited.membername = m_name->text().toStdString();
  edited.cardid = m_card->text().trimmed().toStdString();
  edited.deposit = depositTenths(m_deposit->text());
  edited.telnumber = m_tel->text().toStdString();
  edited.description = m_memo->toPlainText().toStdString();
  // An empty field keeps the time copied from frecord. A non-empty invalid one aborts the save
  // with its own message.
  for (auto [edit, field, message] :
       {std::tuple{m_regdate, &tmember_record::regdatetime, "注册日期无效!"},
        std::tuple{m_enddate, &tmember_record::cardendtime, "到期日期无效!"}}) {
    const QString digits = edit->text().trimmed();
    if (digits.isEmpty()) continue;
    const std::optional<std::uint64_t> time = readMemberTime(digits);
    if (!time) {
      showMessage(this, QString::fromUtf8(message));
      return;
    }
    edited.*field = *time;
  }
  // checkedId is -1 when no type button is checked; the stored type is then kept.
  if (m_memberType->checkedId() >= 0) edited.membertype = m_memberType->checkedId();
  if (m_cardType->currentIndex() < 0) {
    showMessage(this, QStringLiteral("数据输入错误 : 请选择卡类型"));
    return;
  }
  edited.cardtype = m_cardType->currentData().toLongLong();
  // A result of zero or less is reported as a missing name and focuses m_name.
  if (checkMemberRecordValid(&edited) <= 0) {
    showRefusedSave(this,
                    {false, QStringLiteral("数据输入错误 : ") + QStringLiteral("请填写姓名"),
                     FaultField::MemberName},
                    m_name);
    return;
  }
  QByteArray jpeg;
  // Encoding happens only for a newly chosen or pasted picture; an unchanged photo keeps the
  // contact's existing icon.
  if (m_photochanged && !m_photoImage.isNull()) {
    jpeg = memberPhotoJpeg(m_photoImage);
    if (jpeg.isEmpty()) {
      showMessage(this, QStringLiteral("照片无法保存为JPEG图片"));
      return;
    }
  }
  m_contactssettings.needNotifySolarBirthday = m_solarNotify->isChecked() ? 1 : 0;
  m_contactssettings.needNotifyLunarBirthday = m_lunarNotify->isChecked() ? 1 : 0;
  m_contactssettings.needNotifySolarEndTime = m_endNotify->isChecked() ? 1 : 0;
  // The contact's telephone and name follow the edited member, so the mismatch logged in
  // loadContact does not recur.
  replaceText(m_contactssettings.telnumbers, edited.telnumber);
  replaceText(m_contactssettings.name, edited.membername);
  m_contactssettings.isMale = m_male->isChecked() ? 1 : 0;
  // The old icon buffer is freed and replaced by a copy of the new JPEG bytes; m_photoptr keeps
  // the same bytes.
  if (!jpeg.isEmpty()) {
    m_photoptr = jpeg;
    delete[] m_contactssettings.pIcon;
    m_contactssettings.pIcon = new unsigned char[m_photoptr.size()];
    std::memcpy(m_contactssettings.pIcon, m_photoptr.constData(), m_photoptr.size());
    m_contactssettings.iconSize = std::int32_t(m_photoptr.size());
  }
  // frecord takes the edits only when saveAndClose reports success; otherwise the dialog keeps the
  // previous record.
  if (saveAndClose(m_save, edited)) frecord = edited;
}

// Maps a refused-save fault to the control it concerns; other faults give null.
QWidget *Tfrmeditmember::faultWidget(FaultField field) const {
  if (field == FaultField::MemberCardNumber) return m_card;
  if (field == FaultField::MemberName) return m_name;
  return nullptr;
}

} // namespace desk
