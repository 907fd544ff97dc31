/*
 * Builds the conflict dialog: read-only question text, the remember box and one button per
 * kAnswerButtons entry. A button's index is the answer it gives. The window's geometry is restored
 * from the settings store when it is built and saved when it is destroyed.
 */
#include "conflict_dialog.h"

#include "kel_common/platform/settings_store.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace savrix {
namespace {

constexpr const char *kPlacementKey = "Software\\talvane\\savrix\\kel_replaceform";

struct AnswerButton {
  int bit;
  const char16_t *caption;
};
// Order is meaningful, because the index becomes the answer: the bit-1 button answers 0, bit 2
// answers 1, and bit 16 answers 4.
constexpr AnswerButton kAnswerButtons[] = {
    {1, u"忽略本条新纪录"}, {2, u"使用新纪录替换旧记录"}, {4, u"接受新纪录添加"},
    {8, u"取消导入过程"},   {16, u"仅追加文本备注"},
};

} // namespace

TConfirmReplaceForm::TConfirmReplaceForm(const QString &text, int answerMask, QWidget *parent)
    : QDialog(parent), m_text(new QPlainTextEdit(text, this)),
      m_remember(new QCheckBox(QStringLiteral("不再提示"), this)) {
  setWindowTitle(QStringLiteral("确认"));
  setModal(true);
  m_text->setReadOnly(true);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(m_remember);
  buttons->addStretch();
  int answer = 0;
  for (const AnswerButton &item : kAnswerButtons) {
    auto *button = new QPushButton(QString::fromUtf16(item.caption), this);
    // Hidden buttons are still created and listed, so the index-to-answer mapping never shifts
    // with the mask.
    button->setVisible((answerMask & item.bit) != 0);
    // answer is captured by value, so each button keeps its own index.
    connect(button, &QPushButton::clicked, this, [this, answer] {
      m_answer = answer;
      accept();
    });
    buttons->addWidget(button);
    m_buttons.append(button);
    ++answer;
  }
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(m_text);
  layout->addLayout(buttons);
  resize(640, 360);
  // When the key or value is missing, the 640 by 360 default size stays.
  if (const auto key = kel::platform::SettingsKey::open(kPlacementKey))
    if (const auto geometry = key->readStringUtf8("geometry"))
      restoreGeometry(QByteArray::fromBase64(QByteArray::fromStdString(*geometry)));
}

TConfirmReplaceForm::~TConfirmReplaceForm() {
  // create rather than open, so the first save makes the key.
  if (const auto key = kel::platform::SettingsKey::create(kPlacementKey))
    key->writeString("geometry", saveGeometry().toBase64().toStdString());
}

bool TConfirmReplaceForm::rememberAnswer() const {
  return m_remember->isChecked();
}

} // namespace savrix
