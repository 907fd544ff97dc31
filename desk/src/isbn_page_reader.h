// Reading a book out of an online bookstore's pages by fixed text markers:
// the first product link of the search page, then the fields of the product
// page. The markers follow the markup of the default store; a store with
// other markup needs other markers. Pure functions over decoded text.
#pragma once

#include <QString>

namespace desk {

struct BookLookupResult {
  QString productUrl;
  QString title;
  QString price;
  QString authors;
  QString translators;
  QString publisher;
  QString publishedDate;
  QString edition;
  QString pages;
  QString wordCount;
  QString printDate;
  QString format;
  QString paper;
  QString impression;
  QString binding;
};

// Drops every "<...>" tag and the tab, line feed and carriage return.
QString stripTags(const QString &text);

// The first product link of the search page, when it starts with
// productHost + "/"; empty when there is none.
QString productAddressFromSearchPage(const QString &page, const QString &productHost);

// Fills the fields found on the product page (missing markers leave fields
// empty).
void readProductPage(QString page, BookLookupResult &result);

// Splits the author block ("张三 著 李四 绘 王五 译") into the authors
// ("张三 李四") and translators ("王五").
void splitAuthorBlock(QString block, QString &authors, QString &translators);

// The final clean-up of every look-up: the title before its first "（",
// "/" and tabs removed, "&#8226;" and "\r\n" turned into ".".
void tidyLookupResult(BookLookupResult &result);

} // namespace desk
