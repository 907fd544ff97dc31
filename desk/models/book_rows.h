// The book catalogue's columns, row texts, hint and colours, and the text of
// the detail panel of the focused book.
#pragma once

#include "table_list_model.h"

#include <QString>

#include <memory>
#include <vector>

class tbook_record;

namespace desk {

struct DeskContext;

// The title's column, which a narrow window keeps in view.
constexpr int kBookTitleColumn = 2;

std::vector<ListColumn> bookColumns();
std::unique_ptr<RowPresenter> makeBookPresenter(const DeskContext &context);

QString bookCellText(const tbook_record &book, int column);
QString bookHint(const tbook_record &book);
// The lines of the detail panel's text box.
QString bookDetailText(const tbook_record &book);

} // namespace desk
