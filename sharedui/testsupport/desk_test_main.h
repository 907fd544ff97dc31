// main() of the Qt Test suites of the desk and the backup manager. Before
// anything reads them, the settings store, the data folder, the temporary
// folder and the runtime folder are pointed at a private temporary sandbox,
// so a test never touches the user's own settings, database or log.
#pragma once

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>
#include <cstdlib>

// Sets the C library locale to C.UTF-8, then makes a temporary sandbox that QTemporaryDir deletes
// when main returns, and exits with 2 if it cannot be made. Each subfolder is readable, writable
// and searchable by its owner only. The environment is pointed at the sandbox before QApplication
// is built, so Qt reads the sandbox paths from the start. The offscreen platform is chosen only
// when QT_QPA_PLATFORM is unset or empty, so a caller can still pick a display. The inner block
// destroys the test object and the application before main returns.
#define DESK_TEST_MAIN(TestClass)                                                                  \
  int main(int argc, char **argv) {                                                                \
    std::setlocale(LC_ALL, "C.UTF-8");                                                             \
    QTemporaryDir sandbox(QDir::tempPath() + QStringLiteral("/desk-test-XXXXXX"));                 \
    if (!sandbox.isValid()) return 2;                                                              \
    for (const char *name : {"config", "data", "tmp", "runtime", "home"}) {                        \
      QDir(sandbox.path()).mkpath(QString::fromLatin1(name));                                      \
      QFile::setPermissions(sandbox.filePath(QString::fromLatin1(name)),                           \
                            QFileDevice::ReadOwner | QFileDevice::WriteOwner |                     \
                                QFileDevice::ExeOwner);                                            \
    }                                                                                              \
    qputenv("XDG_CONFIG_HOME", sandbox.filePath(QStringLiteral("config")).toLocal8Bit());          \
    qputenv("XDG_DATA_HOME", sandbox.filePath(QStringLiteral("data")).toLocal8Bit());              \
    qputenv("XDG_RUNTIME_DIR", sandbox.filePath(QStringLiteral("runtime")).toLocal8Bit());         \
    qputenv("HOME", sandbox.filePath(QStringLiteral("home")).toLocal8Bit());                       \
    qputenv("TMPDIR", sandbox.filePath(QStringLiteral("tmp")).toLocal8Bit());                      \
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");   \
    int result = 0;                                                                                \
    {                                                                                              \
      QApplication application(argc, argv);                                                        \
      TestClass test;                                                                              \
      result = QTest::qExec(&test, argc, argv);                                                    \
    }                                                                                              \
    return result;                                                                                 \
  }
