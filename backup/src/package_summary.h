// The engine's summary object: named groups of tdatainfo entries.
#pragma once

#include "arcline/arcline.h"

#include <deque>
#include <string>
#include <vector>

class TIPackageSummaryImpl final : public TIPackageSummary {
public:
  int getGroupCount() override { return static_cast<int>(groups_.size()); }
  int getItemCount(int group) override;
  const tdatainfo *getItem(int group, int item) override;
  const char *getGroupName(int group) override;

  // Appends an empty group; its index.
  int addGroup(const std::string &name);
  // Appends a zeroed entry to the group for filling; null for a bad group.
  tdatainfo *addItem(int group);

private:
  struct Group {
    std::string name;
    // A deque keeps handed-out entries in place while more are added.
    std::deque<tdatainfo> entries;
  };
  bool valid(int group) const { return group >= 0 && group < static_cast<int>(groups_.size()); }
  std::deque<Group> groups_;
};
