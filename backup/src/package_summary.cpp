/*
 * Backs the summary interface with a deque of named groups, each holding a deque of entries.
 * Lookups with an out-of-range index give null or zero.
 */
#include "package_summary.h"

int TIPackageSummaryImpl::getItemCount(int group) {
  return valid(group) ? static_cast<int>(groups_[group].entries.size()) : 0;
}

// The pointer stays valid while more entries and groups are added, because appending to a deque
// does not move existing elements.
const tdatainfo *TIPackageSummaryImpl::getItem(int group, int item) {
  if (!valid(group) || item < 0 || item >= static_cast<int>(groups_[group].entries.size()))
    return nullptr;
  return &groups_[group].entries[item];
}

const char *TIPackageSummaryImpl::getGroupName(int group) {
  return valid(group) ? groups_[group].name.c_str() : nullptr;
}

// Indices count from 0 in the order groups are added: the first group gets 0.
int TIPackageSummaryImpl::addGroup(const std::string &name) {
  groups_.push_back(Group{name, {}});
  return static_cast<int>(groups_.size()) - 1;
}

tdatainfo *TIPackageSummaryImpl::addItem(int group) {
  if (!valid(group)) return nullptr;
  return &groups_[group].entries.emplace_back(tdatainfo{});
}
