/*
 * Handles refusals and input errors for the record editors. refusedSave turns a library failure
 * into an answer carrying a Chinese message and the field at fault. showRefusedSave shows that
 * answer and focuses the field. RecordEditor keeps input errors by id, shows one of them in an
 * optional label and refuses OK while any remain.
 */
#include "record_editor.h"

#include "message_boxes.h"
#include "status_log.h"

#include <QLabel>
#include <QLineEdit>

namespace desk {

SaveAnswer refusedSave(const QString &caption, const LibraryFailure &failure,
                       const FailureSubject &subject) {
  const LibraryReason reason = libraryReason(LibraryOperation::SaveRecord, failure, subject);
  SaveAnswer answer;
  answer.message = refusalMessage(caption, reason.text);
  answer.field = reason.field;
  // The log line carries the library's own text, and the status bar shows the built message.
  app_status_refusal(caption + QStringLiteral(" : ") + failure.text, answer.message, false, 1);
  return answer;
}

void showRefusedSave(QWidget *editor, const SaveAnswer &answer, QWidget *field) {
  // An empty message shows no box, but the focus still moves to the field.
  if (!answer.message.isEmpty()) showMessage(editor, answer.message);
  if (!field) return;
  field->setFocus(Qt::OtherFocusReason);
  if (auto *line = qobject_cast<QLineEdit *>(field)) line->selectAll();
}

RecordEditor::RecordEditor(DeskContext &context, QWidget *parent)
    : ChainDialog(context, false, parent) {}

void RecordEditor::setErrorLabel(QLabel *label, bool keepPlace) {
  m_errorLabel = label;
  m_keepPlace = keepPlace;
  m_errorLabel->setStyleSheet(QStringLiteral("color: red"));
  if (!keepPlace) m_errorLabel->hide();
}

void RecordEditor::setError(int id, const QString &text) {
  if (text.isEmpty())
    m_errors.remove(id);
  else
    m_errors[id] = text;
  // Without a label, errors are still kept and still block OK.
  if (!m_errorLabel) return;
  // QMap orders its entries by id, so last() shows the error with the highest id, not the one set
  // most recently. For example, errors at ids 1 and 3 show the text for id 3.
  m_errorLabel->setText(m_errors.isEmpty() ? QString() : m_errors.last());
  if (!m_keepPlace) m_errorLabel->setVisible(!m_errors.isEmpty());
}

void RecordEditor::clearErrors() {
  m_errors.clear();
  // Once the map is empty, this call only refreshes the label, blanking or hiding it.
  setError(0, {});
}

bool RecordEditor::checkNoErrors() {
  if (m_errors.isEmpty()) return true;
  showMessage(this, QStringLiteral("请根据提示修改后再重试!"));
  return false;
}

void RecordEditor::refuseInvalidRecord() {
  // A check reads nothing, so the reason needs no look-ups.
  const LibraryReason reason = libraryReason(LibraryOperation::CheckRecord, lastLibraryFailure(0),
                                             FailureSubject{}, ReasonLookups{});
  showRefusedSave(this, {false, QStringLiteral("数据输入错误 : ") + reason.text, reason.field},
                  faultWidget(reason.field));
}

// The base editor maps no field to a box, so a refusal moves the focus nowhere.
QWidget *RecordEditor::faultWidget(FaultField) const {
  return nullptr;
}

} // namespace desk
