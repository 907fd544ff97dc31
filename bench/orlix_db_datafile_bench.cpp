// The XML data file: export and import of a library of 100,000 books (the
// catalogue of catalogue_generator.h, its 50 tags made tag folders, one tag
// holding 50,000 books) and 20,000 members in 20 folders, with a tenth of
// the books carrying a cover picture and a tenth of the members a photo, one
// charge per member and a lending for every fifth book.
//
//   Export       orlix_export_db_to_file
//   ExportPlain  the same rows read with one prepared statement per table,
//                the same attributes appended to one text, the same picture
//                files written and the same data file written
//   Import       orlix_import_data_from_file into an empty library
//   ImportPlain  the same file parsed by rapidxml and every record inserted
//                with prepared statements in one transaction
//
// Every case works on a real enciphered file under $TMPDIR with logging off.
// The setup prints the sizes of both data files, so the two sides can be
// seen to write the same amount.
#include <benchmark/benchmark.h>

#include "catalogue_generator.h"
#include "kel_common/log.h"
#include "kel_db/connection.h"
#include "kel_db/transaction.h"
#include "orlix_db/attachs_table.h"
#include "orlix_db/consumes.h"
#include "orlix_db/data_file.h"
#include "orlix_db/database_setup.h"
#include "orlix_db/history.h"
#include "orlix_db/members.h"
#include "orlix_db/shared_connection.h"

#include <rapidxml/rapidxml.hpp>
#include <sqlcipher/sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Number of members the setup creates; each gets one charge, and every tenth one a photo.
constexpr int kMembers = 20000;
// Number of catalogue books tagged with the first tag; the catalogue must hold at least this many
// books, since insertAssignments reads this many IIDs from the start of the book list.
constexpr int kBigTag = 50000;

// Shared state of all four benchmarks: a temporary folder, the filled library file inside it and
// the data file exported from it once, which both import cases read.
struct tworld {
  std::string folder;
  std::string source;   // the library file
  std::string exported; // its data file
  // Counts import runs so that each run of either import benchmark creates a new, empty library
  // file (import1.dat, import2.dat, …).
  int imports = 0;
  // Runs when the static instance in world() is destroyed at program exit: it closes the shared
  // connection before the folder and every library file in it are deleted.
  ~tworld() {
    orlix_close_db();
    if (!folder.empty()) std::filesystem::remove_all(folder);
  }
};

// Replaces whatever library the shared connection has open with the file at path, creating it with
// the pass phrase "bench" if needed; any result other than 1 stops the program.
void openLibrary(const std::string &path) {
  orlix_close_db();
  orlix_open_db();
  if (bookDB_check_and_create_db(path.c_str(), "bench", 0) != 1) std::abort();
}

