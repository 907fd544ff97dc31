// The windows a test expects, in order: each answer names the window it
// expects (its objectName; empty for whichever window comes) and does what
// the user would there. Installed as the dialog runner's responder, the
// queue answers each window with the next answer; a window that was not
// expected is refused (Rejected) and noted.
#pragma once

#include "dialog_runner.h"
#include "message_boxes.h"

#include <QDialog>
#include <QFileDialog>
#include <QStringList>

#include <concepts>
#include <deque>
#include <functional>
#include <initializer_list>
#include <utility>

namespace desk_test {

using Step = std::function<void(QDialog &)>;

struct Answer {
  Answer(QString expected, Step step) : window(std::move(expected)), act(std::move(step)) {}
  // An answer for whichever window comes next.
  template <typename Action>
  requires std::invocable<Action &, QDialog &> Answer(Action step) : act(std::move(step)) {}

  QString window;
  Step act;
};

class ScriptedWindows {
public:
  ScriptedWindows() = default;
  ScriptedWindows(const ScriptedWindows &) = delete;
  ScriptedWindows &operator=(const ScriptedWindows &) = delete;
  ~ScriptedWindows() { uninstall(); }

  ScriptedWindows &operator=(std::initializer_list<Answer> answers) {
    m_answers.assign(answers.begin(), answers.end());
    return *this;
  }
  void push_back(Answer answer) { m_answers.push_back(std::move(answer)); }
  void push_front(Answer answer) { m_answers.push_front(std::move(answer)); }
  bool empty() const { return m_answers.empty(); }
  // Forgets the answers left and the windows noted.
  void clear() {
    m_answers.clear();
    m_unexpected.clear();
  }
  // The windows that showed without being expected, by objectName.
  const QStringList &unexpected() const { return m_unexpected; }
  // Empty when every window came as expected and every answer was used,
  // otherwise what went wrong; forgets the answers and windows either way.
  QString finish() {
    QString problems;
    if (!m_unexpected.isEmpty())
      problems = QStringLiteral("windows not expected: ") + m_unexpected.join(QLatin1Char(','));
    if (!m_answers.empty()) problems += QStringLiteral(" a scripted window never showed");
    clear();
    return problems;
  }

  void install() {
    m_installed = true;
    desk::setDialogResponder([this](QDialog &dialog) { return answer(dialog); });
  }
  void uninstall() {
    if (m_installed) desk::setDialogResponder({});
    m_installed = false;
  }

private:
  int answer(QDialog &dialog) {
    if (m_answers.empty() ||
        (!m_answers.front().window.isEmpty() && m_answers.front().window != dialog.objectName())) {
      m_unexpected << dialog.objectName();
      return int(QDialog::Rejected);
    }
    Answer next = std::move(m_answers.front());
    m_answers.pop_front();
    dialog.show();
    next.act(dialog);
    dialog.hide();
    return dialog.result();
  }

  std::deque<Answer> m_answers;
  QStringList m_unexpected;
  bool m_installed = false;
};

// The file chooser among the windows a responder sees: true when dialog is
// one, after choosing path in it (the responder then accepts it).
inline bool chooseInFileDialog(QDialog &dialog, const QString &path) {
  auto *files = qobject_cast<QFileDialog *>(&dialog);
  if (files) files->selectFile(path);
  return files != nullptr;
}

// Notes the text of every message box in texts (emptied first) and answers
// each box with answer.
inline void answerBoxes(QStringList &texts, QMessageBox::StandardButton answer) {
  texts.clear();
  desk::setMessageBoxResponder([&texts, answer](const desk::MessageBoxRequest &request) {
    texts << request.text;
    return answer;
  });
}

// The same, answering from the front of queue, and with QMessageBox::Ok once
// the queue is empty.
inline void answerBoxes(QStringList &texts, std::deque<QMessageBox::StandardButton> &queue) {
  texts.clear();
  desk::setMessageBoxResponder([&texts, &queue](const desk::MessageBoxRequest &request) {
    texts << request.text;
    if (queue.empty()) return QMessageBox::Ok;
    const QMessageBox::StandardButton answer = queue.front();
    queue.pop_front();
    return answer;
  });
}

// Gives message boxes and dialogs back to the person in front of the screen.
inline void stopAnswering() {
  desk::setMessageBoxResponder({});
  desk::setDialogResponder({});
}

} // namespace desk_test
