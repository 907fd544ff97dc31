// The desk's user interface speaks Chinese: Qt's own texts (standard buttons,
// file and colour dialogs) come from Qt's zh_CN translation, the locale is
// zh_CN, and texts render with a CJK font even on a machine whose desktop is
// not set up for Chinese.
#pragma once

class QApplication;

namespace desk {

// Installs the translation (kept for the rest of the process), the locale and
// the font. False when Qt's zh_CN translation could not be loaded.
bool setUpChineseInterface(QApplication &application);

} // namespace desk
