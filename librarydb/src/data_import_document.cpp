#include "data_import_document.h"

#include "kel_common/log.h"
#include "kel_common/xml_depth.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The parser keeps the whole text and a node for every element and
// attribute in memory: about 25 times the bytes of a file of empty
// elements. A library of 100,000 books with ten lendings each needs about
// 650 MiB; the import takes at most half of the machine's memory and never
// more than 1 GiB.
constexpr std::size_t kParseMemoryCap = std::size_t{1} << 30;

std::size_t parseMemoryLimit() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return kParseMemoryCap;
  return std::min(kParseMemoryCap,
                  static_cast<std::size_t>(pages) / 2 * static_cast<std::size_t>(pageSize));
}

// The memory the parser would take for text: the text, a node for every
// "<" and for every text between elements, an attribute for every "=".
std::size_t parseMemoryOf(const std::vector<char> &text) {
  std::size_t nodes = 0;
  std::size_t attributes = 0;
  bool afterTag = false;
  for (const char c : text) {
    if (c == '<') {
      ++nodes;
      afterTag = false;
    } else if (c == '>') {
      afterTag = true;
    } else if (afterTag && !std::isspace(static_cast<unsigned char>(c))) {
      ++nodes; // the text of an element
      afterTag = false;
    }
    if (c == '=') ++attributes;
  }
  return text.size() + 1 + nodes * sizeof(rapidxml::xml_node<char>) +
         attributes * sizeof(rapidxml::xml_attribute<char>);
}

bool refuseSize(const char *path, std::size_t needed) {
  const std::size_t limit = parseMemoryLimit();
  KEL_Log_Error("open file failed:%s (reading it needs %zu MiB, more than %zu MiB)", path,
                needed >> 20, limit >> 20);
  char text[256];
  std::snprintf(text, sizeof text,
                "数据文件太大：读入需要约%zu MB内存，超过允许的%zu MB（本机内存的一半，最多1024 "
                "MB），没有导入任何数据。",
                needed >> 20, limit >> 20);
  setLastError(KEL_ERROR_CREATE_PATH, text);
  return false;
}

bool refuse(const std::string &where, const char *why) {
  KEL_Log_Error("ParseXML Error :%s,%s", where.c_str(), why);
  setLastError(KEL_ERROR_CREATE_TABLE, why);
  return false;
}

std::string lowered(const char *text, std::size_t size) {
  std::string name(text, size);
  for (char &c : name)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

// "<element> <attribute>" of the first element that names an attribute
// twice (names compare without regard to case, as the import reads them),
// or empty. Which of two values the import should take is not for it to
// guess.
std::string repeatedAttribute(rapidxml::xml_document<char> &document) {
  std::vector<rapidxml::xml_node<char> *> pending{&document};
  std::vector<std::string> names;
  while (!pending.empty()) {
    rapidxml::xml_node<char> *node = pending.back();
    pending.pop_back();
    names.clear();
    for (auto *a = node->first_attribute(); a != nullptr; a = a->next_attribute())
      names.push_back(lowered(a->name(), a->name_size()));
    std::sort(names.begin(), names.end());
    if (const auto twice = std::adjacent_find(names.begin(), names.end()); twice != names.end())
      return std::string(node->name(), node->name_size()) + " " + *twice;
    for (auto *child = node->first_node(); child != nullptr; child = child->next_sibling())
      if (child->type() == rapidxml::node_element) pending.push_back(child);
  }
  return {};
}

} // namespace

bool readDataFile(const char *path, std::vector<char> &buffer) {
  buffer.clear();
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  bool read = fd >= 0;
  struct stat info {};
  if (read && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0)) read = false;
  if (read && static_cast<std::size_t>(info.st_size) >= parseMemoryLimit()) {
    ::close(fd);
    return refuseSize(path, static_cast<std::size_t>(info.st_size));
  }
  if (read) {
    buffer.resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (read && done < buffer.size()) {
      const ssize_t got = ::read(fd, buffer.data() + done, buffer.size() - done);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0)
        read = false;
      else
        done += static_cast<std::size_t>(got);
    }
  }
  if (fd >= 0) ::close(fd);
  if (!read) {
    buffer.clear();
    KEL_Log_Error("open file failed:%s", path);
    setLastError(KEL_ERROR_CREATE_PATH, "open file failed");
    return false;
  }
  if (const std::size_t needed = parseMemoryOf(buffer); needed > parseMemoryLimit()) {
    buffer = std::vector<char>();
    return refuseSize(path, needed);
  }
  return true;
}

bool parseDataDocument(std::vector<char> &buffer, rapidxml::xml_document<char> &document) {
  if (buffer.empty()) return refuse("", "the file is empty");
  if (const void *nul = std::memchr(buffer.data(), '\0', buffer.size())) {
    const auto at = static_cast<const char *>(nul) - buffer.data();
    return refuse("byte " + std::to_string(at), "the file holds a NUL byte");
  }
  if (!kel::xmlDepthWithin(buffer.data(), buffer.size(), kDataFileMaxDepth))
    return refuse("", "the elements nest too deeply");
  buffer.push_back('\0');
  try {
    document.parse<0>(buffer.data());
  } catch (const rapidxml::parse_error &error) {
    const char *where = error.where<char>();
    std::string context = where != nullptr ? std::string(where).substr(0, 40) : std::string();
    return refuse(context, error.what());
  }
  if (const std::string repeated = repeatedAttribute(document); !repeated.empty()) {
    refuse(repeated, "an element names one attribute twice");
    const std::string text =
        "数据文件中的元素属性重复（" + repeated + "），文件已损坏或被改动，没有导入任何数据。";
    setLastError(KEL_ERROR_CREATE_TABLE, text.c_str());
    return false;
  }
  return true;
}
