#include "select_product_form.h"

#include "desk_list_view.h"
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
      m_ok(chainButton(QStringLiteral("确定"), "ok")),
      m_cancel(chainButton(QStringLiteral("取消"), "cancel")) {
  setWindowTitle(QStringLiteral("消费活动选择"));
  setObjectName(QStringLiteral("frmSelectProduct"));
  QFont large = m_products->font();
  large.setPixelSize(27);
  m_products->setFont(large);
  connect(m_products->list(), &QAbstractItemView::doubleClicked, this, &TfrmSelectProduct::choose);
  connect(m_ok, &QPushButton::clicked, this, &TfrmSelectProduct::choose);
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
  layout->addLayout(buttons);
  resize(560, 520);
}

void TfrmSelectProduct::setmemberrecord(const tmember_record *record) {
  m_products->setmemberrecord(record);
  m_statics->setmemberrecord(record);
}

void TfrmSelectProduct::updatedb() {
  m_products->updatedb();
  m_statics->updatectrls();
  // An empty list says why instead of leaving 确定 to do nothing.
  const bool empty = m_products->rowCount() == 0;
  m_empty->setVisible(empty);
  m_ok->setEnabled(!empty);
}

void TfrmSelectProduct::choose() {
  const std::optional<tproduct_consumeitem> item = m_products->focusedItem();
  if (!item) return;
  m_result_rec = *item;
  accept();
}

} // namespace desk