// Fills the open library: catalogue books and tags, one big tag, book pictures, 20 member folders,
// members with charges and photos, and lendings.
void fillLibrary(CppSQLite3DB *db) {
  const bench_catalogue::tcatalogue catalogue = bench_catalogue::buildCatalogue(db);
  // Every write below runs inside this scope's transaction instead of one transaction per
  // statement.
  ttransactionScope scope(db);
  // The desk marks tags with data 1.
  for (int64_t tag : catalogue.tags)
    db->execUpdate(("UPDATE ffolder SET data=1 WHERE IID=" + std::to_string(tag)).c_str());
  ttagRelationTable tags(db);
  // Assigns the first kBigTag books of the catalogue to the first tag.
  tags.insertAssignments(catalogue.books.data(), kBigTag, catalogue.tags.front());
  const std::vector<unsigned char> picture(4096, 0xA5);
  // Binds the same 4096-byte picture as the one parameter of each UPDATE below.
  const _TParamContentType pictureParam = {picture.data(), static_cast<int>(picture.size()),
                                           KEL_PARAM_BLOB};
  // Every tenth book gets the picture: indices 0, 10, 20, …, so 10,000 of 100,000 books.
  for (size_t i = 0; i < catalogue.books.size(); i += 10)
    db->execUpdate(
        ("UPDATE books SET icon=? WHERE IID=" + std::to_string(catalogue.books[i])).c_str(),
        &pictureParam, 1);

  tfoldertable folders(db, "memberfoldertable");
  // The leading 0 is the root, so with 20 folders the modulo below runs over 21 entries.
  std::vector<int64_t> memberFolders{0};
  for (int f = 0; f < 20; ++f) {
    tfoldertable_record record;
    record.fname = "班级" + std::to_string(f + 1);
    record.guid.Data1 = static_cast<uint32_t>(f + 1);
    record.guid.Data2 = 0xC1A5;
    int64_t iid = -1;
    // Appends each folder under the root (parent 0) and writes its new IID into iid.
    folders.appendByIID(&record, 0, &iid);
    memberFolders.push_back(iid);
  }
  tmembersTable members(db);
  tconsumesTable consumes(db);
  tattachs_table attachs(db);
  thisTable history(db);
  for (int m = 0; m < kMembers; ++m) {
    tmember_record member;
    member.membername = "会员" + std::to_string(m + 1);
    member.cardid = "C" + std::to_string(100000 + m);
    member.cardtype = 1;
    member.personid.Data1 = static_cast<uint32_t>(m + 1);
    member.personid.Data2 = 0x3E3B;
    // m % 21 chooses the folder: member 0 and every 21st member stay at the root, member 1 goes to
    // the first folder and member 22 to the first folder again.
    member.folderid = memberFolders[static_cast<size_t>(m) % memberFolders.size()];
    member.telnumber = "1380000" + std::to_string(m);
    // Adding m gives each member a different registration time.
    member.regdatetime = 0x7E0A5C000000ull + static_cast<uint64_t>(m);
    member.cardendtime = 0x7E1A5C000000ull;
    // The member's IID links the charge and the photo below to it.
    const int64_t iid = members.append(&member, 1);
    tconsume_record charge;
    charge.memberid = iid;
    charge.cardid = member.cardid;
    charge.consumetype = CONSUME_TYPE_CHARGE;
    charge.account = 3000;
    charge.productquantity = 1;
    charge.consumetime = 0x7E0B00000000ull + static_cast<uint64_t>(m);
    consumes.append(&charge, 0);
    // Members 0, 10, 20, … get a 2048-byte photo, 2,000 photos in all for 20,000 members.
    if (m % 10 == 0) {
      tattachs_record photo;
      photo.assigniid = iid;
      photo.fdatatype = ATTACH_OWNER_MEMBER;
      photo.attachname = "photo.jpg";
      photo.data.assign(2048, 0x5A);
      attachs.append(&photo, 0);
    }
  }
  // Every fifth book gets one lending (books 0, 5, 10, …). Each lending uses card C100000 and the
  // personid of member 0.
  for (size_t b = 0; b < catalogue.books.size(); b += 5) {
    t_his_record lending;
    lending.bookid = catalogue.books[b];
    lending.cardid = "C100000";
    lending.borrower.Data1 = 1;
    lending.borrower.Data2 = 0x3E3B;
    lending.action = 1;
    lending.status = 1;
    lending.eventtime = 0x7E0C00000000ull + b;
    // The return time is always 0x100 after the lending time.
    lending.rtime = lending.eventtime + 0x100;
    history.append(&lending, 0);
  }
}

tworld &world() {
  // The lambda runs once, on the first call from any benchmark, so the library is built and
  // exported one time per program run.
  static tworld instance = [] {
    tworld w;
    const char *tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp ? tmp : "/tmp") + "/datafile-XXXXXX";
    // mkdtemp replaces the XXXXXX in pattern with a unique name and creates that folder.
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    w.folder = pattern;
    w.source = w.folder + "/source.dat";
    w.exported = w.folder + "/library.xml";
    KEL_Log_SetEnable(0);
    openLibrary(w.source);
    fillLibrary(orlix_current_db());
    // The reference export: the import benchmarks read this file and its companion folder.
    if (orlix_export_db_to_file(w.exported.c_str(), nullptr, nullptr) != 1) std::abort();
    std::fprintf(stderr, "data file: %ju bytes\n",
                 static_cast<uintmax_t>(std::filesystem::file_size(w.exported)));
    return w;
  }();
  return instance;
}

