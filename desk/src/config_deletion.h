// Deleting card types, product types (activity products) and product
// settings. A record that other rows still rely on is never deleted: a
// member's card type, the product of an allowance or a consumption record,
// or a setting that open allowances were bought under. Deleting it would
// leave those rows pointing at nothing (a member whose card type reads as
// empty, a charge that can no longer find its allowances). Then nothing at
// all is deleted and the caller says where the records are used.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class ttable_interface;

namespace desk {

enum class ConfigKind { CardType, ProductType, ProductSetting };

struct ConfigDeletion {
  int result = 0;    // deleteByIIDs' result; 0 when refused
  QStringList inUse; // "name：where it is used" of each record still in use
  QString errorText; // the last error text when the deletion failed
};

// The record's name as the lists show it ("年卡", "中文故事会", "年卡-中文故事会").
QString configRecordName(ConfigKind kind, std::int64_t iid);

// Where the record is used ("会员 3 人，活动配置 1 条"); empty when nowhere.
// Allowances count for a setting while they hold uses and have not expired at
// now (a packed date-time value).
QString configUsageText(ConfigKind kind, std::int64_t iid, std::uint64_t now);

// Deletes the rows of iids through table (closed by the caller) unless one of
// them is still used. The check and the deletion are one transaction, so a
// record cannot come into use between them.
ConfigDeletion deleteConfigRecords(ConfigKind kind, ttable_interface *table,
                                   const std::vector<std::int64_t> &iids, std::uint64_t now);

} // namespace desk
