// The choice lists of card types and activity products that the member and
// product setting editors offer: every record of the configuration table as
// (name, IID) items, in IID order.
#pragma once

class QComboBox;

namespace desk {

void fillCardTypeChoices(QComboBox *list);
void fillProductTypeChoices(QComboBox *list);

} // namespace desk
