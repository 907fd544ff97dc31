// TAnsiStrings / TWideStrings: growable lists of owned strings. The list owns
// its items: the destructor and clear delete them; remove only takes an entry
// out of the list (the caller then owns it).
#pragma once

#include <vector>

#include "kel_common/export.h"
#include "kel_common/strings_ansi.h"
#include "kel_common/strings_wide.h"

class KEL_COMMON_API TAnsiStrings {
public:
  TAnsiStrings() = default;
  // The text split into lines as SetText.
  explicit TAnsiStrings(const char *text);
  TAnsiStrings(const TAnsiStrings &other);
  TAnsiStrings &operator=(const TAnsiStrings &other);
  virtual ~TAnsiStrings();

  int add(const TAnsiString &item);
  int add(const char *text);
  int count() const { return static_cast<int>(items.size()); }
  // Null when i is out of range.
  TAnsiString *getItem(int i) const;
  TAnsiString *operator[](int i) const { return getItem(i); }
  // Takes the entry out of the list without deleting the item.
  void remove(int i);
  void clear();
  int IndexOf(const char *text) const;
  TAnsiString Text(char separator) const;
  // "\r\n", "\n" and "\r" end lines; a line end at the very end adds no item.
  void SetText(const char *text, int n = 0);
  // Cuts at every character of separators (empty pieces too); an empty set
  // splits into lines as SetText.
  void SetText2(const char *text, const char *separators);
  void sort(bool ascending = true);
  bool loadFromFile(const char *path);
  bool saveToFile(const char *path) const;

private:
  std::vector<TAnsiString *> items;
};

class KEL_COMMON_API TWideStrings {
public:
  TWideStrings() = default;
  // The text as one single item.
  explicit TWideStrings(const char16_t *text);
  TWideStrings(const TWideStrings &other);
  TWideStrings &operator=(const TWideStrings &other);
  virtual ~TWideStrings();

  int add(const TWideString &item);
  int add(const char16_t *text);
  int count() const { return static_cast<int>(items.size()); }
  TWideString *getItem(int i) const;
  TWideString *operator[](int i) const { return getItem(i); }
  void remove(int i);
  void clear();
  int IndexOf(const char16_t *text) const;
  TWideString Text(char16_t separator) const;
  void SetText(const char16_t *text, int n = 0);
  void SetText2(const char16_t *text, const char16_t *separators);
  void sort(bool ascending = true);
  // The file holds UTF-16 units in the machine's byte order.
  bool loadFromFile(const char *path);
  bool saveToFile(const char *path) const;

private:
  std::vector<TWideString *> items;
};
