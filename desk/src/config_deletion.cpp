/*
 * Maps the desk's ConfigKind to the library's configuration constants and turns the library's
 * usage counts into the lines shown to the librarian. configRecordsInUse asks the library about
 * each record before the question. deleteConfigRecords calls config_delete_records, which reports
 * the records still in use, and turns them into the same lines. Names come from the card-type and
 * product lookups.
 */
#include "config_deletion.h"

#include "library_access.h"
#include "text_helpers.h"

#include <array>

namespace desk {
namespace {

int libraryKind(ConfigKind kind) {
  switch (kind) {
  case ConfigKind::CardType:
    return CONFIG_CARDTYPE;
  case ConfigKind::ProductType:
    return CONFIG_PRODUCTTYPE;
  case ConfigKind::ProductSetting:
    return CONFIG_PRODUCTSETTING;
  }
  // Reached only with a value outside the enum; it falls back to card types.
  return CONFIG_CARDTYPE;
}

// The words of each count of a record's use, in the library's order of counts.
std::array<const char *, 3> usageLabels(ConfigKind kind) {
  switch (kind) {
  case ConfigKind::CardType:
    return {"会员 %1 人", "活动配置 %1 条", nullptr};
  case ConfigKind::ProductType:
    return {"活动配置 %1 条", "会员活动余量 %1 条", "消费记录 %1 条"};
  case ConfigKind::ProductSetting:
    return {"会员活动余量 %1 条", nullptr, nullptr};
  }
  return {};
}

// "name：会员 3 人，活动配置 1 条".
QString usageLine(ConfigKind kind, const tconfig_usage &usage) {
  const std::array<const char *, 3> labels = usageLabels(kind);
  QStringList uses;
  for (std::size_t index = 0; index < labels.size(); ++index) {
    // Counts of zero are left out: counts {3, 0, 0} for a card type give "会员 3 人" alone.
    if (labels[index] && usage.counts[index] > 0)
      uses << QString::fromUtf8(labels[index]).arg(usage.counts[index]);
  }
  return configRecordName(kind, usage.IID) + QStringLiteral("：") + uses.join(QStringLiteral("，"));
}

} // namespace

QString configRecordName(ConfigKind kind, std::int64_t iid) {
  switch (kind) {
  case ConfigKind::CardType:
    return cardTypeNameText(iid);
  case ConfigKind::ProductType:
    return library::product_getname(int(iid)).value_or(QString());
  case ConfigKind::ProductSetting: {
    const auto types = library::productSettingTypes(iid);
    // A product setting is named by its card type and its product; when its types are not found,
    // both lookups use 0.
    return cardTypeNameText(types ? types->first : 0) + QLatin1Char('-') +
           library::product_getname(types ? int(types->second) : 0).value_or(QString());
  }
  }
  return {};
}

QStringList configRecordsInUse(ConfigKind kind, const std::vector<std::int64_t> &iids,
                               std::uint64_t now) {
  QStringList lines;
  for (std::int64_t iid : iids) {
    if (const auto usage = library::configuration_usage(libraryKind(kind), iid, now))
      lines << usageLine(kind, *usage);
  }
  return lines;
}

QString configInUseText(const QStringList &inUse) {
  if (inUse.isEmpty()) return {};
  return QStringLiteral("以下记录仍在使用中，没有删除任何记录：\n") + inUse.join(QLatin1Char('\n'));
}

ConfigDeletion deleteConfigRecords(ConfigKind kind, const std::vector<std::int64_t> &iids,
                                   std::uint64_t now) {
  ConfigDeletion deletion;
  // An empty list returns result 0 without calling the library.
  if (iids.empty()) return deletion;
  std::vector<tconfig_usage> inUse;
  deletion.result = library::config_delete_records(libraryKind(kind), iids, now, inUse);
  for (const tconfig_usage &usage : inUse)
    deletion.inUse << usageLine(kind, usage);
  // failure is filled only for a negative result; records still in use are reported through inUse.
  if (deletion.result < 0) deletion.failure = lastLibraryFailure(deletion.result);
  return deletion;
}

} // namespace desk
