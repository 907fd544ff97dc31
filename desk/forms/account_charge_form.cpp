/*
 * Dialog that proposes a card charge for one member and collects the discount and remark the
 * caller then charges with. setmemberrecord resets every field and asks
 * account_charge_recommendvalues for price, units, end time and uses. The units and discount
 * handlers update the public fields, and updatectrls copies them back into the controls. Every
 * problem goes through setError into one map keyed by error id, and "确定" is enabled only while
 * that map is empty. confirm copies the remark into m_description before accepting, so the caller
 * reads all results from the fields after the dialog returns.
 */
#include "account_charge_form.h"

#include "borrow_confirm_form.h"
#include "capital_numerals.h"
#include "input_errors.h"
#include "lending_checks.h"
#include "library_access.h"
#include "member_statics_frame.h"
#include "message_boxes.h"
#include "money_input.h"
#include "text_format.h"
#include "text_helpers.h"

#include <kel_common/log.h>
#include <kel_datetime/datetime.h>
#include <orlix_db/account.h>
#include <orlix_db/members.h>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace desk {
namespace {

// Error ids of the window's error list.
enum : int { errorCardType = 0, errorDiscount = 1, errorPayment = 2, errorRefused = 3 };

// Upper bound of the units spin box; setmemberrecord may lower it further for expensive units.
constexpr int kMostUnits = 9999;

// Unpacks the stored time and gives eight digits: the year padded to four, then the month and day
// padded to two each.
QString dateDigits(std::uint64_t packed) {
  const TDateTime value(packed);
  return QString::asprintf("%04u%02u%02u", value.year(), value.month(), value.day());
}

} // namespace

