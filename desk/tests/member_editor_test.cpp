// The member editor with the contacts component present (the test component,
// registered as the application "contacts" before the library is first
// used): the contact's details fill the editor and pass through unchanged, a
// new photo is read within limits and stored as the contact's JPEG picture,
// and a vanished contact is re-created only when the user agrees.
#include "desk_test_main.h"

#include "dialog_runner.h"
#include "lending_desk.h"
#include "library_fixture.h"
#include "member_editor.h"
#include "message_boxes.h"
#include "scripted_windows.h"

#include <kel_common/platform/settings_store.h>
#include <kel_db/ref.h>
#include <orlix_db/contacts.h>

#include <QBuffer>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTabWidget>

#include <functional>

using namespace desk;
using namespace desk_test;

namespace {

// Hands the GUID's own bytes to the contacts calls, which take the raw bytes as the contact's key;
// the pointer is valid only while the GUID it points into lives.
const unsigned char *bytesOf(const GUID &guid) {
  return reinterpret_cast<const unsigned char *>(&guid);
}

// Encodes the image into an in-memory buffer that writes straight into the returned array, so the
// result is the file's bytes without touching disk.
QByteArray imageBytes(const QImage &image, const char *format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

// A single flat colour keeps the centre pixel near that colour even after a lossy JPEG round trip,
// which the picture checks below rely on.
QImage filled(const QSize &size, const QColor &color) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(color);
  return image;
}

// A member with its contact entry, made as the desk makes new members.
tmember_record addMemberWithContact(const char *name, const char *tel, const char *card) {
  // Registered 2025-01-01, card ending 2027-01-01, card type and member type 1; the first test
  // expects member type 1 back from the editor.
  tmember_record member;
  member.membername = name;
  member.telnumber = tel;
  member.cardid = card;
  member.cardtype = 1;
  member.membertype = 1;
  member.regdatetime = at(2025, 1, 1);
  member.cardendtime = at(2027, 1, 1);
  // The contact's birthday 2019-05-06, solar-birthday reminder and lunar-first flags are the
  // values the editor is expected to show and hand back unchanged.
  tcontacts_record contact;
  contact.name = tcontacts_record::duplicateText(name);
  contact.telnumbers = tcontacts_record::duplicateText(tel);
  contact.birthday = at(2019, 5, 6);
  contact.needNotifySolarBirthday = 1;
  contact.lunarBirthdayShowFirst = 1;
  // A 40 x 40 red JPEG becomes the contact's picture; iconSize is the encoded byte count so the
  // component knows how much of pIcon to read.
  const QByteArray picture = imageBytes(filled({40, 40}, Qt::red), "JPEG");
  contact.iconSize = std::int32_t(picture.size());
  contact.pIcon = new unsigned char[picture.size()];
  std::memcpy(contact.pIcon, picture.constData(), picture.size());
  // Adds the member together with its contact, then reads the member back by the returned IID so
  // the caller gets the stored copy, including the personid the tests use to find the contact.
  const std::int64_t iid = members_add_record(nullptr, &member, 1, 0, &contact, nullptr, 0);
  kel::db::Ref<tmemberstable_interface> members(create_com_memberstable_obj());
  const auto *stored = static_cast<const tmember_record *>(members->readRecord(iid));
  // A missing read gives a default record rather than a null.
  return stored ? *stored : tmember_record{};
}

// The contact's picture bytes (empty without contact or picture).
QByteArray contactPicture(const GUID &person) {
  // The bytes are copied out before releaseContact, so the returned array owns its data.
  tcontacts_interface *contacts = library::contactsObject();
  tcontacts_record *contact = contacts->getContact(bytesOf(person), 0);
  // No contact under this GUID gives an empty array, which the photo test treats as failure.
  if (!contact) return {};
  QByteArray bytes(reinterpret_cast<const char *>(contact->pIcon), contact->iconSize);
  contacts->releaseContact(contact);
  return bytes;
}

QString contactName(const GUID &person) {
  tcontacts_interface *contacts = library::contactsObject();
  tcontacts_record *contact = contacts->getContact(bytesOf(person), 0);
  // An empty name here is what the vanished-contact test expects when the contact was not
  // re-created.
  if (!contact) return {};
  const QString name = QString::fromUtf8(contact->name);
  contacts->releaseContact(contact);
  return name;
}

} // namespace

