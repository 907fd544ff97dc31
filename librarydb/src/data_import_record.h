// The steps every record of the data file goes through: its reading by the
// element's description, its check (asking the user through the error
// question when it fails), the look-up of an existing record, and for a
// record that exists in another form the conflict question with its
// answers; and the walks over the elements of a section or a list.
//
// A kind K supplies:
//   using Record;
//   static constexpr tkindrules rules;       how its questions are asked
//   const tkindtexts texts;                  its log lines and error texts
//   std::string text(const Record &);        the record for the questions
//   bool check(const Record &);              false with the reason in the error state
//   void logIgnore(const Record &);          the log line of a record already there
//   auto &table();                           the table the record goes to
// and, where it does more than its table's recordExists, append(record, 1)
// or updateRecord(iid, record):
//   int exists(Record &, int64_t *iid, Record *existing);
//   int64_t append(const Record &);          the new IID, or -1
//   bool update(int64_t iid, const Record &, const Record &existing);
// and a kind of member or book (importOwner) its key GUID and name fields:
//   static constexpr GUID Record::*key;
//   static constexpr std::string Record::*name;
#pragma once

#include "data_file_texts.h"
#include "data_import_context.h"
#include "data_import_lendings.h"
#include "data_import_values.h"
#include "kel_common/files_confirm.h"
#include "kel_common/log.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>

enum class timportstatus { done, skipped, failed };

struct timported {
  timportstatus status;
  int64_t iid; // the record that now stands for the file's record (done only)
};

// How the questions about one kind of record are asked.
struct tkindrules {
  bool lenientCheck;       // refused check: skip instead of fail
  bool askOnAppendFailure; // failed append: ask instead of fail
  int answerMask;          // the answers the conflict question offers
  // The record carries lending state, which the import settles by its own
  // rule afterwards: the question says so.
  bool carriesLendings = false;
};

// The log lines and error texts of one kind of record.
struct tkindtexts {
  std::string checkFailedLog, appendLog, updateLog, appendErrorText, updateErrorText;
};

// The texts of a kind that names itself alike in all five:
// "load<name>(),record check failed:%s", "append <name> record" and
// "update <name> record".
inline tkindtexts kindTexts(const std::string &name) {
  return {"load" + name + "(),record check failed:%s", "append " + name + " record",
          "update " + name + " record", "append " + name + " record", "update " + name + " record"};
}

inline constexpr int kConflictMask = 47;        // ignore, replace, insert, cancel
inline constexpr int kSettingConflictMask = 43; // ignore, replace, cancel

// Asks the error question of that text number; a missing callback block
// counts as refusal (non-zero).
inline int askError(timport_context &context, int textKey, const std::string &reason,
                    const std::string &recordText) {
  if (context.callbacks == nullptr) return 1;
  const std::string question = formatOrlixText(textKey, reason.c_str(), recordText.c_str());
  return confirm_error(utf16Of(question).c_str(), context.callbacks, 0, 0);
}

inline std::string errorText() {
  const char *text = getLastErrorText();
  return text != nullptr ? text : "";
}

// The kind's own look-up, append and update, or else its table's.
template <class K>
int existingRecord(K &kind, typename K::Record &record, int64_t *iid,
                   typename K::Record *existing) {
  if constexpr (requires { kind.exists(record, iid, existing); })
    return kind.exists(record, iid, existing);
  else
    return kind.table().recordExists(&record, iid, existing);
}

template <class K> int64_t appendedRecord(K &kind, const typename K::Record &record) {
  if constexpr (requires { kind.append(record); })
    return kind.append(record);
  else
    return kind.table().append(&record, 1);
}

template <class K>
bool updatedRecord(K &kind, int64_t iid, const typename K::Record &record,
                   const typename K::Record &existing) {
  if constexpr (requires { kind.update(iid, record, existing); })
    return kind.update(iid, record, existing);
  else
    return kind.table().updateRecord(iid, &record) == 1;
}

template <class K>
timported appendRecord(timport_context &context, K &kind, const typename K::Record &record,
                       bool ask) {
  KEL_Log_Info("%s", kind.texts.appendLog.c_str());
  const int64_t iid = appendedRecord(kind, record);
  if (iid > 0) return {timportstatus::done, iid};
  setLastError(KEL_ERROR_APPEND_FAILED, kind.texts.appendErrorText.c_str());
  if (ask && askError(context, ORLIX_STR_APPEND_ERROR, errorText(), kind.text(record)) == 0)
    return {timportstatus::skipped, -1};
  setLastError(KEL_ERROR_APPEND_FAILED, kind.texts.appendErrorText.c_str());
  return {timportstatus::failed, -1};
}

