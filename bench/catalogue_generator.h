// A deterministic book catalogue for benchmarks: a book folder tree, tags
// below the tag root folder and books with titles, authors and publishers of
// realistic length in Chinese and Latin script, several copies per ISBN.
//
// Header only, so that every bench/*_bench.cpp (each its own executable) can
// include it: the members and lending benchmarks fill their books with it.
// The database must have been set up by bookDB_check_and_create_db.
#pragma once

#include "kel_db/folder_table.h"
#include "kel_db/tag_relation_table.h"
#include "kel_db/transaction.h"
#include "orlix_db/books_table.h"

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace bench_catalogue {

struct tcatalogue_shape {
  int books = 100000;
  int isbns = 20000;     // distinct ISBNs; the copies of one ISBN share title and authors
  int topFolders = 10;   // folder tree: top x middle x leaf folders
  int middleFolders = 9; // per top folder
  int leafFolders = 10;  // per middle folder (10 + 90 + 900 = 1,000 folders)
  int topTags = 5;       // tags: top tags with subtags below the tag root folder
  int subtagsPerTag = 9; // (5 + 45 = 50 tags)
  uint64_t seed = 20261213;
};

struct tcatalogue {
  std::vector<int64_t> folders;    // every folder, top folders first
  std::vector<int64_t> topFolders; // IIDs of the top folders
  std::vector<int64_t> tags;       // every tag
  std::vector<int64_t> topTags;    // IIDs of the top tags
  std::vector<int64_t> books;
};

namespace detail {

inline const char *const kChineseWords[] = {
    "小熊",   "月亮", "森林", "大海", "彩虹", "恐龙", "魔法", "冒险", "朋友", "星星",
    "花园",   "旅行", "妈妈", "爸爸", "晚安", "下雨", "雪人", "小猫", "兔子", "狐狸",
    "长颈鹿", "火车", "飞船", "宇宙", "秘密", "城堡", "公主", "巨人", "种子", "四季"};
inline const char *const kLatinWords[] = {
    "Little",  "Bear",  "Moon",   "Forest",    "Ocean",  "Rainbow", "Dragon", "Magic",  "Journey",
    "Friends", "Stars", "Garden", "Goodnight", "Rain",   "Snow",    "Cat",    "Rabbit", "Fox",
    "Giraffe", "Train", "Rocket", "Secret",    "Castle", "Giant",   "Seeds",  "Seasons"};
inline const char *const kSurnames[] = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵",
                                        "周", "吴", "徐", "孙", "朱", "马", "胡", "郭"};
inline const char *const kGivenNames[] = {"晓明", "一凡", "雨桐", "子涵", "思远", "嘉怡",
                                          "浩然", "欣怡", "梓萱", "俊杰", "若曦", "天佑"};
inline const char *const kLatinAuthors[] = {
    "Eric Carle",     "Julia Donaldson", "Maurice Sendak", "Oliver Jeffers", "Mo Willems",
    "Anthony Browne", "Leo Lionni",      "Beatrix Potter", "Jon Klassen",    "Shel Silverstein"};
inline const char *const kPublishers[] = {
    "人民文学出版社",       "少年儿童出版社",
    "接力出版社",           "中国少年儿童新闻出版总社",
    "二十一世纪出版社集团", "浙江少年儿童出版社",
    "南海出版公司",         "北京联合出版公司",
    "明天出版社",           "新星出版社",
    "Penguin Random House", "HarperCollins Children's Books",
    "Scholastic Inc.",      "Simon & Schuster Books for Young Readers",
    "Walker Books"};

template <class T, std::size_t N> const T &pick(std::mt19937_64 &random, const T (&items)[N]) {
  return items[random() % N];
}

inline std::string title(std::mt19937_64 &random) {
  std::string text;
  if (random() % 4 == 0) { // a Latin title of 3-6 words
    const int words = 3 + static_cast<int>(random() % 4);
    for (int i = 0; i < words; ++i)
      text += (i ? " " : "") + std::string(pick(random, kLatinWords));
    return text;
  }
  const int words = 2 + static_cast<int>(random() % 4);
  for (int i = 0; i < words; ++i)
    text += pick(random, kChineseWords);
  if (random() % 3 == 0) text += "（第" + std::to_string(1 + random() % 12) + "册）";
  return text;
}

inline std::string authors(std::mt19937_64 &random) {
  if (random() % 3 == 0) return std::string(pick(random, kLatinAuthors)) + " 著";
  std::string text = std::string(pick(random, kSurnames)) + pick(random, kGivenNames) + " 著";
  if (random() % 2 == 0)
    text += "、" + std::string(pick(random, kSurnames)) + pick(random, kGivenNames) + " 绘";
  return text;
}

struct tedition {
  std::string isbn, title, authors, publisher;
};

} // namespace detail

