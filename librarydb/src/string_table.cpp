/*
 * Holds the library's built-in UTF-16 texts and hands them out by number through the shared
 * string-resource functions. registerStringTable installs the same array as both the current and
 * the default table through four file-level pointers and counts. orlixString registers on its
 * first call, then looks the number up in the current table, with the default table as the
 * fallback.
 */
#include "string_table.h"

#include "kel_common/files_resources.h"

namespace {

// The record texts are printf formats; their conversions are filled by the
// import's record descriptions in the order written here.
constexpr KEL_StringResEntry kBuiltInTexts[kOrlixStringCount] = {
    {0, u"借阅历史记录\n卡号:%s\n书籍ID:%lld 借阅或归还：%d "
        u"书籍是否在库:%d\n借阅者GUID:%s\n记录时间：%"
        u"s 应归还时间:%s\n备注:%s\n"},
    {1, u"导入记录错误：\n\n%s\n%s"},
    {2, u"插入记录错误：\n\n%s\n%s"},
    {3, u"覆盖记录错误：\n\n%s\n%s"},
    {4, u"Orlix图书管理:记录存在差异，需要确认。\n\n要导入的记录：\n%s\n\n已存在的旧记录：\n%"
        u"s\n\n请选择处"
        u"理策略。"},
    {5,
     u"书籍记录\n书名:%s 文件夹编号:%lld\nISBN:%s 馆内编号:%s GUID:%s\n作者:%s 翻译:%s\n出版社:%s "
     u"版次:%d 出版日期:%s 印刷日期:%s\n开本:%d 语言:%d 纸张:%d 封装:%d 印次:%d 页数:%d 字数:%"
     u"d\n价格:%d.%02d元 书架号:%d 位置编号:%lld\n所属:%s 状态:%d 当前借阅者:%s 借阅次数:%d\n备注:%"
     u"s"},
    {6, u"消费记录\n会员:%s(%lld) 卡号:%s\n消费类型:%d 付款:%d.%d 折扣:%d.%d 数量:%d\n消费时间:%s "
        u"卡剩余:%d次 开始时间:%s 结束时间:%s\n备注:%s"},
    {7, u"产品记录\n产品类型:%d 总数:%d 剩余:%d\n会员ID:%lld 会员卡号:%s\n过期时间:%s"},
    {8, u"附件记录\n附件名:%s\n关联ID:%lld 类型:%d 大小:%d"},
    {9, u"会员记录\n姓名:%s 文件夹编号:%lld\n电话:%s 会员卡号:%s GUID:%s\n卡类型:%d 会员类型:%lld "
        u"会员状态:%d 卡剩余次数:%d\n押金:%d.%d 手中持有书本:%d本\n注册时间:%s "
        u"卡到期时间:%s\n备注:%s"},
    {10, u"会员卡记录\n类型名称：%s 类型值:%lld\n消耗方式:%d 周期单位:%d 默认购买单位:%d 默认周期数"
         u"量:%d\n每单位金额:%d.%d元 最多借书:%d本\n备注:%s"},
    {11, u"活动类型记录\n活动类型值:%lld 活动名:%s 价格:%d.%d\n 备注:%s\n"},
    {12, u"日志记录\n时间:%s 内容:%s\n"},
    {13, u"活动配置记录\n会员卡:%lld 活动类型:%lld 单位参加次数:%d 有效期:%d\n"},
    {14, u"导入书籍"},
    {15, u"建立标签关联"},
    {16, u"标签:%s"},
    {17, u"导入会员"},
    {18, u"导出会员"},
    {19, u"导出书籍"},
    {20, u"卡类型"},
    {21, u"产品类型"},
    {22, u"产品配置"},
    {23, u"书本"},
    {24, u"会员"},
    {25, u"日志"},
    {26, u"标签"},
    {27, u"Orlix图书管理"},
    {28, u"图书管理,支持会员借阅,沙龙,消费等功能"},
    {29, u"导入数据时候增添书籍："},
    {30, u"导入数据时候覆盖书籍："},
    {31, u"导入数据时候追加书籍描述："},
};

// Filled through their addresses by the set functions. A null current table means registration has
// not happened yet.
const KEL_StringResEntry *g_currentTable = nullptr;
int g_currentCount = 0;
const KEL_StringResEntry *g_defaultTable = nullptr;
int g_defaultCount = 0;

} // namespace

// Each entry's number equals its position, 0 to kOrlixStringCount - 1, so the enum values in the
// header index the array directly.
void registerStringTable() {
  // Both tables point at the same built-in array and count.
  setStringResEntry_impl(kBuiltInTexts, kOrlixStringCount, &g_currentTable, &g_currentCount);
  setStringResDefaultEntry_impl(kBuiltInTexts, kOrlixStringCount, &g_defaultTable, &g_defaultCount);
}

const char16_t *orlixString(int key) {
  // Callers need not register first; the first look-up does it.
  if (g_currentTable == nullptr) registerStringTable();
  return loadstringfromres_impl(key, g_currentTable, g_currentCount, g_defaultTable,
                                g_defaultCount);
}