// ---- the plain export ----

void hex(std::string &out, const void *data, int size) {
  // Writes each byte as two uppercase hex digits, high nibble first: the byte 0xA5 gives "A5". A
  // NULL column has 0 bytes and adds nothing.
  static const char digits[] = "0123456789ABCDEF";
  const auto *bytes = static_cast<const unsigned char *>(data);
  for (int i = 0; i < size; ++i) {
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 15];
  }
}

// Appends name="text" for a text column. A NULL or empty value writes no attribute at all. & < >
// and " are escaped, so A&B becomes A&amp;B.
void attr(std::string &out, const char *name, sqlite3_stmt *row, int column) {
  const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(row, column));
  if (text == nullptr || *text == '\0') return;
  out += ' ';
  out += name;
  out += "=\"";
  for (const char *c = text; *c; ++c) {
    switch (*c) {
    case '&':
      out += "&amp;";
      break;
    case '<':
      out += "&lt;";
      break;
    case '>':
      out += "&gt;";
      break;
    case '"':
      out += "&quot;";
      break;
    default:
      out += *c;
    }
  }
  out += '"';
}

// A zero is left out unless always is set. cardtypeid, cardRemainTimes and deposit use always, so
// they are written even when 0.
void number(std::string &out, const char *name, int64_t value, bool always = false) {
  if (value == 0 && !always) return;
  out += ' ';
  out += name;
  out += "=\"" + std::to_string(value) + '"';
}

// Writes a time as hex with a 0x prefix; strtoll with base 16 on the import side accepts that
// prefix. A zero time writes no attribute.
void time(std::string &out, const char *name, sqlite3_stmt *row, int column) {
  const auto value = static_cast<uint64_t>(sqlite3_column_int64(row, column));
  if (value == 0) return;
  char text[24];
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
  out += ' ';
  out += name;
  out += "=\"";
  out += text;
  out += '"';
}

// Writes size bytes to path, replacing any earlier file of that name.
void writeFile(const std::string &path, const void *data, int size) {
  std::FILE *file = std::fopen(path.c_str(), "wb");
  std::fwrite(data, 1, static_cast<size_t>(size), file);
  std::fclose(file);
}

// Walks a statement; visit(row) for each row.
template <class Visit> void each(sqlite3 *db, const char *sql, Visit visit) {
  sqlite3_stmt *statement = nullptr;
  // The length -1 makes SQLite read the SQL up to its terminating NUL.
  sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
  while (sqlite3_step(statement) == SQLITE_ROW)
    visit(statement);
  sqlite3_finalize(statement);
}