// Fills the database with the catalogue; the IIDs of what it made.
inline tcatalogue buildCatalogue(CppSQLite3DB *db, const tcatalogue_shape &shape = {}) {
  tcatalogue catalogue;
  std::mt19937_64 random(shape.seed);
  {
    ttransactionScope scope(db);
    tfoldertable folders(db);
    int serial = 0;
    const auto add = [&](int64_t parent, const std::string &name) {
      tfoldertable_record record;
      record.fname = name;
      record.guid.Data1 = static_cast<uint32_t>(++serial);
      record.guid.Data2 = 0xF01D;
      int64_t iid = -1;
      folders.appendByIID(&record, parent, &iid);
      catalogue.folders.push_back(iid);
      return iid;
    };
    std::vector<std::pair<int64_t, std::string>> middles;
    for (int t = 0; t < shape.topFolders; ++t) {
      const std::string name = "分类" + std::to_string(t + 1);
      catalogue.topFolders.push_back(add(0, name));
    }
    for (int t = 0; t < shape.topFolders; ++t)
      for (int m = 0; m < shape.middleFolders; ++m) {
        const std::string name = "分类" + std::to_string(t + 1) + "-" + std::to_string(m + 1);
        middles.emplace_back(add(catalogue.topFolders[t], name), name);
      }
    for (const auto &[middle, name] : middles)
      for (int l = 0; l < shape.leafFolders; ++l)
        add(middle, name + "-" + std::to_string(l + 1));

    const int64_t tagRoot = tfoldertable::getFolderID(db, &tag_folderGUID);
    for (int t = 0; t < shape.topTags; ++t) {
      const int64_t top = add(tagRoot, "标签" + std::to_string(t + 1));
      catalogue.folders.pop_back();
      catalogue.topTags.push_back(top);
      catalogue.tags.push_back(top);
      for (int s = 0; s < shape.subtagsPerTag; ++s) {
        catalogue.tags.push_back(
            add(top, "标签" + std::to_string(t + 1) + "-" + std::to_string(s)));
        catalogue.folders.pop_back();
      }
    }
  }

  std::vector<detail::tedition> editions(static_cast<size_t>(shape.isbns));
  for (int i = 0; i < shape.isbns; ++i) {
    char isbn[16];
    std::snprintf(isbn, sizeof(isbn), "978%010d", 7500000 + i * 37);
    editions[i] = {isbn, detail::title(random), detail::authors(random),
                   detail::pick(random, detail::kPublishers)};
  }

  std::vector<std::vector<int64_t>> booksOfTag(catalogue.tags.size());
  {
    ttransactionScope scope(db);
    tbooksTable books(db);
    for (int i = 0; i < shape.books; ++i) {
      const detail::tedition &edition = editions[random() % editions.size()];
      tbook_record record;
      record.bookguid.Data1 = static_cast<uint32_t>(i + 1);
      record.bookguid.Data2 = 0xB00C;
      record.folderid = catalogue.folders[random() % catalogue.folders.size()];
      record.ISBN = edition.isbn;
      record.libiid = "L" + std::to_string(100000 + i);
      record.bookname = edition.title;
      record.authors = edition.authors;
      record.publisher = edition.publisher;
      record.bookstatus = random() % 10 == 0 ? 0 : BOOK_STATUS_IN_LIBRARY;
      record.shelfno = static_cast<int>(random() % 40);
      record.positionid = static_cast<int64_t>(random() % 200);
      record.price = 1500 + static_cast<int>(random() % 6000);
      record.pages = 24 + static_cast<int>(random() % 200);
      record.publisheddate = 0x7E0000000000ull + random() % 0x10000000ull;
      record.description = random() % 5 == 0 ? "精装，附导读手册" : "";
      const int64_t iid = books.append(&record, 1);
      catalogue.books.push_back(iid);
      if (random() % 10 < 6) booksOfTag[random() % booksOfTag.size()].push_back(iid);
      if (random() % 10 < 2) booksOfTag[random() % booksOfTag.size()].push_back(iid);
    }
    ttagRelationTable tags(db);
    for (size_t t = 0; t < booksOfTag.size(); ++t)
      if (!booksOfTag[t].empty())
        tags.insertAssignments(booksOfTag[t].data(), static_cast<int>(booksOfTag[t].size()),
                               catalogue.tags[t]);
  }
  return catalogue;
}

} // namespace bench_catalogue
