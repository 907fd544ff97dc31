#include "data_import_document.h"

#include "kel_common/log.h"
#include "kel_common/xml_depth.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Largest data file read (the parser needs the whole text in memory).
constexpr std::size_t kDataFileLimit = std::size_t{1} << 31;

bool refuse(const std::string &where, const char *why) {
  KEL_Log_Error("ParseXML Error :%s,%s", where.c_str(), why);
  setLastError(KEL_ERROR_CREATE_TABLE, why);
  return false;
}

} // namespace

bool readDataFile(const char *path, std::vector<char> &buffer) {
  buffer.clear();
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  bool read = fd >= 0;
  struct stat info {};
  if (read && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0 ||
               static_cast<std::size_t>(info.st_size) > kDataFileLimit))
    read = false;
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
  }
  return read;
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
  return true;
}