class MemberEditorTest : public QObject {
  Q_OBJECT
private Q_SLOTS:
  // Runs once before every test function, so the contacts component is registered before the first
  // fixture opens the library.
  void initTestCase() { QVERIFY(registerContactsModule(ORLIX_TEST_CONTACTS_MODULE)); }
  void init() {
    // Each test function gets a fresh library, window and desk; the contacts object must exist
    // because the component was registered above.
    m_library = std::make_unique<LibraryFixture>();
    QVERIFY(m_library->ready());
    QVERIFY(library::contactsObject() != nullptr);
    m_window = std::make_unique<QWidget>();
    m_desk = std::make_unique<LendingDesk>(m_library->context(), m_window.get());
    m_messages.clear();
    m_answer = QMessageBox::Yes;
    // Records every box's text; a box offering only OK gets OK, any other box gets m_answer, which
    // is Yes unless a test changes it.
    setMessageBoxResponder([this](const MessageBoxRequest &request) {
      m_messages << request.text;
      return request.buttons == QMessageBox::Ok ? QMessageBox::Ok : m_answer;
    });
  }
  void cleanup() {
    // Answering stops first so no leftover responder sees the next test's boxes; the desk and its
    // window go before the library fixture they were built on.
    stopAnswering();
    m_desk.reset();
    m_window.reset();
    m_library.reset();
  }

