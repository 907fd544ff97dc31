// The record elements of the data file, each attribute in the file's order.
// Names and order are the file's own: they differ from the tables' columns
// in places (eventTime, payment for the account column, the log's one-letter
// names), and some values are no column at all (the icon's file name).
#pragma once

#include "data_file_attributes.h"
#include "data_file_paths.h"
#include "orlix_db/attachs_table.h"
#include "orlix_db/books_record.h"
#include "orlix_db/cardtypes.h"
#include "orlix_db/consumes.h"
#include "orlix_db/deposit.h"
#include "orlix_db/history.h"
#include "orlix_db/members.h"
#include "orlix_db/oplog.h"
#include "orlix_db/productsettings.h"
#include "orlix_db/producttypes.h"

#include <iterator>

namespace data_file {

inline constexpr twritten always = twritten::always;

// The card type's IID is the value members and product settings name it by.
inline constexpr tattribute<tcardtype_record> kCardTypeAttributes[] = {
    {"cardtypetype", &tcardtype_record::IID, always},
    {"consumeType", &tcardtype_record::consumeType},
    {"cycleUnitType", &tcardtype_record::cycleUnitType},
    {"defaultNumber", &tcardtype_record::defaultNumber},
    {"defaultDuration", &tcardtype_record::defaultDuration},
    {"account", &tcardtype_record::account},
    {"maxbookskeep", &tcardtype_record::maxbookskeep},
    {"status", &tcardtype_record::status},
    {"description", &tcardtype_record::description},
    {"typename", &tcardtype_record::typeName},
};
inline constexpr telement<tcardtype_record> kCardTypeElement{"cardtype", kCardTypeAttributes};

// The status is not carried.
inline constexpr tattribute<tproducttype_record> kProductTypeAttributes[] = {
    {"productid", &tproducttype_record::IID, always},
    {"price", &tproducttype_record::price},
    {"description", &tproducttype_record::description},
    {"typename", &tproducttype_record::typeName},
};
inline constexpr telement<tproducttype_record> kProductTypeElement{"producttype",
                                                                   kProductTypeAttributes};

inline constexpr tattribute<tproductsetting_record> kProductSettingAttributes[] = {
    {"cardtype", &tproductsetting_record::cardtype, always},
    {"productid", &tproductsetting_record::producttypeid, always},
    {"quantity", &tproductsetting_record::quantity},
    {"duration", &tproductsetting_record::duration},
};
inline constexpr telement<tproductsetting_record> kProductSettingElement{"productsetting",
                                                                         kProductSettingAttributes};

// Older files name the member's GUID "contactorGUID".
inline constexpr tattribute<tmember_record> kMemberAttributes[] = {
    {.name = "guid",
     .field = &tmember_record::personid,
     .written = always,
     .alias = "contactorGUID",
     .badLog = "invalid contactorGUID"},
    {.name = "name", .field = &tmember_record::membername, .readLog = "loadContactor():name:%s"},
    {"telnumbers", &tmember_record::telnumber},
    {"cardid", &tmember_record::cardid},
    {"cardtypeid", &tmember_record::cardtype, always},
    {"membertype", &tmember_record::membertype},
    {"memberstatus", &tmember_record::memberstatus},
    {"borrowbooks", &tmember_record::borrowbooks},
    {"regdatetime", &tmember_record::regdatetime},
    {"cardendtime", &tmember_record::cardendtime},
    {"cardRemainTimes", &tmember_record::cardRemainTimes, always},
    {"deposit", &tmember_record::deposit, always},
    {"description", &tmember_record::description},
};
inline constexpr telement<tmember_record> kMemberElement{"member", kMemberAttributes,
                                                         "unknow data node:%s"};

// The member and card are the enclosing member's. A product consumption of
// no particular product (type 0x20000) is the usual row and goes without.
inline constexpr tattribute<tconsume_record> kConsumeAttributes[] = {
    {"consumetype", &tconsume_record::consumetype, twritten::unlessOmitted, CONSUME_TYPE_PRODUCT},
    {"payment", &tconsume_record::account},
    {"discount", &tconsume_record::discount},
    {"productQuantity", &tconsume_record::productquantity},
    {"consumetime", &tconsume_record::consumetime},
    {"producStartTime", &tconsume_record::producstarttime},
    {"productEndTime", &tconsume_record::productendtime},
    {"cardRemainTimes", &tconsume_record::cardRemainTimes},
    {"description", &tconsume_record::description},
};
inline constexpr telement<tconsume_record> kConsumeElement{"consume", kConsumeAttributes};

inline constexpr tattribute<tdeposit_record> kDepositAttributes[] = {
    {"expiredtime", &tdeposit_record::expiredtime},
    {"producttypeid", &tdeposit_record::producttypeid},
    {"totalquantity", &tdeposit_record::totalquantity},
    {"instorage", &tdeposit_record::instorage},
};
inline constexpr telement<tdeposit_record> kDepositElement{"deposit", kDepositAttributes};

// The owner is the enclosing member or book; the bytes go in a file of
// their own.
inline constexpr tattribute<tattachs_record> kAttachAttributes[] = {
    {.name = "attachName", .field = &tattachs_record::attachname, .readLog = "attachName:%s"},
    {.name = "dataFileName",
     .field = &tattachs_record::data,
     .readLog = "attachrec.datasize:%d",
     .companion = kAttachsFolder},
};
inline constexpr telement<tattachs_record> kAttachElement{"attach", kAttachAttributes};

// A book is on the shelf (status 1) unless it says otherwise.
inline constexpr tattribute<tbook_record> kBookAttributes[] = {
    {.name = "bookguid",
     .field = &tbook_record::bookguid,
     .written = always,
     .badLog = "invalid bookguid"},
    {"ISBN", &tbook_record::ISBN},
    {"libiid", &tbook_record::libiid},
    {"positionid", &tbook_record::positionid},
    {"shelfno", &tbook_record::shelfno},
    {"bookstatus", &tbook_record::bookstatus, twritten::unlessOmitted, 1},
    {"brrowedtimes", &tbook_record::brrowedtimes},
    {.name = "bookname", .field = &tbook_record::bookname, .readLog = "loadContactor():name:%s"},
    {"authors", &tbook_record::authors},
    {"translators", &tbook_record::translators},
    {"publisher", &tbook_record::publisher},
    {"edition", &tbook_record::edition},
    {"publisheddate", &tbook_record::publisheddate},
    {"printdate", &tbook_record::printdate},
    {"booksize", &tbook_record::booksize},
    {"lang", &tbook_record::lang},
    {"paper", &tbook_record::paper},
    {"pack", &tbook_record::pack},
    {"impression", &tbook_record::impression},
    {"pages", &tbook_record::pages},
    {"wordnumber", &tbook_record::wordnumber},
    {"price", &tbook_record::price},
    {.name = "borrower", .field = &tbook_record::borrower, .badLog = "invalid borrower"},
    {.name = "owner", .field = &tbook_record::owner, .badLog = "invalid owner"},
    {"description", &tbook_record::description},
    {.name = "iconFileName", .field = &tbook_record::icon, .companion = kBookIconsFolder},
};
inline constexpr telement<tbook_record> kBookElement{"book", kBookAttributes};
// The reader notes the attributes found in 64 bits; the book has the most.
static_assert(std::size(kBookAttributes) <= 64);

// The book is the enclosing one. A lending (action 1) that has come back
// (status 1) is the usual row and goes without both.
inline constexpr tattribute<t_his_record> kHistoryAttributes[] = {
    {"cardid", &t_his_record::cardid},
    {.name = "borrower", .field = &t_his_record::borrower, .badLog = "invalid borrower"},
    {"action", &t_his_record::action, twritten::unlessOmitted, 1},
    {"status", &t_his_record::status, twritten::unlessOmitted, 1},
    {"eventTime", &t_his_record::eventtime},
    {"rtime", &t_his_record::rtime},
    {"due", &t_his_record::due},
    {"payment", &t_his_record::payment},
    {"description", &t_his_record::description},
};
inline constexpr telement<t_his_record> kHistoryElement{"hisrecord", kHistoryAttributes};

inline constexpr tattribute<tlog_record> kLogAttributes[] = {
    {"t", &tlog_record::logtype},
    {"n", &tlog_record::username},
    {"d", &tlog_record::description},
    {"w", &tlog_record::logtime},
};
inline constexpr telement<tlog_record> kLogElement{"l", kLogAttributes};

} // namespace data_file
