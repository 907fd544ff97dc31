// The desk's one notice of changed data. Every committed change made at the
// desk (and the backup manager's report of an import) is announced here with
// the kinds of data it touched; every view listens and is current when the
// librarian looks at it: the view on screen reloads at once, a hidden one
// when its page is shown. A chain announces what it changed, never which
// views to reload.
//
// One notice per process: all the desk's windows share the one library file.
#pragma once

#include <QObject>

namespace desk {

// The kinds of data a change touched (bits).
enum DataKind : unsigned {
  dataBooks = 1u << 0,   // books: added, edited, deleted, owner, tags given or removed
  dataFolders = 1u << 1, // categories and tags: created, renamed, moved, deleted
  dataMembers = 1u << 2, // members and their cards
  dataLoans = 1u << 3,   // lendings, returns, renewals (borrow history, books kept)
  dataMoney = 1u << 4,   // charges, consumptions, member products
  dataLog = 1u << 5,     // the operation log
  dataEverything = (1u << 6) - 1,
};

class DataChanges : public QObject {
  Q_OBJECT
public:
  // Tells every listener; source is the view that already shows the change
  // (it need not reload), or null.
  void announce(unsigned kinds, const QObject *source = nullptr);

Q_SIGNALS:
  void changed(unsigned kinds, const QObject *source);
};

// The process's notice.
DataChanges &dataChanges();

// Shorthand for dataChanges().announce. Every desk change writes a line to
// the operation log, so the log is always among the kinds.
void announceDataChange(unsigned kinds, const QObject *source = nullptr);

} // namespace desk
