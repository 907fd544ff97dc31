// The kinds of record the data file's import knows: for each, how its
// questions are asked, its log lines, its text in the questions, its check,
// and where it differs from its table's look-up, append and update
// (data_import_record.h says what a kind supplies).
#pragma once

#include "data_file_texts.h"
#include "data_file_values.h"
#include "data_import_folders.h"
#include "data_import_record.h"
#include "kel_common/log.h"
#include "orlix_db/books_exports.h"
#include "orlix_db/database_setup.h"

#include <cstdint>
#include <cstdlib>
#include <string>

// Counts the rows of the table with that IID; a row exists only when execScalar64 returns 1 and
// the count is above zero, so a query that does not run counts as no row.
inline bool rowExists(CppSQLite3DB *db, const char *table, int64_t iid) {
  const std::string sql =
      std::string("SELECT count(*) FROM ") + table + " WHERE IID=" + std::to_string(iid);
  int64_t count = 0;
  KEL_Log_Info("iid=%lld", static_cast<long long>(iid));
  return db->execScalar64(sql.c_str(), &count) == 1 && count > 0;
}

// Appends the record under its file IID, or under a new one when another row
// of the table holds that IID already.
template <class Table, class Record>
int64_t appendUnderFreeIID(CppSQLite3DB *db, Table &table, const char *tableName,
                           const Record &record) {
  // A copy, so the caller's record keeps its file IID; the IID is set to -1 only when it is above
  // zero and already held by a row, and an IID of 0 or below goes to append unchecked.
  Record stored = record;
  if (stored.IID > 0 && rowExists(db, tableName, stored.IID)) stored.IID = -1;
  return table.append(&stored, 1);
}

// The look-up of a member or book, for which folder 0, the root and a folder
// that is gone are the same place: one that differs from the stored record
// only by another such place is the same record.
template <class Record, class Lookup>
int existsInAnyPlace(const tfoldermerge &folders, Record &r, const Record *existing,
                     Lookup &&lookup) {
  // A first look-up that finds the record only partly the same is retried when the two differ in
  // folderid and both folders are outside every folder; e.g. file folder 0 and stored folder 7,
  // now gone, set r.folderid to 7, and the second look-up can give erSame. r keeps the stored
  // folder for the append or update that follows.
  int found = lookup();
  if (found == erPartialSame && r.folderid != existing->folderid &&
      folders.isNoFolder(r.folderid) && folders.isNoFolder(existing->folderid)) {
    r.folderid = existing->folderid;
    found = lookup();
  }
  return found;
}

// The operation log's note of a book the import added or replaced.
inline void noteBook(int textKey, const tbook_record &r) {
  // The note is the text of that key followed by name, ISBN and GUID joined by "-".
  const std::string text =
      orlixText(textKey) + r.bookname + "-" + r.ISBN + "-" + guidText(r.bookguid);
  orlix_log(0, "", text.c_str());
}

// A refused check skips the card type when there are callbacks, and a failed append asks the error
// question. With no look-up or update of its own, the table's recordExists and updateRecord are
// used; append keeps the file IID while it is free.
struct tcardtypekind {
  using Record = tcardtype_record;
  static constexpr tkindrules rules{
      .lenientCheck = true, .askOnAppendFailure = true, .answerMask = kConflictMask};
  const tkindtexts texts = kindTexts("cardtype");
  timport_context &context;

  std::string text(const Record &r) {
    // Money is passed as two numbers, the whole part and the tenths digit: account 125 gives 12
    // and 5.
    return formatOrlixText(ORLIX_STR_CARDTYPE_RECORD, r.typeName.c_str(),
                           static_cast<long long>(r.IID), r.consumeType, r.cycleUnitType,
                           r.defaultNumber, r.defaultDuration, r.account / 10,
                           std::abs(r.account % 10), r.maxbookskeep, r.description.c_str());
  }
  bool check(const Record &r) { return checkCardTypeRecordValid(&r) == 1; }
  int64_t append(const Record &r) {
    return appendUnderFreeIID(context.db, context.cardtypes, "cardtypes", r);
  }
  void logIgnore(const Record &r) {
    KEL_Log_Info("import ignore:cardtype is already exists:%s", r.typeName.c_str());
  }
  auto &table() { return context.cardtypes; }
};

