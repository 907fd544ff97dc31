// TfrmEditBook ("书籍编辑"): the modal editor of one book record. It edits a
// copy (setrecord / resultrecord) and hands it to the caller's save function
// on OK; when the save is refused it stays open with everything typed and
// the focus on the field at fault. "网络查询" fills the
// fields from the online bookstore through IsbnLookup without blocking the
// desk; closing the editor or giving it another record stops a look-up.
//
// The owner is shown read-only; "..." asks the owner chooser the desk gives
// (the member selection) and "X" sets no owner.
#pragma once

#include <functional>
#include <optional>

#include "book_editor_values.h"
#include "isbn_lookup.h"
#include "record_editor.h"

#include <orlix_db/books_record.h>

#include <QDialog>
#include <QMap>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace desk {

struct DeskContext;

class TfrmEditBook : public QDialog {
  Q_OBJECT
public:
  explicit TfrmEditBook(DeskContext &context, QWidget *parent = nullptr);
  ~TfrmEditBook() override;

  void setrecord(const tbook_record &record);
  const tbook_record &resultrecord() const { return frecord; }
  // Stores the book on OK (empty: the editor only gathers).
  void setSave(SaveFunction<tbook_record> save) { m_save = std::move(save); }

  // "网络查询".
  void lookUpIsbn();
  IsbnLookup &lookup() { return *m_lookup; }
  // The error label's text (empty: hidden).
  QString errorText() const;

  void done(int result) override;

  QLineEdit *edit(const char *objectName) const;
  QComboBox *combo(const char *objectName) const;
  QPushButton *lookupButton() const { return m_lookupButton; }
  QPushButton *okButton() const { return m_ok; }
  QPushButton *ownerClearButton() const { return m_ownerClear; }
  QPushButton *ownerSelectButton() const { return m_ownerSelect; }
  // The member chosen as owner (its person GUID), or nothing when the user
  // chose none. Without a chooser the owner button is disabled.
  using OwnerChooser = std::function<std::optional<GUID>()>;
  void setOwnerChooser(OwnerChooser chooser);
  QPlainTextEdit *descriptionEdit() const { return m_description; }

private:
  void buildLayout();
  // Adds a labelled box to the next cell of the two-column grid.
  void addRow(const QString &label, QWidget *box, bool wide = false);
  QLineEdit *addLine(const QString &label, const char *objectName, bool wide = false);
  QComboBox *addCombo(const QString &label, const char *objectName, const QList<ValueItem> &items);
  void setError(int id, bool present, const QString &text);
  void checkDates();
  void checkPrice();
  void onLookupFinished(const IsbnLookupOutcome &outcome);
  void tryAccept();
  bool readBack();
  void showOwner();

  DeskContext &m_context;
  tbook_record frecord;
  SaveFunction<tbook_record> m_save;
  QMap<int, QString> m_errorstrings;
  QList<int> m_errorOrder;
  bool m_updatectrl_tag = false;
  IsbnLookup *m_lookup;

  QPushButton *m_folder = nullptr;
  QLabel *m_guid = nullptr;
  QLabel *m_borrowedTimes = nullptr;
  QLabel *m_borrower = nullptr;
  QLineEdit *m_owner = nullptr;
  QPushButton *m_ownerSelect = nullptr;
  QPushButton *m_ownerClear = nullptr;
  OwnerChooser m_ownerChooser;
  QPlainTextEdit *m_description = nullptr;
  QLabel *m_error = nullptr;
  QPushButton *m_lookupButton = nullptr;
  QPushButton *m_ok = nullptr;
  QGridLayout *m_grid = nullptr;
  int m_cell = 0;
};

} // namespace desk
