// Adding and changing a member together with the member's contact entry (in
// the contacts component, when one is registered) and photos. The member row
// and the photos change in one nested transaction; the contact entry lives
// outside the database, so a failed call takes back what it did there.
#include <algorithm>
#include <cstring>
#include <optional>

#include "circulation_attachs.h"
#include "circulation_support.h"
#include "circulation_tables.h"
#include "kel_common/log.h"
#include "orlix_db/circulation.h"

using namespace orlix_internal;

namespace {

// The GUID's own bytes, read in place, in the form the contacts component takes.
const unsigned char *guidBytes(const GUID &guid) {
  return reinterpret_cast<const unsigned char *>(&guid);
}

// A null C string compares as empty text.
bool textsDiffer(const char *a, const std::string &b) {
  return std::strcmp(a == nullptr ? "" : a, b.c_str()) != 0;
}

// Only an assertion line: a contact whose name or phone number differs from the member is still
// used.
void assertContactMatchesMember(const tcontacts_record *contact, const tmember_record &member) {
  if (contact == nullptr) return;
  KEL_Log_AssertA(!textsDiffer(contact->name, member.membername) &&
                      !textsDiffer(contact->telnumbers, member.telnumber),
                  kSourceName, __LINE__);
}

// The old text is freed with delete[] before the duplicate replaces it, so the field must hold a
// new[] array or null.
void replaceText(char *&field, const std::string &text) {
  delete[] field;
  field = tcontacts_record::duplicateText(text.c_str());
}

// A member photo must be of the member kind: -1 with error 30 otherwise.
int checkMemberPhotos(const tattachs_record *attachs, int count) {
  // The first photo of another kind stops the check.
  for (int i = 0; i < count; ++i) {
    if (attachs[i].fdatatype != ATTACH_OWNER_MEMBER) {
      setLastError(KEL_ERROR_ATTACH_OPERATION, nullptr);
      return -1;
    }
  }
  return 1;
}

// The contact entry as it was before this call, to put back when the call
// fails: either "delete the entry we added" or "write the old entry back".
class ContactUndo {
public:
  // The undo starts armed: unless keep is called, the destructor puts the contact entry back.
  explicit ContactUndo(tcontacts_interface *contacts) : contacts_(contacts) {}
  ~ContactUndo() {
    // When both an addition and a previous entry were recorded, the addition wins and the entry is
    // deleted rather than restored.
    if (!armed_ || contacts_ == nullptr) return;
    if (added_)
      contacts_->deleteContact(guidBytes(person_), 0, 0);
    else if (previous_)
      contacts_->updateContact(guidBytes(person_), &*previous_, 0, 0, 0);
  }
  // Copying is refused so that only one object can ever put the entry back.
  ContactUndo(const ContactUndo &) = delete;
  ContactUndo &operator=(const ContactUndo &) = delete;