// Checked, asked and appended like card types, but with its own look-up that keeps the stored
// status.
struct tproducttypekind {
  using Record = tproducttype_record;
  static constexpr tkindrules rules{
      .lenientCheck = true, .askOnAppendFailure = true, .answerMask = kConflictMask};
  const tkindtexts texts = kindTexts("producttype");
  timport_context &context;

  std::string text(const Record &r) {
    return formatOrlixText(ORLIX_STR_PRODUCTTYPE_RECORD, static_cast<long long>(r.IID),
                           r.typeName.c_str(), r.price / 10, std::abs(r.price % 10),
                           r.description.c_str());
  }
  bool check(const Record &r) { return checkProductTypeRecordValid(&r) == 1; }
  // The status is copied from the stored record only on a partial match that differs in status,
  // and the look-up is repeated: file status 0 and stored status 2 become 2, so a record that
  // differs in nothing else comes back as erSame.
  int exists(Record &r, int64_t *iid, Record *existing) {
    int found = context.producttypes.recordExists(&r, iid, existing);
    // The file does not carry the status: the stored one is kept.
    if (found == erPartialSame && existing->status != r.status) {
      r.status = existing->status;
      found = context.producttypes.recordExists(&r, iid, existing);
    }
    return found;
  }
  int64_t append(const Record &r) {
    return appendUnderFreeIID(context.db, context.producttypes, "producttypes", r);
  }
  void logIgnore(const Record &r) {
    KEL_Log_Info("import ignore:producttype is already exists:%s", r.typeName.c_str());
  }
  auto &table() { return context.producttypes; }
};

// The conflict question offers no insert, and a failed append ends the import without asking;
// look-up, append and update are the table's.
struct tproductsettingkind {
  using Record = tproductsetting_record;
  static constexpr tkindrules rules{
      .lenientCheck = true, .askOnAppendFailure = false, .answerMask = kSettingConflictMask};
  const tkindtexts texts{"loadproductsetting(),record check failed:%s",
                         "append productsetting record", "update cardtype record",
                         "append productsetting record", "update productsetting record"};
  timport_context &context;

  std::string text(const Record &r) {
    return formatOrlixText(ORLIX_STR_PRODUCTSETTING_RECORD, static_cast<long long>(r.cardtype),
                           static_cast<long long>(r.producttypeid), r.quantity, r.duration);
  }
  bool check(const Record &r) { return checkProductSettingsRecordValid(&r) == 1; }
  void logIgnore(const Record &r) {
    KEL_Log_Info("import ignore:productsettings is already exists:cardtype:%lld - productid:%lld",
                 static_cast<long long>(r.cardtype), static_cast<long long>(r.producttypeid));
  }
  auto &table() { return context.settings; }
};

// A member whose check is refused ends the import even with callbacks, and its conflict question
// carries the note on lending state.
struct tmemberkind {
  using Record = tmember_record;
  static constexpr tkindrules rules{.lenientCheck = false,
                                    .askOnAppendFailure = false,
                                    .answerMask = kConflictMask,
                                    .carriesLendings = true};
  const tkindtexts texts{"loadMember(),record check failed:%s", "append member record",
                         "update member record", "Append member record failed",
                         "update member record"};
  // The GUID a member must have, and the name its progress shows.
  static constexpr GUID Record::*key = &Record::personid;
  // importOwner gives the problem "has no GUID" when key is all zero and shows name in the
  // progress.
  static constexpr std::string Record::*name = &Record::membername;
  timport_context &context;
  const tfoldermerge &folders;

