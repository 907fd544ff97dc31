/*
 * Save functions for consumption and deposit records. Each updates the record by IID through a new
 * table object and answers done, or a refusal whose caption names the record.
 */
#include "record_saves.h"

#include "editor_checks.h"
#include "status_log.h"
#include "text_format.h"

#include <kel_db/ref.h>

namespace desk {

SaveAnswer saveConsumeRecord(const tconsume_record &record) {
  kel::db::Ref<tconsumestable_interface> consumes(create_com_consumestable_obj());
  // A null table object or a negative result refuses the save. A successful consumption save
  // writes no status log.
  if (consumes && consumes->updateRecord(record.IID, &record) >= 0) return SaveAnswer::done();
  return refusedSave(formatText("修改消费记录(%s)失败", DESK_UTF8(digits8(record.consumetime))),
                     lastLibraryFailure(-1), {});
}

SaveAnswer saveDepositRecord(const tdeposit_record &record) {
  kel::db::Ref<tdepositTable_interface> deposits(create_com_deposittable_obj());
  if (!deposits || deposits->updateRecord(record.IID, &record) < 0)
    return refusedSave(formatText("修改会员活动产品记录(%s(%s) - %s)失败",
                                  record.membername.c_str(), record.cardid.c_str(),
                                  record.producttypeName.c_str()),
                       lastLibraryFailure(-1), {});
  // After a successful save, the status log records the total, the remaining quantity and the
  // expiry time.
  app_status_log(formatText("修改会员活动产品记录(%s - %s)成功,总数:%d,剩余:%d,过期时间:%s",
                            record.membername.c_str(), record.producttypeName.c_str(),
                            record.totalquantity, record.instorage,
                            DESK_UTF8(digits8(record.expiredtime))),
                 false, 0);
  return SaveAnswer::done();
}

} // namespace desk
