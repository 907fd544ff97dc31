// TAnsiStrings and TWideStrings: owned string items, split and joined texts,
// loading and saving whole files.
#include <cstdlib>
#include <memory>

#include "kel_common/files_io.h"
#include "strings_core.h"

namespace {

// Each pointer is owned by its list: items are created with new and deleted by deleteItems.
template <class S> using ItemList = std::vector<S *>;

template <class S> void deleteItems(ItemList<S> &items) {
  for (S *item : items)
    delete item;
  items.clear();
}

// Appends deep copies without clearing first, so callers delete the old items before calling this.
template <class S> void copyItems(ItemList<S> &items, const ItemList<S> &from) {
  items.reserve(from.size());
  for (const S *item : from)
    items.push_back(new S(*item));
}

template <class S, class C> int addItem(ItemList<S> &items, const C *text) {
  // The unique_ptr frees the item if push_back throws; the return value is the new item's index.
  auto item = std::make_unique<S>(text);
  items.push_back(item.release());
  return static_cast<int>(items.size()) - 1;
}

// An item holding the n units at text; an empty line is an empty item.
template <class S, class C> S *lineItem(const C *text, int n) {
  S *item = new S;
  // For an empty line SetText is skipped, and the item is left default-constructed.
  if (n > 0) item->SetText(text, n);
  return item;
}

// Splits at "\r\n", "\n" and "\r"; a line end at the very end adds no item.
template <class S, class C> void splitLines(ItemList<S> &items, const C *text, int n) {
  deleteItems(items);
  if (!text) return;
  // A positive n caps the scan at n units or the first zero, whichever comes first.
  int length = n > 0 ? kel_strings::boundedLength(text, n) : kel_strings::textLength(text);
  int start = 0;
  for (int i = 0; i < length; ++i) {
    if (text[i] != '\n' && text[i] != '\r') continue;
    items.push_back(lineItem<S>(text + start, i - start));
    // Skipping the '\n' of a "\r\n" pair keeps it from producing an extra empty line. So
    // "a\r\nb\n" gives "a" and "b", while "a\n\nb" gives "a", "", "b".
    if (text[i] == '\r' && i + 1 < length && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // A non-empty tail after the last break becomes the final item.
  if (start < length) items.push_back(lineItem<S>(text + start, length - start));
}

template <class C> bool isSeparator(const C *separators, C c) {
  for (; *separators; ++separators)
    if (*separators == c) return true;
  return false;
}

// Cuts at every separator, empty pieces too. A line-end separator takes a
// following line-end character with it, so "\r\n" cuts once.
template <class S, class C> void splitAt(ItemList<S> &items, const C *text, const C *separators) {
  // With no separators the text is split into lines instead.
  if (!separators || !*separators) {
    splitLines(items, text, 0);
    return;
  }
  deleteItems(items);
  if (!text) return;
  int length = kel_strings::textLength(text), start = 0;
  for (int i = 0; i < length; ++i) {
    if (!isSeparator(separators, text[i])) continue;
    items.push_back(lineItem<S>(text + start, i - start));
    // Two different line-end characters in a row ("\r\n" or "\n\r") cut once, but "\n\n" cuts
    // twice and leaves an empty item.
    if ((text[i] == '\r' || text[i] == '\n') && i + 1 < length &&
        (text[i + 1] == '\r' || text[i + 1] == '\n') && text[i + 1] != text[i])
      ++i;
    start = i + 1;
  }
  // The last piece is always added, so "a,b," gives "a", "b", "", and an empty text gives one
  // empty item.
  items.push_back(lineItem<S>(text + start, length - start));
}

template <class S, class C> S joinItems(const ItemList<S> &items, C separator) {
  std::basic_string<C> joined;
  for (size_t i = 0; i < items.size(); ++i) {
    // A zero separator concatenates the items with nothing between them.
    if (i && separator) joined += separator;
    joined += items[i]->GetBuffer();
  }
  S result;
  result.SetText(joined.c_str(), static_cast<int>(joined.size()));
  return result;
}

template <class S> void sortItems(ItemList<S> &items, bool ascending) {
  // Only pointers are reordered, using the items' operator<; descending order swaps the arguments.
  std::sort(items.begin(), items.end(),
            [ascending](const S *a, const S *b) { return ascending ? *a < *b : *b < *a; });
}

template <class S, class C> int indexOf(const ItemList<S> &items, const C *text) {
  for (size_t i = 0; i < items.size(); ++i)
    if (*items[i] == text) return static_cast<int>(i);
  return -1;
}

template <class S> S *itemAt(const ItemList<S> &items, int i) {
  return i >= 0 && static_cast<size_t>(i) < items.size() ? items[i] : nullptr;
}

template <class S> void removeAt(ItemList<S> &items, int i) {
  // An out-of-range index is ignored.
  if (i >= 0 && static_cast<size_t>(i) < items.size()) items.erase(items.begin() + i);
}

struct FreeDeleter {
  // The buffer filled by KEL_ReadFileA is released with std::free through this deleter.
  void operator()(char *p) const { std::free(p); }
};

// Reads the whole file; returns its size in bytes (0 when empty or unreadable).
int readWholeFile(const char *path, std::unique_ptr<char, FreeDeleter> &content) {
  char *buffer = nullptr;
  int size = KEL_ReadFileA(path, &buffer, true);
  content.reset(buffer);
  // A failed read, or one that yields no buffer, is reported as size 0.
  return size > 0 && buffer ? size : 0;
}

} // namespace

TAnsiStrings::TAnsiStrings(const char *text) {
  // The text is split into lines, as SetText does.
  SetText(text, 0);
}
TAnsiStrings::TAnsiStrings(const TAnsiStrings &other) {
  copyItems(items, other.items);
}

TAnsiStrings &TAnsiStrings::operator=(const TAnsiStrings &other) {
  if (this != &other) {
    deleteItems(items);
    copyItems(items, other.items);
  }
  return *this;
}

TAnsiStrings::~TAnsiStrings() {
  deleteItems(items);
}

int TAnsiStrings::add(const TAnsiString &item) {
  return addItem<TAnsiString>(items, item.GetBuffer());
}
int TAnsiStrings::add(const char *text) {
  return addItem<TAnsiString>(items, text);
}
TAnsiString *TAnsiStrings::getItem(int i) const {
  return itemAt(items, i);
}
void TAnsiStrings::remove(int i) {
  removeAt(items, i);
}
void TAnsiStrings::clear() {
  deleteItems(items);
}
int TAnsiStrings::IndexOf(const char *text) const {
  return indexOf(items, text);
}
TAnsiString TAnsiStrings::Text(char separator) const {
  return joinItems(items, separator);
}
void TAnsiStrings::SetText(const char *text, int n) {
  splitLines(items, text, n);
}
void TAnsiStrings::SetText2(const char *text, const char *separators) {
  splitAt(items, text, separators);
}
void TAnsiStrings::sort(bool ascending) {
  sortItems(items, ascending);
}

bool TAnsiStrings::loadFromFile(const char *path) {
  std::unique_ptr<char, FreeDeleter> content;
  int size = readWholeFile(path, content);
  // An empty or unreadable file returns false and leaves the items as they were.
  if (size <= 0) return false;
  SetText(content.get(), size);
  return true;
}

bool TAnsiStrings::saveToFile(const char *path) const {
  TAnsiString text = Text('\n');
  // The count includes the terminating zero, so that byte is written too; success requires that
  // every byte was written.
  unsigned int size = static_cast<unsigned int>(text.length()) + 1;
  return KEL_WriteFileA(path, text.GetBuffer(), size) == static_cast<int>(size);
}

TWideStrings::TWideStrings(const char16_t *text) {
  // The whole text becomes a single item and is not split into lines.
  add(text);
}
TWideStrings::TWideStrings(const TWideStrings &other) {
  copyItems(items, other.items);
}

TWideStrings &TWideStrings::operator=(const TWideStrings &other) {
  if (this != &other) {
    deleteItems(items);
    copyItems(items, other.items);
  }
  return *this;
}

TWideStrings::~TWideStrings() {
  deleteItems(items);
}

int TWideStrings::add(const TWideString &item) {
  return addItem<TWideString>(items, item.GetBuffer());
}
int TWideStrings::add(const char16_t *text) {
  return addItem<TWideString>(items, text);
}
TWideString *TWideStrings::getItem(int i) const {
  return itemAt(items, i);
}
void TWideStrings::remove(int i) {
  removeAt(items, i);
}
void TWideStrings::clear() {
  deleteItems(items);
}
int TWideStrings::IndexOf(const char16_t *text) const {
  return indexOf(items, text);
}
TWideString TWideStrings::Text(char16_t separator) const {
  return joinItems(items, separator);
}
void TWideStrings::SetText(const char16_t *text, int n) {
  splitLines(items, text, n);
}
void TWideStrings::SetText2(const char16_t *text, const char16_t *separators) {
  splitAt(items, text, separators);
}
void TWideStrings::sort(bool ascending) {
  sortItems(items, ascending);
}

bool TWideStrings::loadFromFile(const char *path) {
  std::unique_ptr<char, FreeDeleter> content;
  int size = readWholeFile(path, content);
  // The byte count is halved into UTF-16 units, so an odd trailing byte is dropped.
  int units = size / 2;
  if (units <= 0) return false;
  // The reader's buffer ends with two zero bytes, so the units are terminated.
  std::u16string text(units, u'\0');
  std::memcpy(text.data(), content.get(), sizeof(char16_t) * units);
  SetText(text.c_str(), units);
  return true;
}

bool TWideStrings::saveToFile(const char *path) const {
  TWideString text = Text(u'\n');
  // The byte count is the text's units plus the terminator, times two; success requires that all
  // of them were written.
  unsigned int size = static_cast<unsigned int>(text.length() + 1) * 2;
  return KEL_WriteFileA(path, text.GetBuffer(), size) == static_cast<int>(size);
}