  std::string text(const Record &r) {
    return formatOrlixText(
        ORLIX_STR_MEMBER_RECORD, r.membername.c_str(), static_cast<long long>(r.folderid),
        r.telnumber.c_str(), r.cardid.c_str(), guidText(r.personid).c_str(),
        static_cast<int>(r.cardtype), static_cast<long long>(r.membertype), r.memberstatus,
        r.cardRemainTimes, r.deposit / 10, std::abs(r.deposit % 10), r.borrowbooks,
        timeOf(r.regdatetime).c_str(), timeOf(r.cardendtime).c_str(), r.description.c_str());
  }
  bool check(const Record &r) { return checkMemberRecordValid(&r) == 1; }
  // Folder 0, the root and a folder that is gone count as one place in the look-up.
  int exists(Record &r, int64_t *iid, Record *existing) {
    return existsInAnyPlace(folders, r, existing,
                            [&] { return context.members.recordExists(&r, iid, existing); });
  }
  int64_t append(const Record &r) {
    // A failed append is logged here with name and card number; appendRecord then sets the error
    // state.
    const int64_t iid = context.members.append(&r, 1);
    if (iid <= 0)
      KEL_Log_Error("Append member record failed:%s - cardid:%s", r.membername.c_str(),
                    r.cardid.c_str());
    return iid;
  }
  bool update(int64_t iid, const Record &r, const Record &existing) {
    // The stored card number goes to updateRecord along with the new record.
    return context.members.updateRecord(iid, &r, existing.cardid.c_str()) == 1;
  }
  void logIgnore(const Record &r) {
    KEL_Log_Info("import ignore:member is already exists:name:%s,guid:%s", r.membername.c_str(),
                 guidText(r.personid).c_str());
  }
};

// memberName refers to the name of the member the consumptions belong to, so the kind must not
// outlive that member record.
struct tconsumekind {
  using Record = tconsume_record;
  static constexpr tkindrules rules{
      .lenientCheck = false, .askOnAppendFailure = false, .answerMask = kConflictMask};
  const tkindtexts texts = kindTexts("consume");
  timport_context &context;
  const std::string &memberName;

  std::string text(const Record &r) {
    // Account and discount are each split into whole part and tenths digit.
    return formatOrlixText(
        ORLIX_STR_CONSUME_RECORD, memberName.c_str(), static_cast<long long>(r.memberid),
        r.cardid.c_str(), r.consumetype, r.account / 10, std::abs(r.account % 10), r.discount / 10,
        std::abs(r.discount % 10), r.productquantity, timeOf(r.consumetime).c_str(),
        r.cardRemainTimes, timeOf(r.producstarttime).c_str(), timeOf(r.productendtime).c_str(),
        r.description.c_str());
  }
  bool check(const Record &r) { return checkconsumeRecordValid(&r) == 1; }
  void logIgnore(const Record &r) {
    KEL_Log_Info("import ignore:consume record is already exists:cardid:%s,consumetime:%llu(%s)",
                 r.cardid.c_str(), static_cast<unsigned long long>(r.consumetime),
                 timeOf(r.consumetime).c_str());
  }
  auto &table() { return context.consumes; }
};

// Look-up, append and update are the table's; a refused check or failed append ends the import.
struct tdepositkind {
  using Record = tdeposit_record;
  static constexpr tkindrules rules{
      .lenientCheck = false, .askOnAppendFailure = false, .answerMask = kConflictMask};
  const tkindtexts texts = kindTexts("deposit");
  timport_context &context;

  std::string text(const Record &r) {
    return formatOrlixText(ORLIX_STR_DEPOSIT_RECORD, r.producttypeid, r.totalquantity, r.instorage,
                           static_cast<long long>(r.memberid), r.cardid.c_str(),
                           timeOf(r.expiredtime).c_str());
  }
  bool check(const Record &r) { return checkdepositRecordValid(&r) == 1; }
  void logIgnore(const Record &r) {
    KEL_Log_Info(
        "import ignore:deposit is already exists:cardid:%s,producttypeid:%d,expiredtime:%llu(%s)",
        r.cardid.c_str(), r.producttypeid, static_cast<unsigned long long>(r.expiredtime),
        timeOf(r.expiredtime).c_str());
  }
  auto &table() { return context.deposits; }
};

// A book's conflict question carries the lending note; key and name serve importOwner as for
// members.
struct tbookkind {
  using Record = tbook_record;
  static constexpr tkindrules rules{.lenientCheck = false,
                                    .askOnAppendFailure = false,
                                    .answerMask = kConflictMask,
                                    .carriesLendings = true};
  const tkindtexts texts{"loadbook(),record check failed:%s", "append book record",
                         "update book record", "append bookrec record", "update his record"};
  static constexpr GUID Record::*key = &Record::bookguid;
  static constexpr std::string Record::*name = &Record::bookname;
  timport_context &context;
  const tfoldermerge &folders;

