// The editors keep one input error per box, keyed by a small id, so a good
// value in one box never hides the error of a bad one in another. The error
// label shows the last error left and hides when there is none.
#pragma once

#include <QMap>
#include <QString>

class QLabel;

namespace desk {

// Sets the error of box id (an empty text clears it) and refreshes label.
void setInputError(QMap<int, QString> &errors, QLabel *label, int id, const QString &text);

} // namespace desk
