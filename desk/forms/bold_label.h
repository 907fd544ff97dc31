// The bold captions of the desk's pages and lists ("今日", "操作日志", ...).
#pragma once

class QLabel;
class QString;
class QWidget;

namespace desk {

// A label of text in bold at pixelSize pixels, owned by parent.
QLabel *boldLabel(const QString &text, int pixelSize, QWidget *parent);

} // namespace desk