  void added(const GUID &person) {
    person_ = person;
    added_ = true;
  }
  // Records the entry as read before the update; a later call replaces both the person and the
  // entry.
  void updated(const GUID &person, const tcontacts_record &previous) {
    person_ = person;
    previous_ = previous;
  }
  // After keep the destructor does nothing.
  void keep() { armed_ = false; }

private:
  tcontacts_interface *contacts_;
  GUID person_ = {};
  bool added_ = false;
  std::optional<tcontacts_record> previous_;
  bool armed_ = true;
};

// Runs change (given the undo of the contact entry) in one nested
// transaction; the contact entry is put back unless the change succeeds and
// commits (notStored when the commit is refused).
template <class Result, class Change> Result withContactUndo(Result notStored, Change &&change) {
  // The undo holds the contacts object returned here; with none registered it holds null and
  // undoes nothing.
  ContactUndo undo(getContactsObject());
  const Result result = inOperationTransaction(notStored, [&] { return change(undo); });
  // Only a result of 1 or more keeps the contact change; otherwise the undo runs when it goes out
  // of scope, after the transaction has ended.
  if (result >= 1) undo.keep();
  return result;
}

// Folder IID of the contacts component's folder, or -1 when it is unknown.
int64_t contactsFolderIID(tcontacts_interface *contacts, const GUID *folderGUID) {
  // The folder from getFolder is given back through releaseFolder once its IID has been read.
  tcontacts_folder *folder = contacts->getFolder(guidBytes(*folderGUID));
  if (folder == nullptr) return -1;
  const int64_t iid = folder->iid;
  contacts->releaseFolder(folder);
  return iid;
}

int addMemberContact(tcontacts_interface *contacts, tmember_record &member,
                     const tcontacts_record *contact, int contactFlag, ContactUndo &undo) {
  // A member without personid gets a fresh GUID and a new contact entry in the member's folder; a
  // member with one must already have an entry, which is overwritten.
  if (isZeroGUID(&member.personid)) {
    member.personid = newRandomGUID();
    // With no contact given, an entry carrying only the GUID is added.
    tcontacts_record entry = contact != nullptr ? *contact : tcontacts_record();
    std::memcpy(entry.contactorGUID, &member.personid, sizeof(GUID));
    if (contacts->addContact(member.folderid, &entry, contactFlag, 0, 0) <= 0) {
      KEL_Log_Error("contactor is invalid.");
      return MEMBER_ADD_CONTACT_REFUSED;
    }
    // Recorded only after addContact succeeded, so a failed add leaves nothing to undo.
    undo.added(member.personid);
    return 1;
  }
  tcontacts_record *existing = contacts->getContact(guidBytes(member.personid), 0);
  if (existing == nullptr) {
    KEL_Log_Error("contactor is invalid.");
    return MEMBER_ADD_CONTACT_REFUSED;
  }
  // The stored entry is copied before releaseContact so it can be handed to the undo.
  const tcontacts_record previous = *existing;
  contacts->releaseContact(existing);
  // The given entry replaces the stored one but keeps the stored iid, the member's GUID and the
  // member's name; with no entry given, the stored one is written back with these.
  tcontacts_record entry = contact != nullptr ? *contact : previous;
  entry.iid = previous.iid;
  std::memcpy(entry.contactorGUID, &member.personid, sizeof(GUID));
  replaceText(entry.name, member.membername);
  if (contacts->updateContact(guidBytes(member.personid), &entry, 0, 0, 0) <= 0) {
    KEL_Log_Error("contactor is invalid.");
    return MEMBER_ADD_CONTACT_REFUSED;
  }
  undo.updated(member.personid, previous);
  return 1;
}

int64_t addMember(const GUID *folderGUID, const tmember_record &member, int contactFlag,
                  const tcontacts_record *contact, const tattachs_record *attachs, int count,
                  ContactUndo &undo) {
  MembersTable members{create_com_memberstable_obj()};
  if (!members) {
    KEL_Log_AssertA(false, kSourceName, __LINE__);
    return MEMBER_ADD_INVALID_RECORD;
  }
  tmember_record copy = member;
  // Photos are checked before the contact or the member row changes; a wrong kind is answered with
  // MEMBER_ADD_CONTACT_REFUSED.
  if (attachs != nullptr && count > 0 && checkMemberPhotos(attachs, count) < 1)
    return MEMBER_ADD_CONTACT_REFUSED;

  // With a contacts component the folder is looked up there and its IID becomes folderid; a zero
  // folder GUID keeps the record's own folderid.
  if (tcontacts_interface *contacts = getContactsObject()) {
    if (!isZeroGUID(folderGUID)) {
      const int64_t folderIID = contactsFolderIID(contacts, folderGUID);
      if (folderIID < 0) return MEMBER_ADD_UNKNOWN_FOLDER;
      copy.folderid = folderIID;
    }
    assertContactMatchesMember(contact, copy);
    if (addMemberContact(contacts, copy, contact, contactFlag, undo) < 1)
      return MEMBER_ADD_CONTACT_REFUSED;
  } else if (isZeroGUID(&copy.personid)) {
    copy.personid = newRandomGUID();
  }

  // Asking append for the new row's IID gives the value the photos are stored under and the call
  // answers.
  const int64_t memberIID = members->append(&copy, 1);
  if (memberIID < 1) return MEMBER_ADD_NOT_STORED;

  // Without an attachments table the photos are skipped.
  if (storeOwnedAttachs(memberIID, attachs, count, nullptr) < 0) return MEMBER_ADD_CONTACT_REFUSED;
  // The member IID, 1 or more, also tells withContactUndo to keep the contact change.
  return memberIID;
}

int updateMember(const GUID *folderGUID, int64_t memberIID, const tmember_record &member,
                 const tcontacts_record *contact, unsigned flags, const tattachs_record *attachs,
                 int count, const char *oldCardID, ContactUndo &undo) {
  MembersTable members{create_com_memberstable_obj()};
  if (!members) {
    setLastError(KEL_ERROR_CREATE_TABLE, "create membertable failed");
    return MEMBER_CHANGE_CONTACT_REFUSED;
  }
  // Photos are touched only with MEMBER_UPDATE_ATTACHMENTS; without it attachs and count are
  // ignored.
  const bool replacePhotos = (flags & MEMBER_UPDATE_ATTACHMENTS) != 0;
  if (replacePhotos && attachs != nullptr && count > 0 && checkMemberPhotos(attachs, count) < 1)
    return MEMBER_CHANGE_PHOTO_KIND;

  tmember_record copy = member;
  tcontacts_interface *contacts = getContactsObject();
  int64_t folderIID = 0;
  // An unknown contacts folder gives -1, clamped to 0; the member's folderid is later set to this
  // value in every case, so it becomes 0 whenever no folder is found.
  if (contacts != nullptr && !isZeroGUID(folderGUID))
    folderIID = std::max<int64_t>(contactsFolderIID(contacts, folderGUID), 0);

  assertContactMatchesMember(contact, copy);
  tcontacts_record entry = contact != nullptr ? *contact : tcontacts_record();
  std::memcpy(entry.contactorGUID, &copy.personid, sizeof(GUID));

  if (contacts != nullptr) {
    // Flag bit 1 becomes mode bit 0 and flag bit 3 becomes mode bit 1: flags 10 give mode 3, flags
    // 2 give 1, flags 8 give 2.
    const long mode = static_cast<long>(((flags >> 1) & 1u) | (((flags >> 3) & 1u) << 1));
    // A zero personid has no stored entry to read, yet the update below is still attempted under
    // the zero GUID.
    tcontacts_record *existing =
        isZeroGUID(&copy.personid) ? nullptr : contacts->getContact(guidBytes(copy.personid), 0);
    std::optional<tcontacts_record> previous;
    if (existing != nullptr) {
      previous = *existing;
      contacts->releaseContact(existing);
    }
    // The undo records the previous entry only when one was read, so updating an entry that could
    // not be read is not undone.
    if (contacts->updateContact(guidBytes(copy.personid), &entry, mode, 0, 0) > 0) {
      if (previous) undo.updated(copy.personid, *previous);
    } else {
      bool added = false;
      // After a failed update an entry is added only with MEMBER_UPDATE_ADD_CONTACT; a member
      // without personid first gets a fresh GUID, written to both the record and the entry.
      if ((flags & MEMBER_UPDATE_ADD_CONTACT) != 0) {
        if (isZeroGUID(&copy.personid)) {
          copy.personid = newRandomGUID();
          std::memcpy(entry.contactorGUID, &copy.personid, sizeof(GUID));
        }
        const long addFlag = (flags & MEMBER_UPDATE_CONTACT_MODE2) != 0 ? 1 : 0;
        added = contacts->addContact(folderIID, &entry, addFlag, 0, 0) > 0;
        if (added) undo.added(copy.personid);
      }
      if (!added) {
        setLastError(KEL_ERROR_UPDATE_FAILED, "contactor is invalid");
        KEL_Log_Error("contactor is invalid.");
        return MEMBER_CHANGE_CONTACT_REFUSED;
      }
    }
  }

  copy.folderid = folderIID;
  // The member's telnumber follows the given contact; a contact without numbers clears it.
  if (contact != nullptr)
    copy.telnumber = contact->telnumbers != nullptr ? contact->telnumbers : "";
  const int updated = members->updateRecord(memberIID, &copy, oldCardID);
  // An answer of -3 gives MEMBER_CHANGE_INVALID_RECORD; any other answer below 1 gives
  // MEMBER_CHANGE_NOT_STORED.
  if (updated < 1) return updated == -3 ? MEMBER_CHANGE_INVALID_RECORD : MEMBER_CHANGE_NOT_STORED;

  if (replacePhotos) {
    AttachsTable pictures{create_com_attachs_table_obj()};
    // Without an attachments table the error is set, but the update's own result is returned, so
    // the member row and the contact change are kept.
    if (!pictures) {
      setLastError(KEL_ERROR_CREATE_TABLE, nullptr);
      return updated;
    }
    // The old member photos are deleted first, so with no new photos given the member ends up with
    // none.
    if (pictures->deleteByassigniid(memberIID, ATTACH_OWNER_MEMBER) < 0)
      return MEMBER_CHANGE_PHOTO_NOT_STORED;
    if (attachs != nullptr && count > 0 &&
        appendOwnedAttachs(pictures.get(), memberIID, attachs, count, "add attachs") < 1)
      return MEMBER_CHANGE_PHOTO_NOT_STORED;
  }
  return updated;
}

// Refuses a record without name or with an unknown card type: the check's
// Error lines are written and error 28 is left.
bool memberRecordAccepted(const tmember_record *member) {
  // A check answer of 1 accepts; a null record is refused without running the check.
  if (member != nullptr && checkMemberRecordValid(member) == 1) return true;
  setLastError(KEL_ERROR_INVALID_RECORD, nullptr);
  return false;
}

} // namespace

