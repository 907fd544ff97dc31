// Deleting card types, product types (activity products) and product
// settings. The library refuses to delete a record that other rows still rely
// on (a member's card type, the product of an allowance or a consumption
// record, a setting that open allowances were bought under) and then deletes
// nothing at all; the desk says where the records are used, before its
// question when it can, and again when the records came into use since.
#pragma once

#include "library_reasons.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace desk {

enum class ConfigKind { CardType, ProductType, ProductSetting };

struct ConfigDeletion {
  int result = 0;         // the records deleted; 0 when refused
  QStringList inUse;      // "name：where it is used" of each record still in use
  LibraryFailure failure; // the library's answer and error state when the deletion failed
};

// The record's name as the lists show it ("年卡", "中文故事会", "年卡-中文故事会").
QString configRecordName(ConfigKind kind, std::int64_t iid);

// "name：where it is used" ("年卡：会员 3 人，活动配置 1 条") of each record of
// iids in use at now (a packed date-time value); empty when none is.
QStringList configRecordsInUse(ConfigKind kind, const std::vector<std::int64_t> &iids,
                               std::uint64_t now);

// What the librarian is told of records in use: "以下记录仍在使用中，没有删除
// 任何记录：" and the lines; empty when there are none.
QString configInUseText(const QStringList &inUse);

// Deletes the records of iids unless one of them is still used; the check and
// the deletion are one transaction of the library.
ConfigDeletion deleteConfigRecords(ConfigKind kind, const std::vector<std::int64_t> &iids,
                                   std::uint64_t now);

} // namespace desk