template <class K>
timported importRecord(timport_context &context, K &kind, typename K::Record &record,
                       const std::string &problem) {
  const bool valid = problem.empty() ? kind.check(record) : false;
  if (!valid) {
    const std::string reason = problem.empty() ? errorText() : problem;
    setLastError(KEL_ERROR_INVALID_RECORD, reason.c_str());
    if (askError(context, ORLIX_STR_CHECK_ERROR, reason, kind.text(record)) != 0) {
      setLastError(KEL_ERROR_INVALID_RECORD, reason.c_str());
      if (K::rules.lenientCheck && context.callbacks != nullptr)
        return {timportstatus::skipped, -1};
      KEL_Log_Error(kind.texts.checkFailedLog.c_str(), reason.c_str());
      return {timportstatus::failed, -1};
    }
  }
  typename K::Record existing;
  int64_t existingIID = -1;
  const int found = existingRecord(kind, record, &existingIID, &existing);
  if (found == erNotExist)
    return appendRecord(context, kind, record, K::rules.askOnAppendFailure && context.callbacks);
  if (found == erSame) {
    kind.logIgnore(record);
    return {timportstatus::done, existingIID};
  }

  int answer = KEL_ANSWER_IGNORE;
  if (context.callbacks != nullptr) {
    std::string question =
        formatOrlixText(ORLIX_STR_CONFLICT, kind.text(record).c_str(), kind.text(existing).c_str());
    if (K::rules.carriesLendings) question += kLendingRuleQuestion;
    answer =
        confirm_override(utf16Of(question).c_str(), context.callbacks, K::rules.answerMask, 0, 0);
  }
  // An answer the question did not offer is taken as cancel.
  const bool offered = answer >= KEL_ANSWER_IGNORE && answer <= KEL_ANSWER_CANCEL &&
                       (K::rules.answerMask >> answer & 1) != 0;
  if (!offered) answer = KEL_ANSWER_CANCEL;
  switch (answer) {
  case KEL_ANSWER_IGNORE:
    KEL_Log_Info("partial same record,ignore!");
    return {timportstatus::done, existingIID};
  case KEL_ANSWER_REPLACE:
    KEL_Log_Info("%s", kind.texts.updateLog.c_str());
    if (updatedRecord(kind, existingIID, record, existing))
      return {timportstatus::done, existingIID};
    setLastError(KEL_ERROR_UPDATE_FAILED, kind.texts.updateErrorText.c_str());
    if (askError(context, ORLIX_STR_UPDATE_ERROR, errorText(), kind.text(record)) == 0)
      return {timportstatus::done, existingIID};
    setLastError(KEL_ERROR_UPDATE_FAILED, kind.texts.updateErrorText.c_str());
    return {timportstatus::failed, -1};
  case KEL_ANSWER_INSERT:
    return appendRecord(context, kind, record, true);
  default:
    KEL_Log_Info("user cancel loading.");
    setLastError(KEL_ERROR_CANCELLED, "user cancel loading.");
    return {timportstatus::failed, -1};
  }
}

// Calls each(node) for every child element of parent of that name, in
// order; another element gives the warning "unknow node:%s" when warnOthers.
// False as soon as each returns false.
template <class Each>
bool eachElement(xml_node *parent, const char *name, bool warnOthers, Each &&each) {
  for (xml_node *node = parent->first_node(); node != nullptr; node = node->next_sibling()) {
    if (node->type() != rapidxml::node_element) continue;
    if (!nameIs(node, name)) {
      if (warnOthers) KEL_Log_Warning("unknow node:%s", nameOf(node).c_str());
      continue;
    }
    if (!each(node)) return false;
  }
  return true;
}

// What a record read from its element needs before its import:
// ready(record, read, found) completes it (found: the attributes present,
// bit i for attribute i) and returns false to end the import.
struct tasread {
  template <class Record> bool operator()(Record &, tvaluereader &, uint64_t) const { return true; }
};

// Reads one element into record, whose fields that the enclosing element
// gives are set, readies it and imports it.
template <class K, class Ready>
timported importElement(timport_context &context, K &kind,
                        const data_file::telement<typename K::Record> &element,
                        const xml_node *node, typename K::Record &record, Ready &&ready) {
  tvaluereader read;
  const uint64_t found = read.element(element, node, record, context.companion);
  if (!ready(record, read, found)) return {timportstatus::failed, -1};
  return importRecord(context, kind, record, read.problem);
}

// The elements of a list under a member or a book: start(record) sets the
// fields the owner gives and returns false to end the import.
template <class K, class Start, class Ready = tasread>
bool importList(timport_context &context, xml_node *list, K &kind,
                const data_file::telement<typename K::Record> &element, Start &&start,
                Ready &&ready = Ready()) {
  return eachElement(list, element.name, true, [&](xml_node *node) {
    typename K::Record record;
    return start(record) && importElement(context, kind, element, node, record, ready).status !=
                                timportstatus::failed;
  });
}

// A list under an imported member or book, and the importer of its content.
struct tchildlist {
  const char *name;
  std::function<bool(xml_node *)> import;
};

// The lists under an imported member or book, each by its importer; another
// element gives the warning "unkown tag:%s". False when the import must end.
inline bool importChildLists(xml_node *owner, std::initializer_list<tchildlist> lists) {
  for (xml_node *child = owner->first_node(); child != nullptr; child = child->next_sibling()) {
    if (child->type() != rapidxml::node_element) continue;
    const auto list = std::find_if(lists.begin(), lists.end(), [&](const tchildlist &each) {
      return nameIs(child, each.name);
    });
    if (list == lists.end())
      KEL_Log_Warning("unkown tag:%s", nameOf(child).c_str());
    else if (!list->import(child))
      return false;
  }
  return true;
}

// A member or a book in folder folderIID: read, readied by ready(record,
// read, found), given the problem "the <element> has no GUID" when its key
// (K::key) is all zero, announced to the progress by its name (K::name)
// under the title titleKey, and imported; once done, the lists under it
// follow through lists(record, iid) with the IID that now stands for it.
template <class K, class Ready, class Lists>
bool importOwner(timport_context &context, K &kind,
                 const data_file::telement<typename K::Record> &element, xml_node *node,
                 int64_t folderIID, int titleKey, Ready &&ready, Lists &&lists) {
  using Record = typename K::Record;
  Record record;
  record.folderid = folderIID;
  const timported result = importElement(
      context, kind, element, node, record, [&](Record &owner, tvaluereader &read, uint64_t found) {
        if (guidIsNull(owner.*K::key))
          read.fail(std::string("the ") + element.name + " has no GUID");
        return ready(owner, read, found) &&
               context.progress(orlixText(titleKey).c_str(), (owner.*K::name).c_str());
      });
  if (result.status == timportstatus::failed) return false;
  return result.status != timportstatus::done || lists(record, result.iid);
}