  std::string text(const Record &r) {
    return formatOrlixText(
        ORLIX_STR_BOOK_RECORD, r.bookname.c_str(), static_cast<long long>(r.folderid),
        r.ISBN.c_str(), r.libiid.c_str(), guidText(r.bookguid).c_str(), r.authors.c_str(),
        r.translators.c_str(), r.publisher.c_str(), r.edition, timeOf(r.publisheddate).c_str(),
        timeOf(r.printdate).c_str(), r.booksize, r.lang, r.paper, r.pack, r.impression, r.pages,
        r.wordnumber, r.price / 100, std::abs(r.price % 100), r.shelfno,
        static_cast<long long>(r.positionid), guidText(r.owner).c_str(), r.bookstatus,
        guidText(r.borrower).c_str(), r.brrowedtimes, r.description.c_str());
  }
  bool check(const Record &r) { return checkbookRecordValid(&r); }
  // The look-up is by book GUID, with the same folder rule as members.
  int exists(Record &r, int64_t *iid, Record *existing) {
    return existsInAnyPlace(folders, r, existing, [&] {
      return context.books.recordExists(&r, iid, BOOKS_KEY_BOOKGUID, existing);
    });
  }
  int64_t append(const Record &r) {
    // The operation log notes the book only when append gives an IID above zero.
    const int64_t iid = context.books.append(&r, 1);
    if (iid > 0) noteBook(ORLIX_STR_IMPORT_BOOK_ADDED, r);
    return iid;
  }
  // The stored record is not used; the note is written only after updateRecord returned 1.
  bool update(int64_t iid, const Record &r, const Record &) {
    if (context.books.updateRecord(iid, &r) != 1) return false;
    noteBook(ORLIX_STR_IMPORT_BOOK_REPLACED, r);
    return true;
  }
  void logIgnore(const Record &r) {
    KEL_Log_Info("import ignore:book is already exists:name:%s,guid:%s", r.bookname.c_str(),
                 guidText(r.bookguid).c_str());
  }
};

struct thiskind {
  using Record = t_his_record;
  // A failed append of a history row asks the error question, and its conflict question carries
  // the lending note.
  static constexpr tkindrules rules{.lenientCheck = false,
                                    .askOnAppendFailure = true,
                                    .answerMask = kConflictMask,
                                    .carriesLendings = true};
  const tkindtexts texts{"loadconsume(),record check failed:%s", "append his record",
                         "update his record", "append his record", "update his record"};
  timport_context &context;

  std::string text(const Record &r) {
    return formatOrlixText(ORLIX_STR_HIS_RECORD, r.cardid.c_str(), static_cast<long long>(r.bookid),
                           r.action, r.status, guidText(r.borrower).c_str(),
                           timeOf(r.eventtime).c_str(), timeOf(r.rtime).c_str(),
                           r.description.c_str());
  }
  bool check(const Record &r) {
    // A history row needs a book IID above zero, a card number and a borrower GUID that is not all
    // zero; otherwise the reason goes to the error state, where importRecord reads it.
    if (r.bookid > 0 && !r.cardid.empty() && !guidIsNull(r.borrower)) return true;
    setLastError(KEL_ERROR_INVALID_RECORD, "history record without book, card number or borrower");
    return false;
  }
  void logIgnore(const Record &r) {
    KEL_Log_Info("import ignore:hisreocrd is already exists:time:%s,borrower:%s",
                 timeOf(r.eventtime).c_str(), guidText(r.borrower).c_str());
  }
  auto &table() { return context.history; }
};

struct tattachkind {
  using Record = tattachs_record;
  static constexpr tkindrules rules{
      .lenientCheck = false, .askOnAppendFailure = false, .answerMask = kConflictMask};
  const tkindtexts texts = kindTexts("attach");
  timport_context &context;

  std::string text(const Record &r) {
    return formatOrlixText(ORLIX_STR_ATTACH_RECORD, r.attachname.c_str(),
                           static_cast<long long>(r.assigniid), r.fdatatype,
                           static_cast<int>(r.data.size()));
  }
  // An attachment without data fails its check with the reason in the error state; the other
  // fields are not checked here.
  bool check(const Record &r) {
    if (!r.data.empty()) return true;
    setLastError(KEL_ERROR_INVALID_RECORD, "the attachment has no data");
    return false;
  }
  void logIgnore(const Record &r) {
    KEL_Log_Info("import ignore:attach is already exists:%s", r.attachname.c_str());
  }
  auto &table() { return context.attachs; }
};
