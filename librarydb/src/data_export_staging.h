// Where an export writes before it is complete: the data file and its
// companion folder are replaced only once the whole export has succeeded,
// so that a full disk, a cancel or a crash never leaves a truncated data
// file or half-overwritten pictures under the old names.
//
// The pictures go into a new folder beside the companion folder
// ("<data file>.datas.part-XXXXXX"), the data file into a hidden file beside
// it (".<name>.part-XXXXXX"). commit() syncs both, swaps the new folder with
// the old companion folder in one rename (the old one is then removed) and
// renames the data file over the old one. The two renames cannot be one
// step: a crash between them leaves the new pictures beside the old data
// file, which names only pictures of the same owners. Whatever is not
// committed is removed when the object goes.
#pragma once

#include <string>

class tstagedexport {
public:
  explicit tstagedexport(std::string path);
  ~tstagedexport();
  tstagedexport(const tstagedexport &) = delete;
  tstagedexport &operator=(const tstagedexport &) = delete;

  // The folder the pictures are written into; empty when it could not be
  // made (error state set).
  const std::string &companionFolder() const { return staged_; }
  // Writes bytes as the data file and puts both in place. False (logged,
  // error state set, the old ones kept) when that fails.
  bool commit(const std::string &bytes);

private:
  std::string path_;
  std::string staged_;     // the new companion folder, until committed
  std::string stagedFile_; // the new data file, until committed
};
