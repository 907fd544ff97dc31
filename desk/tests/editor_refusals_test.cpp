// Saves the library refuses, through the real windows over a real library:
// the editor stays open with what was typed, says why in Chinese, puts the
// focus on the field at fault, and the library is left as it was.
#include "desk_test_main.h"

#include "book_entry_chains.h"
#include "card_type_windows.h"
#include "desk_list_view.h"
#include "dialog_runner.h"
#include "edit_book_form.h"
#include "frame_books.h"
#include "lending_desk.h"
#include "library_fixture.h"
#include "member_editor.h"
#include "message_boxes.h"
#include "product_type_windows.h"
#include "scan_input_form.h"
#include "table_list_model.h"

#include <QLineEdit>
#include <QPushButton>

#include <functional>

using namespace desk;
using namespace desk_test;

namespace {

// Each value is one kind of refused save. The switch in refusedSaveKeepsTheEditorOpen chooses the
// window and editor for it.
enum class Refusal {
  ProductTypeAdded,
  ProductTypeRenamed,
  CardTypeWithoutName,
  MemberAdded,
  MemberEdited,
  BookAdded,
  BookEdited,
};

// What the responder saw in the editor once OK was pressed.
struct EditorAfterOk {
  // Set once the responder has handled an editor; after that it rejects any further dialog without
  // showing it.
  bool answered = false;
  // True only if, right after OK, the editor was still visible and had not been accepted.
  bool stillOpen = false;
  // Text of the field that fill returned, read after OK. It stays empty when that field is not a
  // QLineEdit.
  QString fieldText;
  bool focusOnField = false;
};

} // namespace

// Registers Refusal as a meta-type so it can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(Refusal)

class EditorRefusalsTest : public QObject {
  Q_OBJECT
private Q_SLOTS:
  // Each test gets a fresh library. Every message box is answered Ok and its text collected, so a
  // test can require exactly one message.
  void init() {
    m_library = std::make_unique<LibraryFixture>();
    QVERIFY(m_library->ready());
    m_messages.clear();
    setMessageBoxResponder([this](const MessageBoxRequest &request) {
      m_messages << request.text;
      return QMessageBox::Ok;
    });
  }
  // Both responders are cleared before the library is destroyed, so nothing scripted outlives this
  // test's windows and library.
  void cleanup() {
    setMessageBoxResponder({});
    setDialogResponder({});
    m_library.reset();
  }

  // Each row gives the refusal, the text typed into the field at fault, the one message expected,
  // and a count query over the table involved.
  void refusedSaveKeepsTheEditorOpen_data() {
    QTest::addColumn<Refusal>("refusal");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("unchanged"); // a query whose answer must not change
    QTest::newRow("product type added with a name in use")
        << Refusal::ProductTypeAdded << QStringLiteral("故事会")
        << QStringLiteral(
               "添加活动产品类型 \"故事会\" 记录失败：已有名为“故事会”的活动产品，请换一个名称")
        << QStringLiteral("select count(*) from producttypes");
    QTest::newRow("product type renamed to a name in use")
        << Refusal::ProductTypeRenamed << QStringLiteral("故事会")
        << QStringLiteral("修改产品类型记录(故事会)失败：已有名为“故事会”的活动产品，请换一个名称")
        << QStringLiteral("select count(*) from producttypes where typename='绘本课'");
    // The empty typed text is itself the missing name.
    QTest::newRow("card type without a name") << Refusal::CardTypeWithoutName << QString()
                                              << QStringLiteral("数据输入错误 : 请填写卡类型的名称")
                                              << QStringLiteral("select count(*) from cardtypes");
    QTest::newRow("member added with a card number in use")
        << Refusal::MemberAdded << QStringLiteral("C9")
        << QStringLiteral("新增记录失败：该卡号已被会员 小红 使用，请换一个卡号")
        << QStringLiteral("select count(*) from members");
    QTest::newRow("member given a card number in use")
        << Refusal::MemberEdited << QStringLiteral("C9")
        << QStringLiteral("修改 小明(C9) 记录失败：该卡号已被会员 小红 使用，请换一个卡号")
        << QStringLiteral("select count(*) from members where cardid='C10'");
    QTest::newRow("book added with a 馆内编号 in use")
        << Refusal::BookAdded << QStringLiteral("L-小熊")
        << QStringLiteral("添加书本 大象 失败：馆内编号 L-小熊 已被《小熊》使用，请换一个编号")
        << QStringLiteral("select count(*) from books");
    QTest::newRow("book given a 馆内编号 in use")
        << Refusal::BookEdited << QStringLiteral("L-小熊")
        << QStringLiteral("修改书籍 月亮 记录失败：馆内编号 L-小熊 已被《小熊》使用，请换一个编号")
        << QStringLiteral("select count(*) from books where libiid='L-月亮'");
  }

  // The records added here are the ones each row's typed value collides with. before holds the
  // count query's result from before any window opens.
  void refusedSaveKeepsTheEditorOpen() {
    QFETCH(Refusal, refusal);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, unchanged);
    LibraryFixture::addProduct("故事会", 100);
    const std::int64_t picturebookClass = LibraryFixture::addProduct("绘本课", 100);
    LibraryFixture::addMember(9, "小红");
    const tmember_record other = LibraryFixture::addMember(10, "小明");
    LibraryFixture::addBook("小熊", 0);
    const std::int64_t moon = LibraryFixture::addBook("月亮", 0);
    const QByteArray query = unchanged.toUtf8();
    const std::int64_t before = LibraryFixture::scalar(query.constData());

