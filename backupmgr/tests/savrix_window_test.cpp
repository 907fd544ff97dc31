// The backup manager's windows, driven as a user drives them, over the real
// engine and the real library database component registered in the private
// settings store: export to a package, import it into a second, empty
// library with the desk told to reload, cancel, overwrite questions, the
// conflict dialog and the answers of the confirmation function.
#include "desk_sockets.h"
#include "desk_test_main.h"

#include "change_notifier.h"
#include "command_line.h"
#include "conflict_dialog.h"
#include "dialog_runner.h"
#include "engine_callbacks.h"
#include "message_boxes.h"
#include "package_problems.h"
#include "progress_window.h"
#include "savrix_main_form.h"
#include "savrix_settings.h"

#include "arcline/package_check.h"

#include "kel_common/platform/settings_store.h"
#include "kel_common/platform/special_folders.h"
#include "orlix_db/books_table.h"
#include "orlix_db/cardtypes.h"
#include "orlix_db/database_setup.h"
#include "orlix_db/members.h"
#include "orlix_db/settings.h"
#include "orlix_db/shared_connection.h"

#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QtEndian>

#include <zip.h>

#include <cstring>
#include <random>

using namespace savrix;

namespace {

// The settings key where initTestCase records the library component's path before any window is
// built.
constexpr const char *kComponentsKey = "SOFTWARE\\talvane\\componets\\quorbel_br\\orlix";

// Joins TMPDIR and a name, e.g. TMPDIR /tmp/t and a.mdt give /tmp/t/a.mdt; every file a test
// writes lives there.
QString sandboxFile(const QString &name) {
  return QString::fromLocal8Bit(qgetenv("TMPDIR")) + QLatin1Char('/') + name;
}

// Points the library's settings at a database file and opens it there.
void useLibrary(const QString &path) {
  // Closes first, writes the file name and password through a settings object that is destroyed
  // before the reopen, then checks or creates the schema. A failing QCOMPARE here ends only this
  // helper, not the calling test.
  orlix_close_db();
  torlix_settings *settings = create_com_orlix_settings_obj();
  settings->setDBFileName(reinterpret_cast<const char16_t *>(path.utf16()));
  settings->setDBPassword(u"secret");
  destroy_orlix_settings_obj(settings);
  orlix_open_db();
  QCOMPARE(bookDB_check_and_create_db(path.toUtf8().constData(), "secret", 0), 1);
}

// Returns -1 when the query leaves count unset.
int64_t countOf(const char *table) {
  int64_t count = -1;
  const std::string sql = std::string("SELECT count(*) FROM ") + table;
  orlix_current_db()->execScalar64(sql.c_str(), &count);
  return count;
}

// A box or the conflict dialog as the user saw it.
struct Asked {
  QString text;
  QMessageBox::StandardButtons buttons; // a box's
  int answerMask = 0;                   // the conflict dialog's shown buttons
};

// The button pressed (a box's standard button or the conflict answer) and
// whether "不再提示" is ticked.
struct Answer {
  // For a box, value is a QMessageBox::StandardButton; for the conflict dialog, it is the index of
  // the button to press.
  int value = QMessageBox::Ok;
  bool remember = false;
};

// Every box and dialog of a test, answered as the desk's tests answer them:
// recorded, and answered from a queue (Ok otherwise); the conflict dialog is
// answered by pressing its button.
struct Dialogs {
  QList<Asked> asked;
  QList<Answer> answers;
  // The responders capture this, so a Dialogs object must outlive every click it answers, and its
  // destructor removes them. Box texts arrive after screenText, so \r has already become \n.
  Dialogs() {
    desk::setMessageBoxResponder([this](const desk::MessageBoxRequest &request) {
      asked.append({request.text, request.buttons});
      return static_cast<QMessageBox::StandardButton>(nextAnswer().value);
    });
    desk::setDialogResponder([this](QDialog &dialog) {
      auto *conflict = qobject_cast<TConfirmReplaceForm *>(&dialog);
      // Any other dialog is rejected without being recorded.
      if (conflict == nullptr) return int(QDialog::Rejected);
      int shownMask = 0;
      // Bit i is set when answer button i is visible, e.g. buttons 0 and 2 shown give 1|4 = 5.
      for (int bit = 0; bit < conflict->answerButtons().size(); ++bit)
        if (conflict->answerButtons()[bit]->isVisibleTo(conflict)) shownMask |= 1 << bit;
      asked.append({conflict->findChild<QPlainTextEdit *>()->toPlainText(), {}, shownMask});
      const Answer answer = nextAnswer();
      // The remember box is set before the click because the click ends the dialog; value must be
      // a valid button index.
      conflict->rememberBox()->setChecked(answer.remember);
      conflict->answerButtons()[answer.value]->click();
      return conflict->result();
    });
  }
  ~Dialogs() {
    desk::setMessageBoxResponder({});
    desk::setDialogResponder({});
  }
  // Answers are used in order; once the queue is empty, every question gets Ok.
  Answer nextAnswer() { return answers.isEmpty() ? Answer{} : answers.takeFirst(); }
};

// Four bytes, least significant first, the form the package header uses for its sizes.
QByteArray int32Bytes(qint32 value) {
  QByteArray bytes(4, '\0');
  qToLittleEndian(value, bytes.data());
  return bytes;
}

// XOR with one fixed byte is its own inverse, so the same call scrambles a zip for a package and
// unscrambles it again.
QByteArray scrambled(QByteArray bytes) {
  for (char &c : bytes)
    c = char(uchar(c) ^ 0xC3);
  return bytes;
}

// The package layout: "kelzip", version 0, the manifest and the scrambled zip.
QByteArray manifestOf(const QByteArray &package) {
  // The manifest size follows six bytes of "kelzip" and four of version, at offset 10, and the
  // manifest starts at 14. For a 100-byte manifest, the zip size sits at 114 and the zip at 118,
  // which is 18 + 100.
  const qint32 size = qFromLittleEndian<qint32>(package.constData() + 10);
  return package.mid(14, size);
}
QByteArray zipOf(const QByteArray &package) {
  // Reads to the end of the package, so the stored zip size is not consulted.
  return scrambled(package.mid(18 + manifestOf(package).size()));
}
QByteArray packageOf(const QByteArray &manifest, const QByteArray &zip) {
  // The inverse of manifestOf and zipOf, so a sound manifest and zip give a package in the same
  // layout.
  return "kelzip" + int32Bytes(0) + int32Bytes(manifest.size()) + manifest +
         int32Bytes(zip.size()) + scrambled(zip);
}

// The zip archive with entry removed (empty replacement) or replaced.
QByteArray zipChanged(const QByteArray &zip, const char *entry, const QByteArray &replacement) {
  // libzip edits archives on disk, so the bytes go through a sandbox file and are read back after
  // zip_close writes the change; any write, open or close failure gives an empty array.
  const QString path = sandboxFile(QStringLiteral("changed.zip"));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(zip) != zip.size()) return {};
  file.close();
  int error = 0;
  zip_t *archive = zip_open(QFile::encodeName(path).constData(), 0, &error);
  if (archive == nullptr) return {};
  const zip_int64_t index = zip_name_locate(archive, entry, 0);
  if (replacement.isEmpty()) {
    zip_delete(archive, static_cast<zip_uint64_t>(index));
  } else {
    // With freep 0 libzip does not free the buffer, which must live until zip_close, as the
    // caller's replacement does. ZIP_FL_OVERWRITE replaces the entry of that name.
    zip_source_t *source =
        zip_source_buffer(archive, replacement.constData(), replacement.size(), 0);
    zip_file_add(archive, entry, source, ZIP_FL_OVERWRITE);
  }
  if (zip_close(archive) != 0) return {};
  QFile changed(path);
  return changed.open(QIODevice::ReadOnly) ? changed.readAll() : QByteArray();
}

