// The programs' one file chooser: Qt's own file dialog in Chinese (the
// desktop's dialog would speak the desktop's language), run through the
// dialog runner like every modal window, so that tests answer it.
#pragma once

#include <QString>

class QWidget;

namespace desk {

struct FileDialogRequest {
  QString caption;
  QString startPath;     // folder or file the dialog starts at (empty: the current folder)
  QString filter;        // e.g. "*.dat (*.dat)"
  bool save = false;     // choose a new file (asking before overwriting) instead of an existing one
  QString defaultSuffix; // added to a saved name typed without one
};

// The chosen file's full path; empty when the user cancelled.
QString chooseFile(QWidget *parent, const FileDialogRequest &request);

// An existing file.
inline QString chooseOpenFile(QWidget *parent, const QString &caption, const QString &filter,
                              const QString &startPath = {}) {
  FileDialogRequest request;
  request.caption = caption;
  request.startPath = startPath;
  request.filter = filter;
  return chooseFile(parent, request);
}

// A file to write, proposed at startPath.
inline QString chooseSaveFile(QWidget *parent, const QString &caption, const QString &filter,
                              const QString &startPath, const QString &defaultSuffix = {}) {
  FileDialogRequest request;
  request.caption = caption;
  request.startPath = startPath;
  request.filter = filter;
  request.save = true;
  request.defaultSuffix = defaultSuffix;
  return chooseFile(parent, request);
}

} // namespace desk
