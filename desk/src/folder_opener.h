// Showing a written file's folder in the desktop's file manager, and telling
// the librarian where an exported file went.
#pragma once

#include <QString>

#include <functional>

class QUrl;
class QWidget;

namespace desk {

using UrlOpener = std::function<bool(const QUrl &)>;

// Opens the folder holding path. When nothing can open it (no file manager
// on this desktop) a box names the folder so the librarian can go there by
// hand, and the log says why; returns whether the folder opened.
bool openContainingFolder(QWidget *parent, const QString &path, const UrlOpener &openUrl = {});

// The status line and a box say where the file was written; the box's
// "打开文件夹" button shows it through showInFolder.
void announceWrittenFile(QWidget *parent, const QString &what, const QString &path,
                         const std::function<void(const QString &)> &showInFolder);

} // namespace desk