QByteArray randomBytes(int count) {
  // A fixed seed gives the same bytes on every run, so the damaged packages are reproducible.
  std::mt19937 generator(11);
  QByteArray bytes(count, '\0');
  for (char &c : bytes)
    c = char(generator() & 0xFF);
  return bytes;
}

QString writeSandboxFile(const QString &name, const QByteArray &bytes) {
  const QString path = sandboxFile(name);
  QFile file(path);
  // Truncate replaces an earlier file of the same name; an empty path reports failure.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
    return {};
  return path;
}

// Where a widget sits in its window.
QPoint placeOf(const QWidget *widget) {
  // Posted layout requests are delivered and the layout is activated, so a label just shown or
  // hidden has already moved the widgets when the position, in window coordinates, is read.
  QCoreApplication::sendPostedEvents();
  widget->window()->layout()->activate();
  return widget->mapTo(widget->window(), QPoint());
}

} // namespace

// Lets QTest data columns hold the damage functions.
Q_DECLARE_METATYPE(std::function<QByteArray(const QByteArray &)>)

class SavrixWindowTest : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void initTestCase() {
    // Registers the library component, then fills the source library with two books, one card type
    // and one member holding it.
    const auto key = kel::platform::SettingsKey::create(kComponentsKey);
    QVERIFY(key);
    QVERIFY(key->writeString("dllpath", ORLIX_DB_LIBRARY));
    useLibrary(sandboxFile(QStringLiteral("source.dat")));
    tbooksTable books(orlix_current_db());
    for (const char *name : {"好饿的毛毛虫", "猜猜我有多爱你"}) {
      tbook_record book;
      book.bookname = name;
      // The guid part is the name's byte length, which differs between the two names.
      book.bookguid.Data1 = static_cast<uint32_t>(std::strlen(name));
      book.bookstatus = 1; // on the shelf, as the desk adds a book
      QVERIFY(books.append(&book, 1) > 0);
    }
    tcardtypesTable cardtypes(orlix_current_db());
    tcardtype_record cardtype;
    cardtype.IID = 7;
    cardtype.consumeType = 1;
    cardtype.cycleUnitType = 2;
    cardtype.maxbookskeep = 4;
    cardtype.typeName = "次卡";
    // append returns the card type's id, 7, which the member's cardtype below refers to.
    QCOMPARE(cardtypes.append(&cardtype, 1), 7);
    tmembersTable members(orlix_current_db());
    tmember_record member;
    member.membername = "王小明";
    member.cardid = "C001";
    member.personid.Data1 = 7;
    member.cardtype = 7;
    QVERIFY(members.append(&member, 1) > 0);

