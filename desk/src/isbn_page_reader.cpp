/*
 * Pulls book fields out of decoded store pages by plain text search for fixed markers.
 * readProductPage passes one copy of the page through three readers in turn. Each reader cuts away
 * the text it has passed, so their markers must appear on the page in that order. splitAuthorBlock
 * and tidyLookupResult then normalise the raw strings; IsbnLookup::finish calls the latter.
 */
#include "isbn_page_reader.h"

#include <QStringList>

namespace desk {

// A '<' opens a tag until the next '>', so an unclosed '<' drops the rest of the text, while a '>'
// outside a tag is kept. E.g. "<b>A</b>\tB" gives "AB".
QString stripTags(const QString &text) {
  QString plain;
  plain.reserve(text.size());
  bool inTag = false;
  for (const QChar c : text) {
    if (c == QLatin1Char('<')) {
      inTag = true;
    } else if (c == QLatin1Char('>') && inTag) {
      inTag = false;
    } else if (!inTag && c != QLatin1Char('\t') && c != QLatin1Char('\n') &&
               c != QLatin1Char('\r')) {
      plain += c;
    }
  }
  return plain;
}

// The link is the first occurrence of productHost + "/" after the list marker, cut at the target
// attribute or at an earlier quote. E.g. '<productHost>/123.html"  target="_blank" >' gives
// "<productHost>/123.html".
QString productAddressFromSearchPage(const QString &page, const QString &productHost) {
  const qsizetype list = page.indexOf(QStringLiteral("component_0__0__6612"));
  if (list < 0 || productHost.isEmpty()) return {};
  const QString prefix = productHost + QLatin1Char('/');
  const qsizetype start = page.indexOf(prefix, list);
  if (start < 0) return {};
  const QString rest = page.mid(start);
  qsizetype end = rest.indexOf(QStringLiteral("\"  target=\"_blank\" >"));
  // The address never runs past its closing quote, whatever follows it.
  const qsizetype quote = rest.indexOf(QLatin1Char('"'));
  if (end < 0 || (quote >= 0 && quote < end)) end = quote;
  return (end < 0 ? rest : rest.left(end)).trimmed();
}

namespace {

// Keeps only the text after marker; false (page unchanged) when missing.
bool cutAfter(QString &page, const QString &marker) {
  const qsizetype at = page.indexOf(marker);
  if (at < 0) return false;
  page = page.mid(at + marker.size());
  return true;
}

// Narrows the page to the head block and past <h1>, so the title is the text between <h1> and the
// name span. The price is the raw text between originalPriceTag and the next </span>, found after
// m_price.
void readTitleAndPrice(QString &page, BookLookupResult &result) {
  const qsizetype head = page.indexOf(QStringLiteral("<div class=\"head\" name=\"Title_pub\">"));
  if (head >= 0) page = page.mid(head);
  cutAfter(page, QStringLiteral("<h1>"));
  const qsizetype nameSpan = page.indexOf(QStringLiteral("<span class=\"head_title_name"));
  if (nameSpan >= 0) {
    QString title = page.left(nameSpan);
    // Only a subtitle inside the title moves the title's start.
    const qsizetype subtitle = page.indexOf(QStringLiteral("<span class=\"subtitle\">"));
    if (subtitle >= 0 && subtitle < title.size()) {
      QString cut = title.mid(subtitle);
      const qsizetype close = cut.indexOf(QStringLiteral("</span>"));
      // 7 is the length of "</span>".
      if (close >= 0) cut = cut.mid(close + 7);
      if (!stripTags(cut).trimmed().isEmpty()) title = cut;
    }
    result.title = stripTags(title).trimmed();
  }
  if (cutAfter(page, QStringLiteral("class=\"m_price\""))) {
    const QString open = QStringLiteral("\"originalPriceTag\">");
    const qsizetype start = page.indexOf(open);
    const qsizetype end = start >= 0 ? page.indexOf(QStringLiteral("</span>"), start) : -1;
    if (end >= 0) result.price = page.mid(start + open.size(), end - start - open.size());
  }
}

// The author block runs to the next </div> after the label, or to the page end when there is none.
void readAuthors(QString &page, BookLookupResult &result) {
  if (!cutAfter(page, QStringLiteral("作&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;者</div>"))) return;
  const qsizetype end = page.indexOf(QStringLiteral("</div>"));
  QString block = stripTags(end >= 0 ? page.left(end) : page);
  splitAuthorBlock(block, result.authors, result.translators);
}

// then, when set, is a second marker searched for after label; field points at the member that the
// text fills.
struct FieldMarkers {
  const char *label;
  const char *then; // null: none
  const char *end;
  QString BookLookupResult::*field;
};

void readLabelledFields(QString &page, BookLookupResult &result) {
  static const FieldMarkers fields[] = {
      {"出&nbsp;版&nbsp;社</div>", "show_info_right max_width\">", "</div>",
       &BookLookupResult::publisher},
      {"出版时间</div>", "show_info_right max_width\">", "</div>",
       &BookLookupResult::publishedDate},
      {"版 次：", nullptr, "</li>", &BookLookupResult::edition},
      {"页 数：", nullptr, "</li>", &BookLookupResult::pages},
      {"字 数：", nullptr, "</li>", &BookLookupResult::wordCount},
      {"印刷时间：", nullptr, "</li>", &BookLookupResult::printDate},
      {"开 本：", nullptr, "</li>", &BookLookupResult::format},
      {"纸 张：", nullptr, "</li>", &BookLookupResult::paper},
      {"印 次：", nullptr, "</li>", &BookLookupResult::impression},
      {"包 装：", nullptr, "</li>", &BookLookupResult::binding},
  };
  // Table order matters: each label that is found cuts the page, so a later label standing earlier
  // on the page is missed. A missing label leaves the page whole, and an empty value leaves the
  // field as it was.
  for (const FieldMarkers &entry : fields) {
    if (!cutAfter(page, QString::fromUtf8(entry.label))) continue;
    if (entry.then && !cutAfter(page, QString::fromUtf8(entry.then))) continue;
    const qsizetype end = page.indexOf(QString::fromUtf8(entry.end));
    if (end < 0) continue;
    const QString text = stripTags(page.left(end)).trimmed();
    if (!text.isEmpty()) result.*entry.field = text;
  }
}

} // namespace

void readProductPage(QString page, BookLookupResult &result) {
  readTitleAndPrice(page, result);
  readAuthors(page, result);
  readLabelledFields(page, result);
}

// Each role word is taken once, in table order, and the text before it joins the authors. E.g. "张三
// 著 李四 绘 王五 译" gives authors "张三", then "张三 李四", leaving " 王五 译", whose text before "译" is the
// translator "王五". Without "译", the role words are simply removed.
void splitAuthorBlock(QString block, QString &authors, QString &translators) {
  authors.clear();
  translators.clear();
  if (block.isEmpty()) return;
  // Variants are folded into "著" and "绘" first, so the role table matches them.
  block.replace(QStringLiteral("等著"), QStringLiteral("著"));
  block.replace(QStringLiteral("绘者"), QStringLiteral("绘"));
  block.replace(QStringLiteral("绘制"), QStringLiteral("绘"));
  const QString translatorMark = QStringLiteral("译");
  if (!block.contains(translatorMark)) {
    for (const char *role : {"等著", "绘者", "绘制", "著", "绘"})
      block.remove(QString::fromUtf8(role));
    authors = block.trimmed();
    return;
  }
  static const char *const roles[] = {"著",     "绘",    " 作",   "\u3000作", "文·图",
                                      "文、图", "文/图", "文 图", "文图",     "\u3000文",
                                      " 文",    " 图",   " 图"};
  for (const char *role : roles) {
    const QString marker = QString::fromUtf8(role);
    const qsizetype at = block.indexOf(marker);
    if (at < 0) continue;
    authors = (authors + block.left(at)).trimmed();
    block = block.mid(at + marker.size());
  }
  const qsizetype at = block.indexOf(translatorMark);
  translators = block.left(at).trimmed();
  // Full-width commas and semicolons between translator names are dropped.
  translators.remove(QStringLiteral("，"));
  translators.remove(QStringLiteral("；"));
}

// title and productUrl are outside the field list, so the title keeps any "/" and the address is
// untouched. E.g. "书名（第2版）" becomes "书名".
void tidyLookupResult(BookLookupResult &result) {
  const qsizetype bracket = result.title.indexOf(QStringLiteral("（"));
  // A title that starts with "（" keeps its text rather than becoming empty.
  if (bracket > 0) result.title = result.title.left(bracket).trimmed();
  for (QString BookLookupResult::*field :
       {&BookLookupResult::authors, &BookLookupResult::binding, &BookLookupResult::impression,
        &BookLookupResult::paper, &BookLookupResult::format, &BookLookupResult::printDate,
        &BookLookupResult::wordCount, &BookLookupResult::pages, &BookLookupResult::edition,
        &BookLookupResult::publishedDate, &BookLookupResult::price, &BookLookupResult::publisher,
        &BookLookupResult::translators}) {
    QString &text = result.*field;
    text.remove(QLatin1Char('/'));
    text.replace(QStringLiteral("&#8226;"), QStringLiteral("."));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("."));
    text.remove(QLatin1Char('\t'));
  }
}

} // namespace desk
