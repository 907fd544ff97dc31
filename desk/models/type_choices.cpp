/*
 * Fills a combo box with (name, IID) items read from a newly created configuration table object,
 * which a kel::db::Ref holds for the length of the call.
 */
#include "type_choices.h"

#include <kel_db/ref.h>
#include <orlix_db/cardtypes.h>
#include <orlix_db/producttypes.h>

#include <QComboBox>

namespace desk {
namespace {

template <typename Interface, typename Record>
void fillChoices(QComboBox *list, Interface *(*create)()) {
  // Cleared first, so a failed create leaves an empty list.
  list->clear();
  kel::db::Ref<Interface> types(create());
  if (!types) return;
  types->close();
  types->reset();
  types->setOrderBy(1);
  // open's result bounds the loop; null records are skipped, and the object is closed again before
  // the Ref releases it.
  const int count = types->open();
  for (int index = 0; index < count; ++index)
    if (const auto *type = static_cast<const Record *>(types->getRecordByIndex(index)))
      list->addItem(QString::fromStdString(type->typeName), QVariant::fromValue(type->IID));
  types->close();
}

} // namespace

void fillCardTypeChoices(QComboBox *list) {
  fillChoices<tcardtypestable_interface, tcardtype_record>(list, &create_com_cardtypestable_obj);
}

void fillProductTypeChoices(QComboBox *list) {
  fillChoices<tproducttypestable_interface, tproducttype_record>(
      list, &create_com_producttypestable_obj);
}

} // namespace desk