    // A sound package of this library, which the damaged ones are made from.
    TfrmSavrixMain window{CommandLine{}};
    // The sound package is exported once with every component and kept in m_sound; every damaged
    // package of later tests is built from these bytes.
    window.exportFileEdit()->setText(sandboxFile(QStringLiteral("sound.mdt")));
    // Created before the click so the success box is recorded and answered Ok instead of shown.
    Dialogs dialogs;
    window.startExportButton()->click();
    QFile sound(sandboxFile(QStringLiteral("sound.mdt")));
    QVERIFY(sound.open(QIODevice::ReadOnly));
    m_sound = sound.readAll();
    QCOMPARE(arcline_check_package(reinterpret_cast<const char16_t *>(sound.fileName().utf16())),
             int(ARCLINE_PACKAGE_SOUND));
  }

  void commandLine_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("importMode");
    QTest::addColumn<QString>("path");
    QTest::addColumn<qlonglong>("windowId");
    QTest::addColumn<uint>("messageId");
    // The rows expect these results: import takes a path, and winid and msgid each take a number;
    // exc is read like msgid; a non-number gives 0; a keyword with no value after it is ignored; a
    // value that is itself a keyword is still read as that keyword; and keywords are
    // case-sensitive.
    QTest::newRow("none") << QStringList{} << false << QString() << 0ll << 0u;
    QTest::newRow("export") << QStringList{"export"} << false << QString() << 0ll << 0u;
    QTest::newRow("desk import") << QStringList{"import", "/p/库.dat", "winid",
                                                "1234",   "msgid",     "1025"}
                                 << true << "/p/库.dat" << 1234ll << 1025u;
    QTest::newRow("exc") << QStringList{"import", "/p", "exc", "77"} << true << "/p" << 0ll << 77u;
    QTest::newRow("not a number") << QStringList{"winid", "abc"} << false << QString() << 0ll << 0u;
    QTest::newRow("keyword without value")
        << QStringList{"import"} << false << QString() << 0ll << 0u;
    QTest::newRow("values are examined too")
        << QStringList{"msgid", "import", "x"} << true << "x" << 0ll << 0u;
    QTest::newRow("case matters") << QStringList{"IMPORT", "/p"} << false << QString() << 0ll << 0u;
  }
  void commandLine() {
    QFETCH(QStringList, arguments);
    const CommandLine line = parseCommandLine(arguments);
    QTEST(line.importMode, "importMode");
    QTEST(line.packagePath, "path");
    QTEST(static_cast<qlonglong>(line.windowId), "windowId");
    QTEST(static_cast<uint>(line.messageId), "messageId");
  }

  void exportModeOffersEveryComponentAndTodaysPackage() {
    // With no arguments, the window opens on the export page, proposes today's package name and
    // lists the one registered component, checked; unticking that row alone disables the start
    // button through itemChanged.
    TfrmSavrixMain window{CommandLine{}};
    QCOMPARE(window.pages()->currentWidget(), window.exportPage());
    QVERIFY(window.windowTitle().startsWith(QStringLiteral("KEL备份恢复程序-(")));
    QVERIFY(window.exportFileEdit()->text().endsWith(
        QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("-all.mdt")));
    QCOMPARE(window.componentList()->topLevelItemCount(), 1);
    QTreeWidgetItem *row = window.componentList()->topLevelItem(0);
    QCOMPARE(row->text(0), QStringLiteral("Orlix"));
    QCOMPARE(row->text(1), QStringLiteral("绘本馆图书管理系统"));
    QVERIFY(window.startExportButton()->isEnabled());
    row->setCheckState(0, Qt::Unchecked);
    QVERIFY(!window.startExportButton()->isEnabled());
    row->setCheckState(0, Qt::Checked);
    QVERIFY(window.startExportButton()->isEnabled());
  }

  void emptyFileNameIsRefusedInTheRedLabel() {
    TfrmSavrixMain window{CommandLine{}};
    Dialogs dialogs;
    // setText does not emit textEdited, so the page is not reset before the click.
    window.exportFileEdit()->setText(QString());
    window.startExportButton()->click();
    QCOMPARE(window.messageLabel()->text(), QStringLiteral("导出文件名无效，请输入！"));
    QVERIFY(dialogs.asked.isEmpty());
  }

  void exportWritesThePackageWithTheWindowDisabledMeanwhile() {
    const QString package = sandboxFile(QStringLiteral("导出.mdt"));
    TfrmSavrixMain window{CommandLine{}};
    window.show();
    window.exportFileEdit()->setText(package);
    Dialogs dialogs;
    bool disabledWhileRunning = false;
    // A zero-time timer fires inside the first event pump of reportProgress, in the middle of the
    // run, so it sees the form disabled and the progress window alive and enabled.
    QTimer::singleShot(0, &window, [&] {
      disabledWhileRunning = !window.isEnabled() && window.progressWindow() != nullptr &&
                             window.progressWindow()->isEnabled();
    });
    window.startExportButton()->click();
    QVERIFY(disabledWhileRunning);
    QVERIFY(window.isEnabled());
    QCOMPARE(window.progressWindow(), nullptr);
    QVERIFY(QFileInfo(package).isFile());
    QCOMPARE(dialogs.asked.size(), 1);
    const QString text = dialogs.asked[0].text;
    // startExport wrote \r, which shows as \n, and the statistics follow: the group name line,
    // then an indented line per item, such as two books.
    QVERIFY2(text.startsWith(QStringLiteral("导出文件成功！\n文件名:") + package +
                             QStringLiteral("\n\n结果统计：\n绘本馆图书管理系统(orlix)\n")),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("  书本:2\n")), qPrintable(text));
    QVERIFY(window.exportFinishButton()->isVisibleTo(&window));
    QVERIFY(!window.startExportButton()->isVisibleTo(&window));
  }

  // The default package lies in the documents folder, which a new user may not have yet.
  void exportMakesTheFolderOfThePackage() {
    // Neither folder exists before the export; startExport makes both.
    const QString package = sandboxFile(QStringLiteral("新文件夹/备份/导出.mdt"));
    TfrmSavrixMain window{CommandLine{}};
    window.exportFileEdit()->setText(package);
    Dialogs dialogs;
    window.startExportButton()->click();
    QVERIFY(QFileInfo(package).isFile());
    QCOMPARE(dialogs.asked.size(), 1);
    QVERIFY2(dialogs.asked[0].text.startsWith(QStringLiteral("导出文件成功！")),
             qPrintable(dialogs.asked[0].text));
  }

  void existingPackageIsReplacedOnlyWhenConfirmed() {
    const QString package = sandboxFile(QStringLiteral("existing.mdt"));
    QFile old(package);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    TfrmSavrixMain window{CommandLine{}};
    window.exportFileEdit()->setText(package);
    {
      Dialogs dialogs;
      // Cancel to the overwrite question leaves the 3-byte file untouched.
      dialogs.answers.append({QMessageBox::Cancel, false});
      window.startExportButton()->click();
      QCOMPARE(dialogs.asked.size(), 1);
      QCOMPARE(dialogs.asked[0].text, QStringLiteral("文件已经存在，是否覆盖?"));
      QCOMPARE(QFileInfo(package).size(), 3);
    }
    // These responders answer Ok to both the overwrite question and the success box, hence two
    // entries.
    Dialogs dialogs;
    window.startExportButton()->click();
    QCOMPARE(dialogs.asked.size(), 2);
    QVERIFY(QFileInfo(package).size() > 3);
  }

  void cancelHoldsForTheRestOfTheRun() {
    const QString package = sandboxFile(QStringLiteral("cancelled.mdt"));
    TfrmSavrixMain window{CommandLine{}};
    window.show();
    window.exportFileEdit()->setText(package);
    Dialogs dialogs;
    bool heldAfterCancel = false;
    // Fires during the first report. Pressing cancel sets the stop flag and closes the progress
    // window, which the form keeps owning until the run ends, so progressWindow() is still
    // non-null for the check below.
    QTimer::singleShot(0, &window, [&] {
      if (window.progressWindow() == nullptr) return;
      window.progressWindow()->cancelButton()->click();
      // The progress window is gone, yet later reports of the run still
      // cancel and do not bring a new window up.
      heldAfterCancel = window.reportProgress(QStringLiteral("备份"), QString(), 1, 2) == 1 &&
                        !window.progressWindow()->isVisible();
    });
    window.startExportButton()->click();
    QCOMPARE(getLastErrorCode(), KEL_ERROR_CANCELLED);
    // A cancel is only logged, and nothing was written.
    QVERIFY(dialogs.asked.isEmpty());
    QVERIFY(!QFileInfo::exists(package));
    QVERIFY(heldAfterCancel);
    QVERIFY(window.isEnabled());
  }

  void importIntoAnEmptyLibraryTellsTheDeskToReload() {
    const QString package = sandboxFile(QStringLiteral("library.mdt"));
    {
      // The export runs in its own block so that its window and engine are gone before the library
      // is switched to an empty target.
      TfrmSavrixMain window{CommandLine{}};
      window.exportFileEdit()->setText(package);
      Dialogs dialogs;
      window.startExportButton()->click();
      QVERIFY(QFileInfo(package).isFile());
    }
    useLibrary(sandboxFile(QStringLiteral("target.dat")));
    QCOMPARE(countOf("books"), 0);

    constexpr qint64 kDeskId = 424242;
    // A local server on the desk's notification socket for this id plays the running desk; its
    // folder is made private first.
    QVERIFY(kel::platform::makePrivateFolders(kel::platform::runtimeFolder() + "/talvane"));
    QLocalServer runningDesk;
    QVERIFY(runningDesk.listen(desk::changeNotificationSocketPath(kDeskId)));

    // The command line a desk passes: the package, the desk's window id and the message id to send
    // back.
    const CommandLine line =
        parseCommandLine({"import", package, "winid", QString::number(kDeskId), "msgid", "1025"});
    TfrmSavrixMain window{line};
    // The constructor alone loads the summary: one checked group whose indented item rows include
    // the books with 2 records.
    QCOMPARE(window.pages()->currentWidget(), window.importPage());
    QCOMPARE(window.importFileEdit()->text(), package);
    QCOMPARE(window.packageList()->topLevelItemCount(), 1);
    QTreeWidgetItem *group = window.packageList()->topLevelItem(0);
    QCOMPARE(group->text(0), QStringLiteral("绘本馆图书管理系统"));
    QCOMPARE(group->checkState(0), Qt::Checked);
    QVERIFY(group->childCount() > 0);
    bool booksListed = false;
    for (int i = 0; i < group->childCount(); ++i)
      booksListed = booksListed || (group->child(i)->text(0) == QStringLiteral("      书本") &&
                                    group->child(i)->text(1) == QStringLiteral("2 条记录"));
    QVERIFY(booksListed);

    Dialogs dialogs;
    window.nextButton()->click();
    QCOMPARE(dialogs.asked.size(), 1); // no question for identical records, one success message
    QCOMPARE(dialogs.asked[0].text, QStringLiteral("导入文件成功！\n文件名:") + package);
    QCOMPARE(countOf("books"), 2);
    QCOMPARE(countOf("members"), 1);
    QVERIFY(window.importFinishButton()->isVisibleTo(&window));

    // A connection arrives after the successful import and carries the message id and a newline;
    // if the bytes have not come with the connection, the test waits for them.
    QVERIFY(runningDesk.waitForNewConnection(3000));
    QLocalSocket *socket = runningDesk.nextPendingConnection();
    QVERIFY(socket != nullptr);
    if (socket->bytesAvailable() == 0) socket->waitForReadyRead(3000);
    QCOMPARE(socket->readAll(), QByteArray("1025\n"));

    // Unticking the package's only group leaves nothing to import.
    group->setCheckState(0, Qt::Unchecked);
    QVERIFY(!window.nextButton()->isEnabled());
    // The source library is opened again for the tests that follow.
    useLibrary(sandboxFile(QStringLiteral("source.dat")));
  }

  // Files that cannot be listed: the red label says what is wrong in
  // Chinese, never the engine's text, and names no path (the edit shows it).
  void damagedPackageIsExplainedWhenPicked_data() {
    using Damage = std::function<QByteArray(const QByteArray &)>;
    // Each row turns the sound package into a damaged file and names the expected problem: no
    // bytes, 5000 seeded random bytes, the bare unscrambled zip with no header, the first half of
    // the package, or a header with a truncated manifest ahead of the sound zip.
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<int>("problem");
    QTest::newRow("empty file") << Damage([](const QByteArray &) { return QByteArray(); })
                                << int(ARCLINE_PACKAGE_EMPTY);
    QTest::newRow("random bytes") << Damage([](const QByteArray &) { return randomBytes(5000); })
                                  << int(ARCLINE_PACKAGE_FOREIGN);
    QTest::newRow("a plain zip archive")
        << Damage([](const QByteArray &sound) { return zipOf(sound); })
        << int(ARCLINE_PACKAGE_FOREIGN);
    QTest::newRow("cut short") << Damage([](const QByteArray &sound) {
      return sound.left(sound.size() / 2);
    }) << int(ARCLINE_PACKAGE_CUT_SHORT);
    QTest::newRow("manifest damaged") << Damage([](const QByteArray &sound) {
      return packageOf("<files><file filename='", zipOf(sound));
    }) << int(ARCLINE_PACKAGE_DAMAGED);
  }
  void damagedPackageIsExplainedWhenPicked() {
    QFETCH(std::function<QByteArray(const QByteArray &)>, damage);
    QFETCH(int, problem);
    const QString path = writeSandboxFile(QStringLiteral("picked.mdt"), damage(m_sound));
    QVERIFY(!path.isEmpty());
    // Construction in import mode runs importFileEdited, so the red label, the empty list and the
    // disabled Next are all checked before any click.
    TfrmSavrixMain window{parseCommandLine({"import", path})};
    QVERIFY(!window.messageLabel()->isHidden());
    QCOMPARE(window.messageLabel()->text(), packageProblemText(problem));
    QCOMPARE(window.packageList()->topLevelItemCount(), 0);
    QVERIFY(!window.nextButton()->isEnabled());
  }

  void problemTextsAreChineseReasonsWithAWayOn_data() {
    QTest::addColumn<int>("problem");
    QTest::addColumn<QString>("reason");
    QTest::newRow("empty") << int(ARCLINE_PACKAGE_EMPTY) << QStringLiteral("空文件");
    QTest::newRow("foreign") << int(ARCLINE_PACKAGE_FOREIGN) << QStringLiteral("不是备份文件");
    QTest::newRow("cut short") << int(ARCLINE_PACKAGE_CUT_SHORT) << QStringLiteral("不完整");
    QTest::newRow("damaged") << int(ARCLINE_PACKAGE_DAMAGED) << QStringLiteral("已损坏");
    QTest::newRow("unopened") << int(ARCLINE_PACKAGE_UNOPENED) << QStringLiteral("无法打开");
  }
  void problemTextsAreChineseReasonsWithAWayOn() {
    QFETCH(int, problem);
    QFETCH(QString, reason);
    const QString text = packageProblemText(problem);
    QVERIFY2(text.contains(reason), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("请")), qPrintable(text)); // what to do next
  }

  // Packages whose header is sound but whose content is not: the failure
  // after "下一步 >" says what is wrong, and the library is unchanged.
  void damagedContentIsExplainedAfterNext_data() {
    using Damage = std::function<QByteArray(const QByteArray &)>;
    // Header and manifest stay those of the sound package, so picking the file lists its group and
    // only the archive is damaged. Rows with a question expect the unreadable-data question first,
    // answered Cancel, then a failure message repeating it; rows without expect only the failure
    // message with the damaged-package text.
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("reason");
    const QString unreadable =
        QStringLiteral("恢复绘本馆图书管理系统数据过程中错误:数据文件无法读取，可能已经损坏");
    QTest::newRow("archive without manifest") << Damage([](const QByteArray &sound) {
      return packageOf(manifestOf(sound), zipChanged(zipOf(sound), "manifest.xml", {}));
    }) << QString() << packageProblemText(ARCLINE_PACKAGE_DAMAGED);
    QTest::newRow("archive of random bytes") << Damage([](const QByteArray &sound) {
      return packageOf(manifestOf(sound), randomBytes(3000));
    }) << QString() << packageProblemText(ARCLINE_PACKAGE_DAMAGED);
    QTest::newRow("data file is garbage") << Damage([](const QByteArray &sound) {
      return packageOf(manifestOf(sound), zipChanged(zipOf(sound), "orlix.xml", randomBytes(900)));
    }) << unreadable << unreadable;
    QTest::newRow("data file is not the library's XML") << Damage([](const QByteArray &sound) {
      return packageOf(manifestOf(sound),
                       zipChanged(zipOf(sound), "orlix.xml", "<?xml version='1.0'?><books a=x/>"));
    }) << unreadable << unreadable;
  }
  void damagedContentIsExplainedAfterNext() {
    QFETCH(std::function<QByteArray(const QByteArray &)>, damage);
    QFETCH(QString, question);
    QFETCH(QString, reason);
    const QByteArray bytes = damage(m_sound);
    QVERIFY(bytes.size() > 18);
    const QString path = writeSandboxFile(QStringLiteral("damaged.mdt"), bytes);
    // Counted before and after, to show a failed restore left the library as it was.
    const qint64 booksBefore = countOf("books");
    TfrmSavrixMain window{parseCommandLine({"import", path})};
    QVERIFY(window.messageLabel()->isHidden());
    QCOMPARE(window.packageList()->topLevelItemCount(), 1);
    Dialogs dialogs;
    dialogs.answers.append({QMessageBox::Cancel, false}); // stop at a question
    window.nextButton()->click();
    QStringList texts;
    for (const Asked &asked : dialogs.asked)
      texts.append(asked.text);
    QStringList expected;
    if (!question.isEmpty()) expected.append(question);
    expected.append(QStringLiteral("导入数据失败：") + reason + QStringLiteral("\n文件名:") + path);
    QCOMPARE(texts, expected);
    QCOMPARE(countOf("books"), booksBefore);
  }

  // The import name (the last package) is no concern of the export page.
  void exportPageShowsNoComplaintAboutTheImportName() {
    // The last package lies in a folder that does not exist. In export mode, the constructor's
    // setText reaches importFileEdited only to return, so no invalid-name message appears; the
    // stored name is cleared afterwards for later windows.
    writeLastFileName(sandboxFile(QStringLiteral("gone/none.mdt")));
    TfrmSavrixMain window{CommandLine{}};
    QVERIFY(window.messageLabel()->isHidden());
    writeLastFileName(QString());
  }

  void buttonsStayInPlaceWhenTheRedLabelComesAndGoes() {
    TfrmSavrixMain window{CommandLine{}};
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The start button's place is compared with the label hidden, again after the empty-name click
    // shows it, and once more after typing hides it; the reserved label height keeps all three
    // equal.
    const QPoint place = placeOf(window.startExportButton());
    window.exportFileEdit()->setText(QString());
    window.startExportButton()->click();
    QVERIFY(!window.messageLabel()->isHidden());
    QCOMPARE(placeOf(window.startExportButton()), place);
    QTest::keyClicks(window.exportFileEdit(), QStringLiteral("a.mdt"));
    QVERIFY(window.messageLabel()->isHidden());
    QCOMPARE(placeOf(window.startExportButton()), place);
  }

  void importOfAMissingFileShowsTheRedLabel() {
    // A missing file gets the invalid-name message rather than a package problem text.
    TfrmSavrixMain window{parseCommandLine({"import", sandboxFile(QStringLiteral("none.mdt"))})};
    QCOMPARE(window.messageLabel()->text(), QStringLiteral("导出文件名无效，请输入！"));
    QCOMPARE(window.packageList()->topLevelItemCount(), 0);
    QVERIFY(!window.nextButton()->isEnabled());
  }

  void conflictDialogShowsTheButtonsOfTheMask_data() {
    QTest::addColumn<int>("mask");
    QTest::addColumn<QList<int>>("visibleAnswers");
    // Mask bit i shows answer button i: 31 sets bits 0–4, 15 sets bits 0–3, and 5 sets bits 0 and
    // 2.
    QTest::newRow("all five") << 31 << QList<int>{0, 1, 2, 3, 4};
    QTest::newRow("without remark") << 15 << QList<int>{0, 1, 2, 3};
    QTest::newRow("ignore and insert") << 5 << QList<int>{0, 2};
  }
  void conflictDialogShowsTheButtonsOfTheMask() {
    QFETCH(int, mask);
    QFETCH(QList<int>, visibleAnswers);
    TConfirmReplaceForm dialog(QStringLiteral("记录存在差异"), mask);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("确认"));
    QList<int> visible;
    for (int i = 0; i < dialog.answerButtons().size(); ++i)
      if (dialog.answerButtons()[i]->isVisibleTo(&dialog)) visible.append(i);
    QCOMPARE(visible, visibleAnswers);
    QCOMPARE(dialog.answer(), 0); // closed without a button: ignore
    dialog.rememberBox()->setChecked(true);
    // Pressing the last visible button with the box ticked reads back as that answer and a
    // remembered choice.
    dialog.answerButtons()[visible.last()]->click();
    QCOMPARE(dialog.answer(), visible.last());
    QVERIFY(dialog.rememberAnswer());
  }

  void confirmationAnswersFollowTheKindAndButton_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("remember");
    QTest::addColumn<int>("answer");
    QTest::addColumn<uint>("rememberFlag");
    // Kind 0 is asked in a box offering Cancel and Ignore, and kind 1 in the conflict dialog. The
    // rows expect Ignore to give 0, Cancel 3, Yes 5 and No 6, a conflict button's index to be the
    // answer itself, and the flag to become 1 only for a remembered conflict answer.
    QTest::newRow("error ignore") << 0 << int(QMessageBox::Ignore) << false << 0 << 0u;
    QTest::newRow("error no") << 0 << int(QMessageBox::No) << false << 6 << 0u;
    QTest::newRow("error cancel") << 0 << int(QMessageBox::Cancel) << false << 3 << 0u;
    QTest::newRow("conflict replace kept") << 1 << 1 << true << 1 << 1u;
    QTest::newRow("conflict insert") << 1 << 2 << false << 2 << 0u;
    QTest::newRow("yes") << 2 << int(QMessageBox::Yes) << false << 5 << 0u;
    QTest::newRow("no") << 2 << int(QMessageBox::No) << false << 6 << 0u;
    QTest::newRow("closed") << 2 << int(QMessageBox::Cancel) << false << 3 << 0u;
  }
  void confirmationAnswersFollowTheKindAndButton() {
    QFETCH(int, kind);
    QFETCH(int, button);
    QFETCH(bool, remember);
    Dialogs dialogs;
    dialogs.answers.append({button, remember});
    // Starting at 99 shows that every row, expecting 0 or 1, has the flag written.
    uint32_t flag = 99;
    const int mask = kind == 0 ? 41 : kind == 1 ? 15 : 200;
    QTEST(confirmCallback(1, kind, u"问题", &flag, mask, 0, 0), "answer");
    QTEST(static_cast<uint>(flag), "rememberFlag");
    QCOMPARE(dialogs.asked.size(), 1);
    if (kind == 0) QCOMPARE(dialogs.asked[0].buttons, QMessageBox::Cancel | QMessageBox::Ignore);
    if (kind == 1) QCOMPARE(dialogs.asked[0].answerMask, 15);
  }

private:
  // The sound package's bytes, read once in initTestCase and shared by every damage function.
  QByteArray m_sound;
};

DESK_TEST_MAIN(SavrixWindowTest)
#include "savrix_window_test.moc"
