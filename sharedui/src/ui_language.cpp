#include "ui_language.h"

#include <kel_common/log.h>

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstring>

namespace desk {
namespace {

// Texts of Qt that its zh_CN translation lacks (the file dialog's type
// column names folders through these). Installed below Qt's translation, so
// it only answers what that one does not.
class MissingQtTexts : public QTranslator {
public:
  using QTranslator::QTranslator;

  QString translate(const char *context, const char *sourceText, const char *, int) const override {
    struct Text {
      const char *context;
      const char *source;
      const char *chinese;
    };
    static const Text texts[] = {
        {"QAbstractFileIconProvider", "Folder", "文件夹"},
        {"QAbstractFileIconProvider", "File Folder", "文件夹"},
        {"QAbstractFileIconProvider", "Drive", "驱动器"},
        {"QAbstractFileIconProvider", "Shortcut", "快捷方式"},
        {"QAbstractFileIconProvider", "Alias", "替身"},
        {"QAbstractFileIconProvider", "Unknown", "未知"},
    };
    if (!context || !sourceText) return {};
    for (const Text &text : texts)
      if (std::strcmp(context, text.context) == 0 && std::strcmp(sourceText, text.source) == 0)
        return QString::fromUtf8(text.chinese);
    return {};
  }
  bool isEmpty() const override { return false; }
};

class EnvironmentValue {
public:
  explicit EnvironmentValue(const char *name)
      : m_name(name), m_set(qEnvironmentVariableIsSet(name)), m_value(qgetenv(name)) {}
  void restore() const {
    if (m_set)
      qputenv(m_name, m_value);
    else
      qunsetenv(m_name);
  }

private:
  const char *m_name;
  bool m_set;
  QByteArray m_value;
};

} // namespace

void useChineseSystemLocale() {
  const EnvironmentValue all("LC_ALL");
  // LC_ALL outweighs every other locale variable in Qt's reading.
  qputenv("LC_ALL", "zh_CN.UTF-8");
  const QLocale system = QLocale::system();
  KEL_Log_Info("system locale for Qt:%s", qPrintable(system.name()));
  all.restore();
}

bool setUpChineseInterface(QApplication &application) {
  QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
  // Owned by the application object, so they live as long as the texts they give.
  QApplication::installTranslator(new MissingQtTexts(&application));
  auto *translator = new QTranslator(&application);
  const bool loaded = translator->load(QStringLiteral("qtbase_zh_CN"),
                                       QLibraryInfo::path(QLibraryInfo::TranslationsPath));
  if (loaded)
    QApplication::installTranslator(translator);
  else
    KEL_Log_Warning("qtbase_zh_CN translation not found.");
  QFont font = application.font();
  font.setFamilies(
      {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"), font.family()});
  application.setFont(font);
  return loaded;
}

} // namespace desk
