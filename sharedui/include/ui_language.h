// The programs' user interface speaks Chinese: Qt's own texts (standard buttons,
// file and colour dialogs) come from Qt's zh_CN translation, the locale is
// zh_CN, and texts render with a CJK font even on a machine whose desktop is
// not set up for Chinese.
#pragma once

class QApplication;

namespace desk {

// Qt's file dialog writes file dates and sizes in the system locale, which
// Qt reads from the environment (LC_ALL, LC_MESSAGES, LC_TIME, LANG ...) once,
// on first use, and which QLocale::setDefault does not change: this makes
// that first reading see zh_CN, then gives the environment back unchanged,
// so the programs the desk starts see the user's own settings. Call before
// the QApplication is made.
void useChineseSystemLocale();

// Installs the translations (kept for the rest of the process), the locale
// and the font. False when Qt's zh_CN translation could not be loaded.
bool setUpChineseInterface(QApplication &application);

} // namespace desk