  // The contact fills telephone, sex, birthday, picture and GUID; a telephone
  // that differs from the member's is reported; an OK without changes gives
  // back every hidden value as it came.
  void contactDetailsFillTheEditorAndPassThrough() {
    // The name check confirms the contact was really created under the member's personid before it
    // is altered.
    const tmember_record member = addMemberWithContact("小明", "13900000000", "7001");
    QCOMPARE(contactName(member.personid), QStringLiteral("小明"));
    {
      // The contact's telephone is replaced with 13911111111 and written back, so the member
      // (13900000000) and its contact now disagree.
      tcontacts_interface *contacts = library::contactsObject();
      tcontacts_record *contact = contacts->getContact(bytesOf(member.personid), 0);
      QVERIFY(contact);
      tcontacts_record changed = *contact;
      contacts->releaseContact(contact);
      delete[] changed.telnumbers;
      changed.telnumbers = tcontacts_record::duplicateText("13911111111");
      QVERIFY(contacts->updateContact(bytesOf(member.personid), &changed, 0, 0, 0) > 0);
    }

    Tfrmeditmember editor(m_library->context());
    // Loading the record reports the mismatch in exactly one box and takes the contact's
    // telephone, not the member's.
    editor.setrecord(member);
    QCOMPARE(m_messages,
             QStringList{QStringLiteral("错误，member tel:13900000000,contact tel:13911111111")});
    QCOMPARE(editor.telnumberEdit()->text(), QStringLiteral("13911111111"));
    // addMemberWithContact never sets isMale and the editor shows female; the result check below
    // reads isMale back as 0.
    QVERIFY(editor.femaleButton()->isChecked());
    QCOMPARE(editor.memberTypeGroup()->checkedId(), 1);
    QVERIFY(!editor.noBirthdayBox()->isChecked());
    QCOMPARE(editor.birthdayPicker()->date(), QDate(2019, 5, 6));
    QVERIFY(editor.lunarShowBox()->isChecked());
    QCOMPARE(editor.solarNotifyBox()->text(), QStringLiteral("阳历生日提醒"));
    QVERIFY(editor.solarNotifyBox()->isChecked());
    QVERIFY(!editor.lunarNotifyBox()->isHidden());
    QVERIFY(editor.lunarDayLabel()->text().startsWith(QStringLiteral("农历：")));
    QVERIFY(!editor.photoBox()->pixmap().isNull());
    QVERIFY(editor.photoButton()->isEnabled());
    QCOMPARE(editor.contactButton()->text(), QStringLiteral("小明"));
    QVERIFY(editor.guidLabel()->text().startsWith(QStringLiteral("GUID:")));
    // The label is the 5-character "GUID:" prefix followed by 32 characters, 37 in total.
    QCOMPARE(editor.guidLabel()->text().size(), 5 + 32);
    // The contact page is shown; the rest is kept but not shown in this desk.
    QVERIFY(!editor.pages()->isTabVisible(1));
    QVERIFY(editor.pages()->isTabVisible(2));
    for (QWidget *hidden :
         std::initializer_list<QWidget *>{editor.selectGroupButton(), editor.contactButton()})
      QVERIFY(hidden->isHidden());

    // The stored picture is read before OK so the editor's returned icon can be compared byte for
    // byte.
    const QByteArray picture = contactPicture(member.personid);
    // Editing the memo is the only change; the birthday test shows OK starts disabled, so some
    // change is needed before it can be clicked.
    editor.memo()->setPlainText(QStringLiteral("备注"));
    editor.okButton()->click();
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    QCOMPARE(editor.resultrecord().membertype, 1);
    QCOMPARE(editor.resultrecord().telnumber, std::string("13911111111"));
    QCOMPARE(int(editor.m_contactssettings.isMale), 0);
    QCOMPARE(editor.m_contactssettings.birthday, at(2019, 5, 6));
    QCOMPARE(int(editor.m_contactssettings.lunarBirthdayShowFirst), 1);
    // Neither the picture nor the birthday settings count as changed, so every contact value above
    // must equal what came in.
    QVERIFY(!editor.iconchanged());
    QVERIFY(!editor.memodayschanged);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(editor.m_contactssettings.pIcon),
                        editor.m_contactssettings.iconSize),
             picture);
  }

  // Birthday controls: "不关心生日" clears the birthday, "农历" switches the
  // texts, and both count as changed birthday settings.
  void birthdayControlsChangeTheContact() {
    const tmember_record member = addMemberWithContact("小华", "13900000001", "7002");
    Tfrmeditmember editor(m_library->context());
    editor.setrecord(member);
    // Right after loading nothing has changed yet, so OK is disabled until the checks below make a
    // change.
    QVERIFY(!editor.okButton()->isEnabled());
    // Turning lunar-first off gives the solar reminder box its plain text, hides the lunar
    // reminder, empties the lunar-day label and marks the birthday settings as changed.
    editor.lunarShowBox()->setChecked(false);
    QCOMPARE(editor.solarNotifyBox()->text(), QStringLiteral("生日提醒"));
    QVERIFY(editor.lunarNotifyBox()->isHidden());
    QVERIFY(editor.lunarDayLabel()->text().isEmpty());
    QVERIFY(editor.memodayschanged);
    // "不关心生日" zeroes the stored birthday and disables the lunar box; unchecking it brings back
    // 2019-05-06 from the date picker.
    editor.noBirthdayBox()->setChecked(true);
    QCOMPARE(editor.m_contactssettings.birthday, std::uint64_t(0));
    QVERIFY(!editor.lunarShowBox()->isEnabled());
    editor.noBirthdayBox()->setChecked(false);
    QCOMPARE(editor.m_contactssettings.birthday, at(2019, 5, 6));
    QVERIFY(editor.okButton()->isEnabled());
  }

  // A photo is read through the image reader within the limits: a file that
  // is no picture, too many bytes or too many pixels is refused with its
  // reason and the contact keeps its picture; a good one is stored as the
  // JPEG of the 96 x 96 picture box.
  void photoChoices_data() {
    // Each row names the file to write and the text the refusal box must start with; an empty
    // refusal means the picture must be accepted.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("not a picture") << "text" << QStringLiteral("不是可以读取的图片文件");
    QTest::newRow("file too large") << "noise" << QStringLiteral("图片文件太大");
    QTest::newRow("too many pixels") << "wide" << QStringLiteral("图片尺寸太大");
    QTest::newRow("good picture") << "good" << QString();
  }
  void photoChoices() {
    QFETCH(QString, kind);
    QFETCH(QString, refusal);
    // 4096 is the byte limit; the second limit must bound a side, since 600 x 10 (6000 pixels) is
    // refused while 120 x 80 (9600 pixels) passes.
    m_library->context().photoLimits = {4096, 500};
    // Every kind is written under a .png name, so the text row is refused for its content, not its
    // name.
    const QString path = m_library->filePath(QStringLiteral("photo.png"));
    {
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      if (kind == QLatin1String("text")) {
        file.write("this is no picture\n");
      } else if (kind == QLatin1String("noise")) {
        // Random pixels barely compress, so this 200 x 200 PNG ends up above 4096 bytes.
        QImage noise(200, 200, QImage::Format_RGB32);
        for (int y = 0; y < noise.height(); ++y)
          for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, QRandomGenerator::global()->generate());
        file.write(imageBytes(noise, "PNG"));
      } else {
        file.write(imageBytes(
            filled(kind == QLatin1String("wide") ? QSize(600, 10) : QSize(120, 80), Qt::blue),
            "PNG"));
      }
      // Each file lands on the intended side of the byte limit, so only the noise row can be
      // refused for size and each other row tests just its own reason.
      QVERIFY(kind == QLatin1String("noise") ? file.size() > 4096 : file.size() <= 4096);
    }
    const tmember_record member = addMemberWithContact("小兰", "13900000002", "7003");
    const QByteArray before = contactPicture(member.personid);
    QVERIFY(!before.isEmpty());

    bool photoChanged = false;
    // One responder answers both dialogs: the photo button opens a file dialog that is answered
    // with the path, and any other dialog is treated as the editor and driven to OK.
    setDialogResponder([&](QDialog &dialog) {
      if (chooseInFileDialog(dialog, path)) return int(QDialog::Accepted);
      auto *editor = qobject_cast<Tfrmeditmember *>(&dialog);
      if (!editor) return int(QDialog::Rejected);
      editor->photoButton()->click();
      photoChanged = editor->iconchanged();
      // The memo change makes a save happen even when the photo is refused, which the description
      // count below relies on.
      editor->memo()->setPlainText(QStringLiteral("换照片"));
      editor->okButton()->click();
      return editor->result();
    });
    QVERIFY(m_desk->showeditrecord(member.IID));
    // Exactly one member has the new memo as its description, refused photo or not.
    QCOMPARE(LibraryFixture::scalar("SELECT COUNT(*) FROM members WHERE description='换照片'"), 1);

    const QByteArray after = contactPicture(member.personid);
    // A refusal shows one box starting with its reason, leaves the icon unchanged and keeps the
    // contact's picture byte for byte.
    if (!refusal.isEmpty()) {
      QCOMPARE(m_messages.size(), 1);
      QVERIFY2(m_messages.constFirst().startsWith(refusal), qPrintable(m_messages.join('|')));
      QVERIFY(!photoChanged);
      QCOMPARE(after, before);
      return;
    }
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('|')));
    QVERIFY(photoChanged);
    QVERIFY(after != before);
    QBuffer stored(const_cast<QByteArray *>(&after));
    QImageReader reader(&stored);
    // A good photo is stored as JPEG at the 96 x 96 box size; the centre is checked with a
    // threshold because JPEG does not keep exact colours.
    QCOMPARE(reader.format(), QByteArray("jpeg"));
    const QImage picture = reader.read();
    QCOMPARE(picture.size(), QSize(96, 96));
    QVERIFY(qBlue(picture.pixel(48, 48)) > 200);
  }

  // "新会员" with a picture, a birthday and a sex: the new member's contact
  // entry holds them.
  void newMemberKeepsItsContactSettings() {
    const QString path = m_library->filePath(QStringLiteral("new.png"));
    // A 64 x 64 green picture, later checked at 96 x 96, shows the photo is rescaled to the box.
    QVERIFY(filled({64, 64}, Qt::green).save(path, "PNG"));
    setDialogResponder([&](QDialog &dialog) {
      if (chooseInFileDialog(dialog, path)) return int(QDialog::Accepted);
      auto *editor = qobject_cast<Tfrmeditmember *>(&dialog);
      if (!editor) return int(QDialog::Rejected);
      editor->nameEdit()->setText(QStringLiteral("小草"));
      editor->idedit()->setText(QStringLiteral("7005"));
      editor->telnumberEdit()->setText(QStringLiteral("13900000005"));
      editor->femaleButton()->setChecked(true);
      // The birthday must be enabled before a date is picked; 2020-02-29 is a leap day, checked by
      // day and month below.
      editor->noBirthdayBox()->setChecked(false);
      editor->birthdayPicker()->setDate(QDate(2020, 2, 29));
      editor->photoButton()->click();
      editor->okButton()->click();
      return editor->result();
    });
    // No message box means no telephone mismatch and no contact question while the new member was
    // saved.
    m_desk->newMember();
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('|')));
    kel::db::Ref<tmemberstable_interface> members(create_com_memberstable_obj());
    // The new member is found by the card ID typed into the editor.
    const auto *made = static_cast<const tmember_record *>(members->readRecordByCardID("7005"));
    QVERIFY(made);
    tcontacts_interface *contacts = library::contactsObject();
    tcontacts_record *contact = contacts->getContact(bytesOf(made->personid), 0);
    QVERIFY(contact);
    const tcontacts_record copy = *contact;
    contacts->releaseContact(contact);
    QCOMPARE(QString::fromUtf8(copy.name), QStringLiteral("小草"));
    QCOMPARE(QString::fromUtf8(copy.telnumbers), QStringLiteral("13900000005"));
    QCOMPARE(int(copy.isMale), 0);
    QCOMPARE(TDateTime(copy.birthday).day(), 29u);
    QCOMPARE(TDateTime(copy.birthday).month(), 2u);
    // The picture is decoded as JPEG from the contact, and its size shows the 64 x 64 source was
    // rescaled to the 96 x 96 box.
    const QImage picture = QImage::fromData(copy.pIcon, copy.iconSize, "JPEG");
    QCOMPARE(picture.size(), QSize(96, 96));
    QVERIFY(qGreen(picture.pixel(48, 48)) > 200);
  }

  // The member's contact was deleted in the contacts component: "No" saves
  // nothing; "Yes" saves the member and makes the contact again.
  void vanishedContactIsRecreatedOnlyWhenAgreed_data() {
    QTest::addColumn<int>("answer");
    QTest::newRow("No") << int(QMessageBox::No);
    QTest::newRow("Yes") << int(QMessageBox::Yes);
  }
  void vanishedContactIsRecreatedOnlyWhenAgreed() {
    QFETCH(int, answer);
    const tmember_record member = addMemberWithContact("小林", "13900000003", "7004");
    // Deleting the contact in the component leaves the member pointing at a personid that no
    // longer has a contact.
    QVERIFY(library::contactsObject()->deleteContact(bytesOf(member.personid), 0, 0) > 0);
    m_answer = QMessageBox::StandardButton(answer);
    // Renaming gives the save a change and makes the outcome visible both in the members table and
    // in the re-created contact's name.
    setDialogResponder([](QDialog &dialog) {
      auto *editor = qobject_cast<Tfrmeditmember *>(&dialog);
      if (!editor) return int(QDialog::Rejected);
      editor->nameEdit()->setText(QStringLiteral("小林林"));
      editor->okButton()->click();
      return editor->result();
    });
    const bool saved = m_desk->showeditrecord(member.IID);
    // The question is asked whether the answer is Yes or No.
    QCOMPARE(m_messages, QStringList{QStringLiteral(
                             "编辑的会员关联的联系人已经失效，需要重建对应的联系人，确认吗?")});
    const bool yes = answer == int(QMessageBox::Yes);
    QCOMPARE(saved, yes);
    QCOMPARE(LibraryFixture::scalar("SELECT COUNT(*) FROM members WHERE membername='小林林'"),
             yes ? 1 : 0);
    // With Yes the contact is made again under the same personid and takes the new name; with No
    // nothing is found under it.
    QCOMPARE(contactName(member.personid), yes ? QStringLiteral("小林林") : QString());
  }

private:
  std::unique_ptr<LibraryFixture> m_library;
  std::unique_ptr<QWidget> m_window;
  std::unique_ptr<LendingDesk> m_desk;
  // Texts of every message box shown during the current test, in order.
  QStringList m_messages;
  // Reply given to boxes that offer more than OK.
  QMessageBox::StandardButton m_answer = QMessageBox::Yes;
};

DESK_TEST_MAIN(MemberEditorTest)
#include "member_editor_test.moc"
