// The desk's Qt texts in Chinese on a desktop set up for English: the file
// dialog's dates and sizes (written in the system locale) and its type column
// ("Folder", missing from Qt's own zh_CN translation).
#include "ui_language.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

using namespace desk;

class UiLanguageTest : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void initTestCase() { QVERIFY(setUpChineseInterface(*qApp)); }

  // main() below set LC_ALL to English before the system locale was read.
  void systemLocaleIsChineseAndTheEnvironmentIsKept() {
    QCOMPARE(qgetenv("LC_ALL"), QByteArray("en_US.UTF-8"));
    QCOMPARE(QLocale::system().name(), QStringLiteral("zh_CN"));
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    const QDateTime when(QDate(2026, 12, 13), QTime(7, 3));
    QCOMPARE(QLocale::system().toString(when, QLocale::ShortFormat),
             chinese.toString(when, QLocale::ShortFormat));
    QVERIFY(!chinese.toString(when, QLocale::ShortFormat).contains(QStringLiteral("Dec")));
    QCOMPARE(QLocale::system().formattedDataSize(2), QStringLiteral("2 字节"));
  }

  void fileTypesAreChinese() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("书")));
    const QFileIconProvider icons;
    QCOMPARE(icons.type(QFileInfo(folder.filePath(QStringLiteral("书")))),
             QStringLiteral("文件夹"));
    // Qt's own translation still answers what it has.
    QCOMPARE(QCoreApplication::translate("QFileDialog", "Open"), QStringLiteral("打开"));
  }
};

int main(int argc, char **argv) {
  qputenv("LC_ALL", "en_US.UTF-8");
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  useChineseSystemLocale();
  QApplication application(argc, argv);
  UiLanguageTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "ui_language_test.moc"