    EditorAfterOk seen;
    // Each branch installs its responder before clicking, because the editor is run through the
    // dialog responder as soon as the add or edit button is pressed.
    switch (refusal) {
    case Refusal::ProductTypeAdded:
    case Refusal::ProductTypeRenamed: {
      answerEditor<tfrmEditProductTypes>(seen, [&](tfrmEditProductTypes &editor) {
        editor.nameEdit()->setText(typed);
        return editor.nameEdit();
      });
      TfrmProductTypesF window(m_library->context());
      if (refusal == Refusal::ProductTypeAdded) {
        window.addButton()->click();
      } else {
        // Focusing the row found by IID makes it the record the edit button opens.
        window.frame()->list()->focusRow(window.frame()->model()->rowOfIID(picturebookClass));
        window.editButton()->click();
      }
      break;
    }
    case Refusal::CardTypeWithoutName: {
      answerEditor<tfrmEditCardTypes>(seen, [&](tfrmEditCardTypes &editor) {
        editor.nameEdit()->setText(typed);
        editor.priceEdit()->setText(QStringLiteral("100"));
        return editor.nameEdit();
      });
      TfrmCardTypesF window(m_library->context());
      window.addButton()->click();
      break;
    }
    case Refusal::MemberAdded:
    case Refusal::MemberEdited: {
      // Parent widget for the lending desk; it lives on the stack until the branch ends.
      QWidget main;
      LendingDesk desk(m_library->context(), &main);
      answerEditor<Tfrmeditmember>(seen, [&](Tfrmeditmember &editor) {
        if (refusal == Refusal::MemberAdded) editor.nameEdit()->setText(QStringLiteral("新朋友"));
        editor.idedit()->setText(typed);
        return editor.idedit();
      });
      // For the refused edit, showeditrecord is expected to return false.
      if (refusal == Refusal::MemberAdded)
        desk.newMember();
      else
        QVERIFY(!desk.showeditrecord(other.IID));
      break;
    }
    case Refusal::BookAdded:
    case Refusal::BookEdited: {
      TframeBooks frame(m_library->context());
      frame.doinit(true);
      TfrmScanInput scan(m_library->context());
      // The book branch answers two dialogs with one responder. The scan input gets an ISBN and is
      // accepted, and every other dialog goes to the editor responder. responderFor is used
      // instead of answerEditor so the two can share one installed responder.
      const DialogResponder editorAnswer =
          responderFor<TfrmEditBook>(seen, [&](TfrmEditBook &editor) {
            if (refusal == Refusal::BookAdded)
              editor.edit("edtName")->setText(QStringLiteral("大象"));
            editor.edit("edtLibIID")->setText(typed);
            return editor.edit("edtLibIID");
          });
      setDialogResponder([&](QDialog &dialog) {
        if (auto *input = qobject_cast<TfrmScanInput *>(&dialog)) {
          input->edit()->setText(QStringLiteral("9787500000001"));
          return int(QDialog::Accepted);
        }
        return editorAnswer(dialog);
      });
      if (refusal == Refusal::BookAdded) {
        // The refused addition is expected to make addBookChain return 0.
        QCOMPARE(addBookChain(frame, scan), 0);
      } else {
        frame.list()->focusRow(frame.model()->rowOfIID(moon));
        frame.editButton()->click();
      }
      break;
    }
    }

    // Checks in order: the editor was reached, only the expected message appeared, the editor
    // stayed open, it kept the typed text with focus on that field, and the count query gives the
    // same result as before.
    QVERIFY(seen.answered);
    QCOMPARE(m_messages, QStringList{message});
    QVERIFY(seen.stillOpen);
    QCOMPARE(seen.fieldText, typed);
    QVERIFY(seen.focusOnField);
    QCOMPARE(LibraryFixture::scalar(query.constData()), before);
  }

private:
  // A responder for the editor of type Editor: shows it, fills it (fill
  // returns the field a refusal should focus), presses OK once and notes
  // what the editor looks like then; the editor is then closed.
  template <typename Editor>
  DialogResponder responderFor(EditorAfterOk &seen, std::function<QWidget *(Editor &)> fill) {
    // Captures seen by reference, so the EditorAfterOk must outlive the responder; the test keeps
    // it on its stack to the end. A dialog that is not an Editor, or any dialog after the first,
    // is rejected without being shown.
    return [&seen, fill](QDialog &dialog) {
      auto *editor = qobject_cast<Editor *>(&dialog);
      if (!editor || seen.answered) return int(QDialog::Rejected);
      seen.answered = true;
      // The dialog is shown before filling, so that its visibility and focus can be read after OK.
      dialog.show();
      QWidget *field = fill(*editor);
      // The record editors' OK button, or the book editor's.
      auto *ok = dialog.findChild<QPushButton *>(QStringLiteral("ok"));
      if (!ok) ok = dialog.findChild<QPushButton *>(QStringLiteral("btnOK"));
      ok->click();
      // Read straight after the click, before the responder closes the editor.
      seen.stillOpen = dialog.isVisible() && dialog.result() != QDialog::Accepted;
      if (auto *line = qobject_cast<QLineEdit *>(field)) seen.fieldText = line->text();
      seen.focusOnField = dialog.focusWidget() == field;
      // Closing the editor after the observation lets the window's code carry on, and that code
      // receives the rejected result.
      dialog.reject();
      return dialog.result();
    };
  }
  template <typename Editor>
  void answerEditor(EditorAfterOk &seen, std::function<QWidget *(Editor &)> fill) {
    // Replaces any installed dialog responder with this one.
    setDialogResponder(responderFor<Editor>(seen, std::move(fill)));
  }

  std::unique_ptr<LibraryFixture> m_library;
  QStringList m_messages;
};

DESK_TEST_MAIN(EditorRefusalsTest)
#include "editor_refusals_test.moc"
