#include "ui_language.h"

#include <kel_common/log.h>

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace desk {

bool setUpChineseInterface(QApplication &application) {
  QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
  // Owned by the application object, so it lives as long as the texts it gives.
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