// Builds the whole data file in memory, one SELECT per table, then writes it. Pictures go to files
// in a companion folder named path + ".datas".
void plainExport(const std::string &path) {
  sqlite3 *db = orlix_current_db()->handle();
  const std::string companion = path + ".datas";
  std::filesystem::create_directories(companion + "/attachs");
  std::filesystem::create_directories(companion + "/bookicons");
  // The SELECTs run inside one transaction and so read the same state of the file.
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  // The sections this library has no rows for are written as empty elements.
  std::string out = "<?xml version='1.0' encoding='utf-8' ?>\n<cardtypes/>\n<producttypes/>\n"
                    "<productSettings/>\n<members>\n";
  // Each member's consume elements are built first and keyed by member IID, so the member query
  // below can insert them with one lookup.
  std::unordered_map<int64_t, std::string> consumes;
  each(db, "SELECT memberid,consumetype,account,productquantity,consumetime FROM consumes",
       [&](sqlite3_stmt *row) {
         // operator[] creates the member's entry on its first charge; later charges append to the
         // same text.
         std::string &text = consumes[sqlite3_column_int64(row, 0)];
         text += "\t\t\t<consume";
         number(text, "consumetype", sqlite3_column_int(row, 1));
         number(text, "payment", sqlite3_column_int(row, 2));
         number(text, "productQuantity", sqlite3_column_int(row, 3));
         time(text, "consumetime", row, 4);
         text += "/>\n";
       });
  // The LEFT JOINs keep members that have no folder or no photo. Ordering by folder groups the
  // members of each folder together.
  each(db,
       "SELECT m.IID,m.personid,m.membername,m.telnumber,m.cardid,m.cardtype,m.regdatetime,"
       "m.cardendtime,m.cardRemainTimes,m.deposit,f.fname,a.attachname,a.data FROM members m "
       "LEFT JOIN memberfoldertable f ON f.IID=m.folderid LEFT JOIN attachs a ON "
       "a.assigniid=m.IID AND a.fdatatype=2 ORDER BY m.folderid,m.IID",
       [&](sqlite3_stmt *row) {
         out += "\t<member guid=\"";
         hex(out, sqlite3_column_blob(row, 1), sqlite3_column_bytes(row, 1));
         out += '"';
         attr(out, "name", row, 2);
         attr(out, "telnumbers", row, 3);
         attr(out, "cardid", row, 4);
         number(out, "cardtypeid", sqlite3_column_int64(row, 5), true);
         time(out, "regdatetime", row, 6);
         time(out, "cardendtime", row, 7);
         number(out, "cardRemainTimes", sqlite3_column_int(row, 8), true);
         number(out, "deposit", sqlite3_column_int(row, 9), true);
         // Looking up a member with no charges inserts an empty text, so that member gets an empty
         // consumes element.
         out +=
             ">\n\t\t<consumes>\n" + consumes[sqlite3_column_int64(row, 0)] + "\t\t</consumes>\n";
         // Only a member with photo bytes gets a photo file and an attachs element. The file name
         // is the member GUID in hex followed by "-photo.jpg".
         if (sqlite3_column_bytes(row, 12) > 0) {
           std::string name;
           hex(name, sqlite3_column_blob(row, 1), sqlite3_column_bytes(row, 1));
           name += "-photo.jpg";
           writeFile(companion + "/attachs/" + name, sqlite3_column_blob(row, 12),
                     sqlite3_column_bytes(row, 12));
           out += "\t\t<attachs>\n\t\t\t<attach attachName=\"photo.jpg\" dataFileName=\"" + name +
                  "\"/>\n\t\t</attachs>\n";
         }
         out += "\t</member>\n";
       });
  out += "</members>\n<books>\n";
  std::unordered_map<int64_t, std::string> lendings;
  // Lendings are collected like charges, keyed by book IID.
  each(db, "SELECT bookid,cardid,borrower,eventtime,rtime FROM his", [&](sqlite3_stmt *row) {
    std::string &text = lendings[sqlite3_column_int64(row, 0)];
    text += "\t\t\t<hisrecord";
    attr(text, "cardid", row, 1);
    text += " borrower=\"";
    hex(text, sqlite3_column_blob(row, 2), sqlite3_column_bytes(row, 2));
    text += '"';
    time(text, "eventTime", row, 3);
    time(text, "rtime", row, 4);
    text += "/>\n";
  });
  // Books are ordered by folder and IID, so the books of each folder are written together.
  each(db,
       "SELECT IID,bookguid,ISBN,libiid,positionid,shelfno,bookstatus,bookname,authors,"
       "publisher,publisheddate,pages,price,icon,description FROM books ORDER BY folderid,IID",
       [&](sqlite3_stmt *row) {
         std::string guid;
         hex(guid, sqlite3_column_blob(row, 1), sqlite3_column_bytes(row, 1));
         out += "\t<book bookguid=\"" + guid + '"';
         attr(out, "ISBN", row, 2);
         attr(out, "libiid", row, 3);
         number(out, "positionid", sqlite3_column_int64(row, 4));
         number(out, "shelfno", sqlite3_column_int(row, 5));
         // A status of 1 is left out. Any other status is written, including 0.
         if (sqlite3_column_int(row, 6) != 1)
           number(out, "bookstatus", sqlite3_column_int(row, 6), true);
         attr(out, "bookname", row, 7);
         attr(out, "authors", row, 8);
         attr(out, "publisher", row, 9);
         time(out, "publisheddate", row, 10);
         number(out, "pages", sqlite3_column_int(row, 11));
         number(out, "price", sqlite3_column_int(row, 12));
         attr(out, "description", row, 14);
         // Only a book with picture bytes gets an icon file, named after its GUID: a GUID hex text
         // G gives bookicons/G.jpg and iconFileName="G.jpg".
         if (sqlite3_column_bytes(row, 13) > 0) {
           writeFile(companion + "/bookicons/" + guid + ".jpg", sqlite3_column_blob(row, 13),
                     sqlite3_column_bytes(row, 13));
           out += " iconFileName=\"" + guid + ".jpg\"";
         }
         // find, unlike operator[], adds no entry for a book without lendings. Such a book is
         // written as a self-closing element.
         const auto found = lendings.find(sqlite3_column_int64(row, 0));
         if (found == lendings.end()) {
           out += "/>\n";
           return;
         }
         out += ">\n\t\t<borrowhis>\n" + found->second + "\t\t</borrowhis>\n\t</book>\n";
       });
  // Tag assignments follow the books as tagbookguid elements in tag order, each holding the book's
  // GUID in hex.
  each(db,
       "SELECT r.tagid,b.bookguid FROM ftagRelation r JOIN books b ON b.IID=r.objectid ORDER BY "
       "r.tagid,b.IID",
       [&](sqlite3_stmt *row) {
         out += "\t\t<tagbookguid>";
         hex(out, sqlite3_column_blob(row, 1), sqlite3_column_bytes(row, 1));
         out += "</tagbookguid>\n";
       });
  out += "</books>\n<logs/>\n\n";
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  // The file is written only after the read transaction has ended.
  writeFile(path, out.data(), static_cast<int>(out.size()));
}

