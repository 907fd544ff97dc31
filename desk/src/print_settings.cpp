/*
 * Loads and stores the desk's printing settings in the TRegistryEx key kKeyPath: the library and
 * operator names, the label sheet, the receipt paper and the queue of books waiting for labels. It
 * also manages that queue. Millimetre sizes are stored as whole hundredths, so a size keeps only
 * 0.01 mm across a round trip. read leaves every member unchanged when the key cannot be opened.
 * The queue is stored as a comma-separated text of IID and date entries, and queueLabels,
 * queuedBooks and unqueue keep it in order.
 */
#include "print_settings.h"

#include "registry_ex.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <set>

namespace desk {

namespace {

// Sizes are stored as whole hundredths of a millimetre.
std::int32_t hundredths(double millimetres) {
  // For example, 210 mm is stored as 21000, and 0.004 mm becomes 0.
  return std::int32_t(std::lround(millimetres * 100));
}
double millimetres(std::int32_t hundredths) {
  return hundredths / 100.0;
}

double readMm(const TRegistryEx &store, const char *name, double fallback) {
  // The fallback goes through hundredths too, so a missing value reads back exactly as a stored
  // one would.
  return millimetres(store.ReadIntegerDef(name, hundredths(fallback)));
}

QString queueText(const std::vector<QueuedLabel> &queue) {
  QStringList entries;
  for (const QueuedLabel &entry : queue)
    entries << QStringLiteral("%1:%2").arg(entry.bookIid).arg(entry.queuedOn.toString(Qt::ISODate));
  return entries.join(QLatin1Char(','));
}

std::vector<QueuedLabel> queueFromText(const QString &text) {
  std::vector<QueuedLabel> queue;
  for (const QString &entry : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    // An ISO date contains no ':', so a well-formed entry splits into exactly two parts. Any other
    // entry, a non-positive IID or an invalid date is dropped without a word.
    const QStringList parts = entry.split(QLatin1Char(':'));
    if (parts.size() != 2) continue;
    bool ok = false;
    const std::int64_t iid = parts[0].toLongLong(&ok);
    const QDate date = QDate::fromString(parts[1], Qt::ISODate);
    if (ok && iid > 0 && date.isValid()) queue.push_back({iid, date});
  }
  return queue;
}

} // namespace

void PrintSettings::read() {
  TRegistryEx store;
  // The key is opened without being created; when it is missing, every member keeps the value it
  // had.
  if (!store.OpenKey(kKeyPath, false)) return;
  libraryName = store.ReadStringDef("libraryName", QString());
  operatorName = store.ReadStringDef("operatorName", QString());
  const LabelSheet &fallback = labelSheetPresets().front();
  sheet.name = store.ReadStringDef("sheetName", fallback.name);
  sheet.roll = store.ReadBoolDef("sheetRoll", fallback.roll);
  sheet.page = QSizeF(readMm(store, "pageWidth", fallback.page.width()),
                      readMm(store, "pageHeight", fallback.page.height()));
  sheet.columns = store.ReadIntegerDef("columns", fallback.columns);
  sheet.rows = store.ReadIntegerDef("rows", fallback.rows);
  sheet.label = QSizeF(readMm(store, "labelWidth", fallback.label.width()),
                       readMm(store, "labelHeight", fallback.label.height()));
  sheet.marginLeft = readMm(store, "marginLeft", fallback.marginLeft);
  sheet.marginTop = readMm(store, "marginTop", fallback.marginTop);
  sheet.gapX = readMm(store, "gapX", fallback.gapX);
  sheet.gapY = readMm(store, "gapY", fallback.gapY);
  // The sheet's fields are read one by one and then checked as a whole. Any problem replaces the
  // entire sheet, name included, with the first preset.
  if (!labelSheetProblem(sheet).isEmpty()) sheet = fallback;
  const int paper = store.ReadIntegerDef("receiptPaper", int(ReceiptPaper::Roll58));
  receiptPaper =
      paper >= 0 && paper <= int(ReceiptPaper::A5) ? ReceiptPaper(paper) : ReceiptPaper::Roll58;
  printReceiptAfterCharge = store.ReadBoolDef("printReceiptAfterCharge", false);
  queueNewBooks = store.ReadBoolDef("queueNewBooks", true);
  labelQueue = queueFromText(store.ReadStringDef("labelQueue", QString()));
}

bool PrintSettings::write() const {
  TRegistryEx store;
  if (!store.OpenKey(kKeyPath, true)) return false;
  // Every write is attempted even after one fails, because &= does not short-circuit. The result
  // is false if any write failed.
  bool stored = store.WriteString("libraryName", libraryName);
  stored &= store.WriteString("operatorName", operatorName);
  stored &= store.WriteString("sheetName", sheet.name);
  stored &= store.WriteBool("sheetRoll", sheet.roll);
  const std::pair<const char *, double> sizes[] = {{"pageWidth", sheet.page.width()},
                                                   {"pageHeight", sheet.page.height()},
                                                   {"labelWidth", sheet.label.width()},
                                                   {"labelHeight", sheet.label.height()},
                                                   {"marginLeft", sheet.marginLeft},
                                                   {"marginTop", sheet.marginTop},
                                                   {"gapX", sheet.gapX},
                                                   {"gapY", sheet.gapY}};
  for (const auto &[name, value] : sizes)
    stored &= store.WriteInteger(name, hundredths(value));
  stored &= store.WriteInteger("columns", sheet.columns);
  stored &= store.WriteInteger("rows", sheet.rows);
  stored &= store.WriteInteger("receiptPaper", int(receiptPaper));
  stored &= store.WriteBool("printReceiptAfterCharge", printReceiptAfterCharge);
  stored &= store.WriteBool("queueNewBooks", queueNewBooks);
  stored &= store.WriteString("labelQueue", queueText(labelQueue));
  return stored;
}

void PrintSettings::queueLabels(const std::vector<std::int64_t> &bookIids, const QDate &date) {
  // Existing entries seed the set, so a book already queued keeps its first date and position, and
  // a duplicate within bookIids is added once.
  std::set<std::int64_t> queued;
  for (const QueuedLabel &entry : labelQueue)
    queued.insert(entry.bookIid);
  for (const std::int64_t iid : bookIids)
    if (iid > 0 && queued.insert(iid).second) labelQueue.push_back({iid, date});
  // Past kMaxQueuedLabels the oldest entries, at the front, are dropped: with 5 over the limit,
  // the first 5 go.
  if (labelQueue.size() > std::size_t(kMaxQueuedLabels))
    labelQueue.erase(labelQueue.begin(), labelQueue.end() - kMaxQueuedLabels);
}

std::vector<std::int64_t> PrintSettings::queuedBooks(const QDate &date) const {
  std::vector<std::int64_t> books;
  for (const QueuedLabel &entry : labelQueue)
    if (!date.isValid() || entry.queuedOn == date) books.push_back(entry.bookIid);
  return books;
}

void PrintSettings::unqueue(const std::vector<std::int64_t> &bookIids) {
  const std::set<std::int64_t> done(bookIids.begin(), bookIids.end());
  // Removes every entry for the given books; IIDs that are not queued are ignored.
  std::erase_if(labelQueue,
                [&](const QueuedLabel &entry) { return done.count(entry.bookIid) > 0; });
}

QString PrintSettings::receiptOperator() const {
  if (!operatorName.isEmpty()) return operatorName;
  // Without a stored operator name, the USER environment variable is used; it gives an empty text
  // when unset.
  return qEnvironmentVariable("USER");
}

} // namespace desk