TfrmAccountCharge::TfrmAccountCharge(DeskContext &context, QWidget *parent)
    : ChainDialog(context, true, parent), m_statics(new TframeMemberStatics(context, this)),
      m_due(new QLabel(this)), m_priceEdit(new QLineEdit(this)), m_units(new QSpinBox(this)),
      m_unitLabel(new QLabel(this)), m_discountEdit(new QLineEdit(this)),
      m_endDate(new QLineEdit(this)), m_remainLabel(new QLabel(QStringLiteral("剩余次数"), this)),
      m_remain(new QSpinBox(this)), m_memo(new QPlainTextEdit(this)), m_error(new QLabel(this)),
      m_ok(chainButton(QStringLiteral("确定"), "ok")),
      m_cancel(chainButton(QStringLiteral("取消"), "cancel")) {
  setWindowTitle(QStringLiteral("账户充值"));
  setObjectName(QStringLiteral("frmAccountCharge"));
  m_due->setObjectName(QStringLiteral("due"));
  QFont dueFont = m_due->font();
  dueFont.setPixelSize(20);
  dueFont.setBold(true);
  m_due->setFont(dueFont);
  m_due->setStyleSheet(QStringLiteral("color: red"));
  m_priceEdit->setObjectName(QStringLiteral("price"));
  m_priceEdit->setEnabled(false);
  m_units->setObjectName(QStringLiteral("units"));
  // At least one unit can always be chosen; the maximum is narrowed per member in setmemberrecord.
  m_units->setRange(1, kMostUnits);
  m_discountEdit->setObjectName(QStringLiteral("discount"));
  m_discountEdit->setMaxLength(16);
  // Shown for information: the charge computes both itself.
  m_endDate->setObjectName(QStringLiteral("endDate"));
  m_endDate->setReadOnly(true);
  m_remain->setObjectName(QStringLiteral("remain"));
  // The full int range keeps QSpinBox from clamping whatever uses value the library proposes.
  m_remain->setRange(INT_MIN, INT_MAX);
  m_remain->setReadOnly(true);
  m_remain->setButtonSymbols(QAbstractSpinBox::NoButtons);
  m_memo->setObjectName(QStringLiteral("memo"));
  m_memo->setMaximumHeight(80);
  m_error->setObjectName(QStringLiteral("error"));
  m_error->setStyleSheet(QStringLiteral("color: red"));
  m_error->setWordWrap(true);
  m_error->hide();
  auto *hint = new QLabel(QStringLiteral("折扣说明：打折50元8角，则输入“50.8”"), this);
  hint->setStyleSheet(QStringLiteral("color: gray"));

  auto *charge = new QFormLayout;
  charge->addRow(QStringLiteral("应付(元)"), m_due);
  charge->addRow(QStringLiteral("原价(元)"), m_priceEdit);
  auto *unitsRow = new QHBoxLayout;
  unitsRow->addWidget(m_units);
  unitsRow->addWidget(m_unitLabel, 1);
  charge->addRow(QStringLiteral("充值数量"), unitsRow);
  auto *discountRow = new QVBoxLayout;
  discountRow->addWidget(m_discountEdit);
  discountRow->addWidget(hint);
  charge->addRow(QStringLiteral("折扣(元)"), discountRow);
  auto *result = new QFormLayout;
  result->addRow(QStringLiteral("到期时间"), m_endDate);
  result->addRow(m_remainLabel, m_remain);
  result->addRow(QStringLiteral("备注"), m_memo);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(m_error, 1);
  buttons->addWidget(m_ok);
  buttons->addWidget(m_cancel);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(chainBar(QStringLiteral("会员信息："), this));
  layout->addWidget(m_statics);
  layout->addWidget(chainBar(QStringLiteral("充值信息："), this));
  layout->addLayout(charge);
  layout->addWidget(chainBar(QStringLiteral("充值结果："), this));
  layout->addLayout(result);
  layout->addStretch(1);
  layout->addLayout(buttons);
  m_statics->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  resize(520, 600);

  // Both handlers compare the new value with the current field. updatectrls blocks their signals
  // while it writes these boxes, so writing them from code does not re-enter the handlers.
  connect(m_units, &QSpinBox::valueChanged, this, &TfrmAccountCharge::unitsChanged);
  connect(m_discountEdit, &QLineEdit::textChanged, this, &TfrmAccountCharge::discountChanged);
  connect(m_ok, &QPushButton::clicked, this, &TfrmAccountCharge::confirm);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmAccountCharge::showEvent(QShowEvent *event) {
  KEL_Log_Info("TfrmAccountCharge.FormShow");
  ChainDialog::showEvent(event);
}

void TfrmAccountCharge::hideEvent(QHideEvent *event) {
  KEL_Log_Info("TfrmAccountCharge.FormHide");
  ChainDialog::hideEvent(event);
}

// The proposal for the member's card: price, units, end time and uses.
bool TfrmAccountCharge::recommend(bool keepUnits) {
  // Without a member, or when the library does not answer 1, the fields keep their values and
  // false is returned.
  if (!m_memberrecord) return false;
  int payment = 0;
  // units goes in and out: the current count is sent, and with keepUnits set the library is asked
  // to keep it, then all four returned values replace the fields.
  int units = m_consumeNumber;
  int uses = 0;
  TDateTime end;
  if (account_charge_recommendvalues(m_memberrecord, &payment, &units, &uses, &end,
                                     keepUnits ? 1 : 0) != 1)
    return false;
  m_price = payment;
  m_consumeNumber = units;
  m_cardremaintimes = uses;
  m_enddatetime = end.asUInt64();
  return true;
}

void TfrmAccountCharge::setmemberrecord(const tmember_record *record) {
  m_memberrecord = record;
  m_statics->setmemberrecord(record);
  m_errors.clear();
  m_discount = 0;
  m_description.clear();
  // Everything is zeroed before the proposal, so a refused proposal leaves a zero charge rather
  // than the previous member's values.
  m_price = m_paymentvalue = m_consumeNumber = m_cardremaintimes = 0;
  m_enddatetime = 0;
  // With no record the card type 0 is asked, and the window shows an empty charge.
  m_countedByUses = library::cardCountedByUses(record ? record->cardtype : 0);
  // Without a record the window lets go of the member and shows nothing.
  if (record && !recommend(false)) {
    // Nothing to propose: a card type the library does not know cannot be charged.
    setError(errorCardType, QStringLiteral("会员卡类型不存在，无法充值"));
  } else if (record) {
    // The price of the most units must still fit the amounts of the charge.
    const int unitPrice = m_consumeNumber > 0 ? m_price / m_consumeNumber : 0;
    // setMaximum can clamp the current value and emit valueChanged; the blocker keeps unitsChanged
    // from running in the middle of the reset.
    QSignalBlocker quiet(m_units);
    m_units->setMaximum(unitPrice > 0 ? std::min(kMostUnits, INT_MAX / unitPrice) : kMostUnits);
  }
  // A fresh member starts with no discount, so the amount due equals the price.
  m_paymentvalue = m_price;
  setError(errorDiscount, {});
  checkPayment();
  // nullptr refreshes every control, including the remark, which is written only here.
  updatectrls(nullptr);
}

void TfrmAccountCharge::unitsChanged(int units) {
  // The check also swallows the echo of a value this window has just set.
  if (units == m_consumeNumber || !m_memberrecord) return;
  m_consumeNumber = units;
  // Recomputes price, end and uses for the chosen count; the discount already entered is kept and
  // subtracted below.
  recommend(true);
  m_paymentvalue = m_price - m_discount;
  checkPayment();
  // The spin box the user is changing is not written back.
  updatectrls(m_units);
}

void TfrmAccountCharge::discountChanged(const QString &text) {
  // Parsed in tenths, rounded toward zero and refused when negative. The hint's "50.8" gives 508.
  const std::optional<int> discount =
      moneyTenthsFromText(text, MoneyRounding::TowardZero, MoneySign::NonNegative);
  // An invalid text keeps the last valid discount and amount due; only the error is shown.
  if (!discount) {
    setError(errorDiscount, QStringLiteral("折扣(元)：无效金额，请输入不小于0的数(参考:50.8)"));
    return;
  }
  setError(errorDiscount, {});
  // An equal value needs no new check; its error has already been cleared above.
  if (*discount == m_discount) return;
  m_discount = *discount;
  m_paymentvalue = m_price - m_discount;
  checkPayment();
  updatectrls(m_discountEdit);
}

// The charge refuses a negative amount due; whatever else the library would
// refuse is asked of it with the values shown, at the time it will charge.
void TfrmAccountCharge::checkPayment() {
  // Example: a price of 500 with a discount of 600 gives an amount due of -100 and this error.
  setError(errorPayment,
           m_paymentvalue < 0 ? QStringLiteral("折扣(元)：折扣不能大于原价") : QString());
  // The library is asked only when there is a member, its card type is known and the amount is not
  // negative. Otherwise a refusal from an earlier check is cleared.
  const bool asked =
      m_memberrecord && !m_errors.contains(errorCardType) && !m_errors.contains(errorPayment);
  // The check uses the values shown and the current local time.
  setError(errorRefused,
           asked ? chargeProblem(*m_memberrecord, m_paymentvalue, m_consumeNumber, m_enddatetime,
                                 m_discount, TDateTime().loadcurrentlocal().asUInt64())
                 : QString());
}

void TfrmAccountCharge::setError(int id, const QString &text) {
  setInputError(m_errors, m_error, id, text);
  // Every error change passes here, so the button state always follows the map.
  m_ok->setEnabled(m_errors.isEmpty());
}

void TfrmAccountCharge::showRefusal(const QString &reason) {
  // The checks are run again first; the reason then replaces the label text without being added to
  // the error map.
  checkPayment();
  m_error->setText(reason);
  m_error->show();
}

QString TfrmAccountCharge::unitText() const {
  // Without a member, or for a card type with no unit, the label stays empty.
  const std::optional<CardTypeUnit> unit =
      m_memberrecord ? library::cardtypes_record_unit(m_memberrecord->cardtype) : std::nullopt;
  if (!unit) return {};
  if (unit->consumeType == 1) return formatText("%d次", m_consumeNumber);
  // The product is formed in long long. Example: 3 units of a default number of 30 show "90"
  // followed by the period word. Any other consume type shows nothing.
  if (unit->consumeType == 0)
    return formatText("%lld%s", static_cast<long long>(m_consumeNumber) * unit->defaultNumber,
                      DESK_UTF8(periodWord(unit->cycleUnitType)));
  return {};
}

void TfrmAccountCharge::updatectrls(QWidget *except) {
  // The remark is the user's until the next member: only a fresh start sets it.
  if (!except) m_memo->setPlainText(m_description);
  m_unitLabel->setText(unitText());
  if (except != m_discountEdit) {
    QSignalBlocker quiet(m_discountEdit);
    // Shows the kept value, so text that failed to parse is replaced unless the discount box
    // caused this update.
    m_discountEdit->setText(moneyText(m_discount));
  }
  m_priceEdit->setText(moneyText(m_price));
  // The amount due is multiplied by ten in 64 bits before the capital numerals are formed, so
  // large amounts cannot overflow int.
  m_due->setText(QStringLiteral("%1 (%2)").arg(
      moneyText(m_paymentvalue), capitalNumeralsText(std::int64_t(m_paymentvalue) * 10)));
  if (except != m_units) {
    QSignalBlocker quiet(m_units);
    m_units->setValue(m_consumeNumber);
  }
  // An end time of zero shows an empty box.
  m_endDate->setText(m_enddatetime ? dateDigits(m_enddatetime) : QString());
  m_remainLabel->setVisible(m_countedByUses);
  m_remain->setVisible(m_countedByUses);
  // The value is set even while the box is hidden for cards not counted by uses.
  m_remain->setValue(m_cardremaintimes);
  m_statics->updatectrls();
}

void TfrmAccountCharge::confirm() {
  // Lists every open error, one per line, under the prompt, and keeps the dialog open.
  if (!m_errors.isEmpty()) {
    showMessage(this, QStringLiteral("请根据提示修改后再重试!\n") + m_errors.values().join('\n'));
    return;
  }
  // Copied only on accept; the next setmemberrecord clears it again.
  m_description = m_memo->toPlainText();
  accept();
}

} // namespace desk
