// RecordEditor: the base of the desk's record editors (member, card type,
// product type, product setting, charge or consumption record, member
// product record). An editor gathers what the librarian types into a record
// and hands it to the save function its caller gave it; it never writes to
// the database itself. When the save is refused the editor stays open with
// everything typed, shows the Chinese reason and puts the focus on the field
// at fault. Without a save function the editor only gathers, and the caller
// reads the result after the editor closed.
//
// Input errors are kept one per box, keyed by a small id, so that a good value
// in one box never hides the error of a bad one in another; OK refuses while
// any is shown.
#pragma once

#include "chain_dialog.h"
#include "library_reasons.h"

#include <QMap>

#include <functional>

class QLabel;

namespace desk {

// What a save function answers.
struct SaveAnswer {
  bool saved = false;
  // When refused: the message shown (Chinese) and the field at fault.
  QString message;
  FaultField field = FaultField::None;

  static SaveAnswer done() { return {true, {}, FaultField::None}; }
};

template <typename Record> using SaveFunction = std::function<SaveAnswer(const Record &)>;

// The answer to a save the library refused: logs caption with the library's
// own text, shows caption and the Chinese reason in the status bar, and
// returns them for the editor's box with the field at fault.
SaveAnswer refusedSave(const QString &caption, const LibraryFailure &failure,
                       const FailureSubject &subject);

// Shows a refused save's message over the editor (through the dialog runner)
// and puts the focus on field, its text selected, when there is one.
void showRefusedSave(QWidget *editor, const SaveAnswer &answer, QWidget *field);

class RecordEditor : public ChainDialog {
  Q_OBJECT
public:
  QStringList errors() const { return m_errors.values(); }

protected:
  RecordEditor(DeskContext &context, QWidget *parent);

  // The label that shows the last input error. keepPlace: it stays in the
  // layout when empty, so the buttons beside it never move under the mouse;
  // otherwise it hides.
  void setErrorLabel(QLabel *label, bool keepPlace);
  // Sets (non-empty text) or clears the error of that id.
  void setError(int id, const QString &text);
  void clearErrors();
  bool hasError(int id) const { return m_errors.contains(id); }
  // False (after saying so) while an error is shown.
  bool checkNoErrors();

  // Says why the library's validity check refused the record just built
  // (from the error state) and focuses the field at fault.
  void refuseInvalidRecord();

  // Accepts when the save (if any) stored the record; otherwise shows why and
  // stays open with the focus on the field at fault.
  template <typename Record>
  bool saveAndClose(const SaveFunction<Record> &save, const Record &record) {
    const SaveAnswer answer = save ? save(record) : SaveAnswer::done();
    if (!answer.saved) {
      showRefusedSave(this, answer, faultWidget(answer.field));
      return false;
    }
    accept();
    return true;
  }

  // The editor's box for a field a refusal names (null: none here).
  virtual QWidget *faultWidget(FaultField field) const;

private:
  QMap<int, QString> m_errors;
  QLabel *m_errorLabel = nullptr;
  bool m_keepPlace = false;
};

} // namespace desk
