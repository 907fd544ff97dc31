// Scripted answers for the windows of the desk's chains: each answer names
// the window it expects (its objectName) and does what the user would there.
#pragma once

#include "desk_list_view.h"
#include "member_list_frame.h"
#include "scan_input_form.h"
#include "scripted_windows.h"
#include "select_member_form.h"
#include "table_list_model.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace desk_test {

inline void click(QDialog &dialog, const char *button) {
  auto *found = dialog.findChild<QPushButton *>(QString::fromLatin1(button));
  QVERIFY2(found, button);
  QVERIFY2(found->isEnabled(), button);
  found->click();
}

inline Answer inWindow(const char *window, Step act) {
  return {QString::fromLatin1(window), std::move(act)};
}

// The scan window: the number typed key by key, then the scanner's Enter.
inline Answer scan(const QString &text) {
  return {QStringLiteral("frmScanInput"), [text](QDialog &dialog) {
            auto &input = static_cast<desk::TfrmScanInput &>(dialog);
            // Key events carry Latin-1 only; Chinese numbers arrive as committed text.
            bool latin = true;
            for (QChar character : text)
              latin = latin && character.unicode() < 128;
            if (latin)
              QTest::keyClicks(input.edit(), text);
            else
              input.edit()->insert(text);
            QTest::keyClick(input.edit(), Qt::Key_Return);
          }};
}

inline Answer ignoreInput() {
  return {QStringLiteral("frmScanInput"), [](QDialog &dialog) { click(dialog, "ignore"); }};
}

// The member selection: the row with the card number, then 确定.
inline Answer pickMember(const QString &card) {
  return {QStringLiteral("frmSelectMember"), [card](QDialog &dialog) {
            auto &chooser = static_cast<desk::TfrmSelectMember &>(dialog);
            desk::TableListModel *model = chooser.memberList()->model();
            for (int row = 0; row < model->rowCount(); ++row)
              if (model->data(model->index(row, 3), Qt::DisplayRole).toString() == card)
                chooser.memberList()->list()->focusRow(row);
            click(dialog, "ok");
          }};
}

} // namespace desk_test