// Times the library's own export of the filled library, repeated twice, to export.xml.
void BM_Export(benchmark::State &state) {
  tworld &w = world();
  // Reopens the source library, because an import benchmark that ran earlier may have left an
  // import file open on the shared connection.
  openLibrary(w.source);
  for (auto _ : state) {
    if (orlix_export_db_to_file((w.folder + "/export.xml").c_str(), nullptr, nullptr) != 1)
      state.SkipWithError("export failed");
  }
  // Reports the export's size, to compare with ExportPlain's bytes counter.
  state.counters["bytes"] =
      static_cast<double>(std::filesystem::file_size(w.folder + "/export.xml"));
}

// Times plainExport on the same library. Its bytes counter shows whether both exports write the
// same amount.
void BM_ExportPlain(benchmark::State &state) {
  tworld &w = world();
  openLibrary(w.source);
  for (auto _ : state)
    plainExport(w.folder + "/plain.xml");
  state.counters["bytes"] =
      static_cast<double>(std::filesystem::file_size(w.folder + "/plain.xml"));
}

// ---- the plain import ----

std::string fileBytes(const std::string &path) {
  // Reads the whole file as bytes. A file that cannot be opened gives an empty string.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Prepared statements for each table the import writes, plus a GUID lookup, reused for every
// record. The recursive walks bind values and run them.
struct tinserts {
  sqlite3 *db;
  sqlite3_stmt *member, *consume, *attach, *book, *lending, *folder, *tag, *bookByGuid;
  // The companion folder: attachment and icon file names in the XML are read from its attachs and
  // bookicons subfolders.
  std::string companion;

  sqlite3_stmt *prepare(const char *sql) {
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    return statement;
  }
  // Binds the attribute's value with SQLITE_STATIC, so the value points into the parsed document's
  // buffer; that buffer must stay alive until the statement has run. A missing attribute binds
  // NULL.
  static void bindText(sqlite3_stmt *s, int i, const rapidxml::xml_node<char> *node,
                       const char *name) {
    const auto *a = node->first_attribute(name);
    if (a != nullptr)
      sqlite3_bind_text(s, i, a->value(), static_cast<int>(a->value_size()), SQLITE_STATIC);
    else
      sqlite3_bind_null(s, i);
  }
  // A missing attribute binds 0. Times are read with base 16.
  static void bindNumber(sqlite3_stmt *s, int i, const rapidxml::xml_node<char> *node,
                         const char *name, int base = 10) {
    const auto *a = node->first_attribute(name);
    sqlite3_bind_int64(s, i, a != nullptr ? std::strtoll(a->value(), nullptr, base) : 0);
  }
  // Turns 32 hex characters into 16 bytes, two at a time: "A5" becomes 0xA5. Any other length
  // binds NULL. bytes is the caller's buffer and must outlive the run of the statement.
  static void bindGUID(sqlite3_stmt *s, int i, const rapidxml::xml_node<char> *node,
                       const char *name, unsigned char *bytes) {
    const auto *a = node->first_attribute(name);
    if (a == nullptr || a->value_size() != 32) {
      sqlite3_bind_null(s, i);
      return;
    }
    for (int b = 0; b < 16; ++b) {
      char pair[3] = {a->value()[2 * b], a->value()[2 * b + 1], 0};
      bytes[b] = static_cast<unsigned char>(std::strtoul(pair, nullptr, 16));
    }
    sqlite3_bind_blob(s, i, bytes, 16, SQLITE_STATIC);
  }
  // Runs an INSERT once, then resets it and clears its bindings, so a parameter that the next
  // record does not bind reads as NULL.
  static void run(sqlite3_stmt *s) {
    sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
  }

  // Walks one level of the members section depth first. A folder element inserts an ffolder row
  // and recurses with that row's IID as the folder; any other element is taken as a member.
  void members(rapidxml::xml_node<char> *parent, int64_t folder) {
    for (auto *node = parent->first_node(); node; node = node->next_sibling()) {
      if (std::strcmp(node->name(), "folder") == 0) {
        sqlite3_bind_text(this->folder, 1, node->first_attribute("name")->value(), -1,
                          SQLITE_STATIC);
        run(this->folder);
        // The folder's rowid is read right after its insert, before the recursion adds other rows.
        members(node, sqlite3_last_insert_rowid(db));
        continue;
      }
      unsigned char guid[16];
      bindGUID(member, 1, node, "guid", guid);
      bindText(member, 2, node, "name");
      bindText(member, 3, node, "telnumbers");
      bindText(member, 4, node, "cardid");
      bindNumber(member, 5, node, "cardtypeid");
      bindNumber(member, 6, node, "regdatetime", 16);
      bindNumber(member, 7, node, "cardendtime", 16);
      bindNumber(member, 8, node, "cardRemainTimes");
      bindNumber(member, 9, node, "deposit");
      sqlite3_bind_int64(member, 10, folder);
      run(member);
      // The member's IID is read before its charges and attachments are inserted, because those
      // inserts change the last rowid.
      const int64_t iid = sqlite3_last_insert_rowid(db);
      // Each child element of a member is a list; its consume and attach items are inserted, and
      // any other item is skipped.
      for (auto *list = node->first_node(); list; list = list->next_sibling()) {
        for (auto *item = list->first_node(); item; item = item->next_sibling()) {
          if (std::strcmp(item->name(), "consume") == 0) {
            sqlite3_bind_int64(consume, 1, iid);
            // A charge takes the card id from its member element, not from the consume item.
            bindText(consume, 2, node, "cardid");
            bindNumber(consume, 3, item, "consumetype");
            bindNumber(consume, 4, item, "payment");
            bindNumber(consume, 5, item, "productQuantity");
            bindNumber(consume, 6, item, "consumetime", 16);
            run(consume);
          } else if (std::strcmp(item->name(), "attach") == 0) {
            attachment(item, iid, 2);
          }
        }
      }
    }
  }

  // Inserts one attachment whose bytes come from the companion file named by dataFileName. kind is
  // the owner type; members pass 2, the same value the export query filters on.
  void attachment(rapidxml::xml_node<char> *item, int64_t owner, int kind) {
    const std::string data =
        fileBytes(companion + "/attachs/" + item->first_attribute("dataFileName")->value());
    sqlite3_bind_int64(attach, 1, owner);
    sqlite3_bind_int(attach, 2, kind);
    bindText(attach, 3, item, "attachName");
    // data is still in scope when run() steps, so SQLITE_STATIC is enough here.
    sqlite3_bind_blob(attach, 4, data.data(), static_cast<int>(data.size()), SQLITE_STATIC);
    run(attach);
  }

  // Walks the books section like members(). tagbookguid elements are not inserted yet: each one is
  // kept, with the IID of the folder it sits in, for after every book exists.
  void books(rapidxml::xml_node<char> *parent, int64_t folder,
             std::vector<std::pair<std::string, int64_t>> &tags) {
    for (auto *node = parent->first_node(); node; node = node->next_sibling()) {
      if (std::strcmp(node->name(), "folder") == 0) {
        sqlite3_bind_text(this->folder, 1, node->first_attribute("name")->value(), -1,
                          SQLITE_STATIC);
        run(this->folder);
        books(node, sqlite3_last_insert_rowid(db), tags);
        continue;
      }
      if (std::strcmp(node->name(), "tagbookguid") == 0) {
        tags.emplace_back(node->value(), folder);
        continue;
      }
      unsigned char guid[16];
      bindGUID(book, 1, node, "bookguid", guid);
      bindText(book, 2, node, "ISBN");
      bindText(book, 3, node, "libiid");
      bindNumber(book, 4, node, "positionid");
      bindNumber(book, 5, node, "shelfno");
      bindText(book, 6, node, "bookname");
      bindText(book, 7, node, "authors");
      bindText(book, 8, node, "publisher");
      bindNumber(book, 9, node, "publisheddate", 16);
      bindNumber(book, 10, node, "pages");
      bindNumber(book, 11, node, "price");
      // A book without iconFileName binds an empty string's non-null pointer with length 0, which
      // stores a zero-length blob rather than NULL.
      std::string icon;
      if (const auto *a = node->first_attribute("iconFileName"))
        icon = fileBytes(companion + "/bookicons/" + a->value());
      sqlite3_bind_blob(book, 12, icon.data(), static_cast<int>(icon.size()), SQLITE_STATIC);
      sqlite3_bind_int64(book, 13, folder);
      run(book);
      // Read before the lending inserts below change the last rowid. Every item in every child
      // list of a book is inserted as a lending.
      const int64_t iid = sqlite3_last_insert_rowid(db);
      for (auto *list = node->first_node(); list; list = list->next_sibling()) {
        for (auto *item = list->first_node(); item; item = item->next_sibling()) {
          unsigned char borrower[16];
          sqlite3_bind_int64(lending, 1, iid);
          bindText(lending, 2, item, "cardid");
          bindGUID(lending, 3, item, "borrower", borrower);
          bindNumber(lending, 4, item, "eventTime", 16);
          bindNumber(lending, 5, item, "rtime", 16);
          run(lending);
        }
      }
    }
  }
};

// Imports the reference data file with rapidxml and prepared statements, all in one transaction.
// Tag assignments are resolved last.
void plainImport(const std::string &path) {
  std::string text = fileBytes(path);
  rapidxml::xml_document<char> document;
  // rapidxml parses the buffer in place, and names and values point into text, so text must
  // outlive every statement that runs below.
  document.parse<0>(text.data());
  // The value-initialised aggregate starts with every statement pointer null.
  tinserts inserts{};
  inserts.db = orlix_current_db()->handle();
  inserts.companion = path + ".datas";
  sqlite3_exec(inserts.db, "BEGIN", nullptr, nullptr, nullptr);
  inserts.member = inserts.prepare(
      "INSERT INTO members(personid,membername,telnumber,cardid,cardtype,regdatetime,cardendtime,"
      "cardRemainTimes,deposit,folderid) VALUES(?,?,?,?,?,?,?,?,?,?)");
  inserts.consume = inserts.prepare("INSERT INTO consumes(memberid,cardid,consumetype,account,"
                                    "productquantity,consumetime) VALUES(?,?,?,?,?,?)");
  inserts.attach =
      inserts.prepare("INSERT INTO attachs(assigniid,fdatatype,attachname,data) VALUES(?,?,?,?)");
  inserts.book = inserts.prepare(
      "INSERT INTO books(bookguid,ISBN,libiid,positionid,shelfno,bookname,authors,publisher,"
      "publisheddate,pages,price,icon,folderid) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?)");
  inserts.lending =
      inserts.prepare("INSERT INTO his(bookid,cardid,borrower,eventtime,rtime) VALUES(?,?,?,?,?)");
  // A plain folder row (the nested-set values are not kept up to date here).
  inserts.folder = inserts.prepare("INSERT INTO ffolder(fname) VALUES(?)");
  inserts.tag = inserts.prepare("INSERT INTO ftagRelation(tagid,objectid) VALUES(?,?)");
  inserts.bookByGuid = inserts.prepare("SELECT IID FROM books WHERE bookguid=?");
  std::vector<std::pair<std::string, int64_t>> tags;
  // Only the members and books sections are read; every other top-level element is ignored.
  for (auto *section = document.first_node(); section; section = section->next_sibling()) {
    if (std::strcmp(section->name(), "members") == 0) inserts.members(section, 0);
    if (std::strcmp(section->name(), "books") == 0) inserts.books(section, 0, tags);
  }
  // Each saved GUID text is decoded as bindGUID does and looked up among the imported books. A
  // GUID that no book has still inserts a row, with objectid 0.
  for (const auto &[guidText, tag] : tags) {
    unsigned char guid[16];
    for (int b = 0; b < 16; ++b) {
      char pair[3] = {guidText[2 * b], guidText[2 * b + 1], 0};
      guid[b] = static_cast<unsigned char>(std::strtoul(pair, nullptr, 16));
    }
    sqlite3_bind_blob(inserts.bookByGuid, 1, guid, 16, SQLITE_STATIC);
    int64_t book = 0;
    if (sqlite3_step(inserts.bookByGuid) == SQLITE_ROW)
      book = sqlite3_column_int64(inserts.bookByGuid, 0);
    // Reset after each lookup, so the next GUID can be bound and stepped.
    sqlite3_reset(inserts.bookByGuid);
    sqlite3_bind_int64(inserts.tag, 1, tag);
    sqlite3_bind_int64(inserts.tag, 2, book);
    tinserts::run(inserts.tag);
  }
  // Every statement is finalized before the COMMIT that ends the import's transaction.
  for (sqlite3_stmt *s : {inserts.member, inserts.consume, inserts.attach, inserts.book,
                          inserts.lending, inserts.folder, inserts.tag, inserts.bookByGuid})
    sqlite3_finalize(s);
  sqlite3_exec(inserts.db, "COMMIT", nullptr, nullptr, nullptr);
}

// Shared loop of both import cases: each iteration imports the reference data file into a new,
// empty library.
template <class Import> void runImport(benchmark::State &state, Import import) {
  tworld &w = world();
  for (auto _ : state) {
    // Creating the empty library is not timed; only the import is.
    state.PauseTiming();
    openLibrary(w.folder + "/import" + std::to_string(++w.imports) + ".dat");
    state.ResumeTiming();
    import(w.exported);
  }
  // Counts the books of the library the last iteration filled, which shows whether the import
  // brought in the whole catalogue.
  state.counters["books"] = static_cast<double>([] {
    int64_t count = 0;
    orlix_current_db()->execScalar64("SELECT count(*) FROM books", &count);
    return count;
  }());
}

// Times the library's own import; a result other than 1 marks the run as failed.
void BM_Import(benchmark::State &state) {
  runImport(state, [&](const std::string &path) {
    if (orlix_import_data_from_file(path.c_str(), nullptr) != 1)
      state.SkipWithError("import failed");
  });
}

// Times plainImport on the same file.
void BM_ImportPlain(benchmark::State &state) {
  runImport(state, plainImport);
}

// Each export runs twice and each import once. Every import iteration creates a new library file,
// and the export cases reopen the source library first.
BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ExportPlain)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Import)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ImportPlain)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

// Expands to the main function that runs the registered benchmarks.
BENCHMARK_MAIN();
