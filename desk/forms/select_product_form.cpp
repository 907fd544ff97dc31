/*
 * Builds the dialog where a product to consume is chosen for a member: the member summary, the
 * product list, a red problem line, and the empty note beside the buttons. setmemberrecord gives
 * the same member pointer to the list and the summary. updatedb reloads both, then checkFocused
 * asks consumeProblem about the focused product, or cardProblem about the card when nothing is
 * focused. Only an empty answer on a non-empty list enables OK.
 */
#include "select_product_form.h"

#include "desk_context.h"
#include "desk_list_view.h"
#include "lending_checks.h"
#include "member_statics_frame.h"
#include "product_list_frame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace desk {

TfrmSelectProduct::TfrmSelectProduct(DeskContext &context, QWidget *parent)
    : ChainDialog(context, true, parent), m_statics(new TframeMemberStatics(context, this)),
      m_products(new Tproductlistviewframe(context, this)),
      m_empty(new QLabel(QStringLiteral("这位会员没有可以参加的活动（会员卡类型没有配置活动，"
                                        "或次数已经用完），无法登记消费。"),
                         this)),
      m_problem(new QLabel(this)),
      m_ok(chainButton(QStringLiteral("确定"), "ok")),
      m_cancel(chainButton(QStringLiteral("取消"), "cancel")) {
  setWindowTitle(QStringLiteral("消费活动选择"));
  setObjectName(QStringLiteral("frmSelectProduct"));
  // Only the product list gets the 27-pixel font; the summary and buttons keep their own.
  QFont large = m_products->font();
  large.setPixelSize(27);
  m_products->setFont(large);
  connect(m_products->list(), &QAbstractItemView::doubleClicked, this, &TfrmSelectProduct::choose);
  connect(m_ok, &QPushButton::clicked, this, &TfrmSelectProduct::choose);
  // Each focus move reruns the check, so the problem line and OK follow the row the librarian is
  // on.
  connect(m_products->list(), &DeskListView::focusedRowChanged, this,
          &TfrmSelectProduct::checkFocused);
  m_problem->setObjectName(QStringLiteral("consumeProblem"));
  m_problem->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
  m_problem->setWordWrap(true);
  m_problem->hide();
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
  m_empty->setObjectName(QStringLiteral("emptyNote"));
  m_empty->setWordWrap(true);
  m_empty->setStyleSheet(QStringLiteral("color: red"));
  m_empty->hide();
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(m_empty, 1);
  buttons->addWidget(m_ok);
  buttons->addWidget(m_cancel);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(m_statics);
  layout->addWidget(m_products, 1);
  layout->addWidget(m_problem);
  layout->addLayout(buttons);
  resize(560, 520);
}

void TfrmSelectProduct::setmemberrecord(const tmember_record *record) {
  m_member = record;
  m_products->setmemberrecord(record);
  m_statics->setmemberrecord(record);
}

void TfrmSelectProduct::updatedb() {
  m_products->updatedb();
  m_statics->updatectrls();
  // An empty list says why instead of leaving 确定 to do nothing.
  m_empty->setVisible(m_products->rowCount() == 0);
  checkFocused();
}

void TfrmSelectProduct::showRefusal(const QString &reason) {
  // checkFocused first sets the label and OK for the focused row. The refusal then replaces the
  // text and is shown even when the local check found nothing.
  checkFocused();
  m_problem->setText(reason);
  m_problem->show();
}

// The library's own question for the card, and for the focused product.
void TfrmSelectProduct::checkFocused() {
  QString problem;
  // Without a member no check runs, the problem stays empty, and OK depends only on the list
  // having rows.
  if (m_member) {
    const std::optional<tproduct_consumeitem> item = m_products->focusedItem();
    problem = item ? consumeProblem(*m_member, *item, m_context.now())
                   : cardProblem(*m_member, m_context.now());
  }
  m_problem->setText(problem);
  m_problem->setVisible(!problem.isEmpty());
  // Example: 3 rows and no problem for the focused product enable OK. 0 rows disable it even
  // though the problem is empty.
  m_ok->setEnabled(problem.isEmpty() && m_products->rowCount() > 0);
}

void TfrmSelectProduct::choose() {
  const std::optional<tproduct_consumeitem> item = m_products->focusedItem();
  if (!item) return;
  // A double click calls choose without OK being pressed, so the check runs again here and a
  // refused product is never taken.
  checkFocused();
  if (!m_ok->isEnabled()) return;
  m_result_rec = *item;
  accept();
}

} // namespace desk