extern "C" ORLIX_DB_API int64_t members_add_record(const GUID *folderGUID,
                                                   const tmember_record *member, int contactFlag,
                                                   int /*reserved*/,
                                                   const tcontacts_record *contact,
                                                   const tattachs_record *attachs, int count) {
  TKELLogAutoTicks ticks("members_add_record");
  clearLastError();
  // A refused record returns before any undo or transaction exists, so nothing is changed.
  if (!memberRecordAccepted(member)) return MEMBER_ADD_INVALID_RECORD;
  return withContactUndo<int64_t>(MEMBER_ADD_NOT_STORED, [&](ContactUndo &undo) {
    return addMember(folderGUID, *member, contactFlag, contact, attachs, count, undo);
  });
}

extern "C" ORLIX_DB_API int members_update_record(const GUID *folderGUID, int64_t memberIID,
                                                  const tmember_record *member,
                                                  const tcontacts_record *contact, unsigned flags,
                                                  const tattachs_record *attachs, int count,
                                                  const char *oldCardID) {
  TKELLogAutoTicks ticks("members_update_record");
  clearLastError();
  if (!memberRecordAccepted(member)) return MEMBER_CHANGE_INVALID_RECORD;
  // The update's result, 1 or more on success, is what decides whether the contact change is kept.
  return withContactUndo<int>(MEMBER_CHANGE_NOT_STORED, [&](ContactUndo &undo) {
    return updateMember(folderGUID, memberIID, *member, contact, flags, attachs, count, oldCardID,
                        undo);
  });
}
