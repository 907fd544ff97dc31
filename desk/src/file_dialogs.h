// The desk's file choosers. Like the message boxes, every one goes through
// this function so that tests can answer it: a test installs a responder,
// which sees the request and gives the chosen path (empty for "cancel").
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace desk {

struct FileDialogRequest {
  QString caption;
  QString startPath; // folder or file the dialog starts at
  QString filter;    // e.g. "*.dat (*.dat)"
  bool save = false; // choose a new file (asking before overwriting) instead of an existing one
};

using FileDialogResponder = std::function<QString(const FileDialogRequest &)>;

// Replaces the real dialogs by responder (an empty function restores them).
void setFileDialogResponder(FileDialogResponder responder);

// The chosen file's full path; empty when the user cancelled.
QString chooseFile(QWidget *parent, const FileDialogRequest &request);

} // namespace desk
