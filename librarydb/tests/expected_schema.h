// The schema a new library file is made with, statement by statement,
// ordered by table with each table before its indexes: the tables'
// descriptions must keep producing exactly these texts, or files made by
// different builds would differ.
#pragma once

namespace orlix_test {

// (The blank after each index statement is how the indexes have always been made.)
inline const char *const kExpectedSchema[] = {
    "CREATE TABLE attachs(IID INTEGER PRIMARY KEY,assigniid INTEGER,fdatatype INTEGER NOT "
    "NULL,attachname VARCHAR(256),data LONGBLOB)",
    "CREATE INDEX attachs_assigniid_idx on attachs(assigniid) ",
    "CREATE INDEX attachs_assigniidfdatatype_idx on attachs(assigniid,fdatatype) ",
    "CREATE TABLE books(IID INTEGER PRIMARY KEY,folderid INTEGER,libiid CHAR(32) UNIQUE,bookguid "
    "BLOB UNIQUE,shelfno INTEGER,positionid INTEGER,bookstatus INTEGER,ISBN CHAR(16),brrowedtimes "
    "INTEGER,bookname VARCHAR(1024),authors VARCHAR(1024),translators VARCHAR(1024),publisher "
    "VARCHAR(1024),edition INTEGER,publisheddate INTEGER,printdate INTEGER,booksize INTEGER,lang "
    "INTEGER,paper INTEGER,pack INTEGER,impression INTEGER,pages INTEGER,wordnumber INTEGER,price "
    "INTEGER,borrower BLOB,owner BLOB,icon LONGBLOB,description TEXT)",
    "CREATE INDEX books_ISBN_idx on books(ISBN) ",
    "CREATE INDEX books_authors_idx on books(authors) ",
    "CREATE INDEX books_bookguid_idx on books(bookguid) ",
    "CREATE INDEX books_bookname_idx on books(bookname) ",
    "CREATE INDEX books_folderid_idx on books(folderid) ",
    "CREATE INDEX books_libiid_idx on books(libiid) ",
    "CREATE INDEX books_price_idx on books(price) ",
    "CREATE INDEX books_publisher_idx on books(publisher) ",
    "CREATE INDEX books_translators_idx on books(translators) ",
    "CREATE TABLE cardtypes(IID INTEGER PRIMARY KEY,consumeType INTEGER,cycleUnitType "
    "INTEGER,defaultNumber INTEGER,defaultDuration INTEGER,account INTEGER,maxbookskeep "
    "INTEGER,status INTEGER,typename TEXT,description TEXT)",
    "CREATE INDEX cardtypes_account_idx on cardtypes(account) ",
    "CREATE INDEX cardtypes_maxbookskeep_idx on cardtypes(maxbookskeep) ",
    "CREATE INDEX cardtypes_status_idx on cardtypes(status) ",
    "CREATE TABLE consumes(IID INTEGER PRIMARY KEY,memberid INTEGER,cardid CHAR(32),consumetype "
    "INTEGER,account INTEGER,discount INTEGER,consumetime INTEGER,productquantity "
    "INTEGER,producstarttime INTEGER,productendtime INTEGER,cardRemainTimes INTEGER,description "
    "TEXT)",
    "CREATE INDEX consumes_account_idx on consumes(account) ",
    "CREATE INDEX consumes_cardid_idx on consumes(cardid) ",
    "CREATE INDEX consumes_consumetime_idx on consumes(consumetime) ",
    "CREATE INDEX consumes_consumetype_idx on consumes(consumetype) ",
    "CREATE INDEX consumes_memberid_idx on consumes(memberid) ",
    "CREATE INDEX consumes_producstarttime_idx on consumes(producstarttime) ",
    "CREATE INDEX consumes_productendtime_idx on consumes(productendtime) ",
    "CREATE TABLE deposit(IID INTEGER PRIMARY KEY,memberid INTEGER,cardid CHAR(32),producttypeid "
    "INTEGER,totalquantity INTEGER,instorage INTEGER,expiredtime INTEGER)",
    "CREATE INDEX deposit_cardid_idx on deposit(cardid) ",
    "CREATE INDEX deposit_expiredtime_idx on deposit(expiredtime) ",
    "CREATE INDEX deposit_instorage_idx on deposit(instorage) ",
    "CREATE INDEX deposit_memberid_idx on deposit(memberid) ",
    "CREATE INDEX deposit_producttypeid_idx on deposit(producttypeid) ",
    "CREATE TABLE ffolder(IID INTEGER PRIMARY KEY,leftv INTEGER,rightv INTEGER,appid INTEGER,data "
    "INTEGER,GUID BLOB UNIQUE,fname VARCHAR(64),fcaption VARCHAR(256))",
    "CREATE INDEX ffolder_GUID_idx on ffolder(GUID) ",
    "CREATE INDEX ffolder_appid_idx on ffolder(appid) ",
    "CREATE INDEX ffolder_data_idx on ffolder(data) ",
    "CREATE INDEX ffolder_fname_idx on ffolder(fname) ",
    "CREATE INDEX ffolder_leftv_idx on ffolder(leftv) ",
    "CREATE INDEX ffolder_rightv_idx on ffolder(rightv) ",
    "CREATE TABLE ftagRelation(IID INTEGER PRIMARY KEY,tagid INTEGER,objectid INTEGER)",
    "CREATE INDEX ftagRelation_objectid_idx on ftagRelation(objectid) ",
    "CREATE INDEX ftagRelation_tagid_idx on ftagRelation(tagid) ",
    "CREATE TABLE his(IID INTEGER PRIMARY KEY,bookid INTEGER,borrower BLOB,cardid CHAR(32) ,action "
    "INTEGER,status INTEGER,eventtime INTEGER,rtime INTEGER,due INTEGER,payment "
    "INTEGER,description TEXT)",
    "CREATE INDEX his_action_idx on his(action) ",
    "CREATE INDEX his_bookid_idx on his(bookid) ",
    "CREATE INDEX his_borrower_idx on his(borrower) ",
    "CREATE INDEX his_cardid_idx on his(cardid) ",
    "CREATE INDEX his_due_idx on his(due) ",
    "CREATE INDEX his_eventtime_idx on his(eventtime) ",
    "CREATE INDEX his_payment_idx on his(payment) ",
    "CREATE INDEX his_rtime_idx on his(rtime) ",
    "CREATE INDEX his_status_idx on his(status) ",
    "CREATE TABLE logtb(IID INTEGER PRIMARY KEY,username VARCHAR(64),logtype INTEGER,logtime "
    "INTEGER,description TEXT)",
    "CREATE INDEX logtb_logtime_idx on logtb(logtime) ",
    "CREATE INDEX logtb_logtype_idx on logtb(logtype) ",
    "CREATE INDEX logtb_username_idx on logtb(username) ",
    "CREATE TABLE memberfoldertable(IID INTEGER PRIMARY KEY,leftv INTEGER,rightv INTEGER,appid "
    "INTEGER,data INTEGER,GUID BLOB UNIQUE,fname VARCHAR(64),fcaption VARCHAR(256))",
    "CREATE INDEX memberfoldertable_GUID_idx on memberfoldertable(GUID) ",
    "CREATE INDEX memberfoldertable_appid_idx on memberfoldertable(appid) ",
    "CREATE INDEX memberfoldertable_data_idx on memberfoldertable(data) ",
    "CREATE INDEX memberfoldertable_fname_idx on memberfoldertable(fname) ",
    "CREATE INDEX memberfoldertable_leftv_idx on memberfoldertable(leftv) ",
    "CREATE INDEX memberfoldertable_rightv_idx on memberfoldertable(rightv) ",
    "CREATE TABLE members(IID INTEGER PRIMARY KEY,folderid INTEGER,personid BLOB UNIQUE,membername "
    "VARCHAR(64),telnumber VARCHAR(64),membertype INTEGER,cardid CHAR(32) UNIQUE,cardtype "
    "INTEGER,memberstatus INTEGER,borrowbooks INTEGER,regdatetime INTEGER,cardendtime "
    "INTEGER,cardRemainTimes INTEGER,deposit INTEGER,description TEXT)",
    "CREATE INDEX members_borrowbooks_idx on members(borrowbooks) ",
    "CREATE INDEX members_cardendtime_idx on members(cardendtime) ",
    "CREATE INDEX members_cardid_idx on members(cardid) ",
    "CREATE INDEX members_cardtype_idx on members(cardtype) ",
    "CREATE INDEX members_membername_idx on members(membername) ",
    "CREATE INDEX members_memberstatus_idx on members(memberstatus) ",
    "CREATE INDEX members_membertype_idx on members(membertype) ",
    "CREATE INDEX members_personid_idx on members(personid) ",
    "CREATE INDEX members_regdatetime_idx on members(regdatetime) ",
    "CREATE INDEX members_telnumber_idx on members(telnumber) ",
    "CREATE TABLE productsettings(IID INTEGER PRIMARY KEY,producttypeid INTEGER NOT NULL,cardtype "
    "INTEGER NOT NULL,quantity VARCHAR(256),duration VARCHAR(256))",
    "CREATE INDEX productsettings_cardtype_idx on productsettings(cardtype) ",
    "CREATE INDEX productsettings_producttypeid_idx on productsettings(producttypeid) ",
    "CREATE INDEX productsettings_producttypeidcardtype_idx on "
    "productsettings(producttypeid,cardtype) ",
    "CREATE TABLE producttypes(IID INTEGER PRIMARY KEY,price INTEGER,status INTEGER,typename "
    "VARCHAR(512) UNIQUE,description TEXT)",
    "CREATE INDEX producttypes_price_idx on producttypes(price) ",
    "CREATE INDEX producttypes_status_idx on producttypes(status) ",
    "CREATE INDEX producttypes_typename_idx on producttypes(typename) ",
    "CREATE TABLE uesrstb(IID INTEGER PRIMARY KEY,personid BLOB,username VARCHAR(64) "
    "UNIQUE,password VARCHAR(64),usertype INTEGER,permission INTEGER,regTime INTEGER,description "
    "TEXT)",
    "CREATE INDEX uesrstb_permission_idx on uesrstb(permission) ",
    "CREATE INDEX uesrstb_personid_idx on uesrstb(personid) ",
    "CREATE INDEX uesrstb_regTime_idx on uesrstb(regTime) ",
    "CREATE INDEX uesrstb_username_idx on uesrstb(username) ",
    "CREATE INDEX uesrstb_usertype_idx on uesrstb(usertype) ",
};

} // namespace orlix_test
