/*
 * Checks a text against what Code 128 can carry, has Zint encode it and lay it out as vector
 * rectangles, and copies those rectangles and the symbol's size into a BarcodeSymbol. paintBarcode
 * then scales them onto any target rectangle. On failure the returned symbol stays empty and the
 * optional error string gets a reason.
 */
#include "barcode_symbol.h"

#include <kel_common/log.h>

#include <QPainter>

#include <memory>
#include <zint.h>

namespace desk {

namespace {

// The quiet zone Code 128 needs on either side to be found by a scanner.
constexpr int kQuietZoneModules = 10;

struct SymbolDeleter {
  void operator()(zint_symbol *symbol) const { ZBarcode_Delete(symbol); }
};

// error may be null, in which case the reason is dropped and only the empty symbol shows the
// failure.
void failure(QString *error, const QString &reason) {
  if (error) *error = reason;
}

} // namespace

BarcodeSymbol code128Symbol(const QString &text, QString *error) {
  if (error) error->clear();
  BarcodeSymbol result;
  if (text.isEmpty()) {
    failure(error, QStringLiteral("编号为空，无法生成条码。"));
    return result;
  }
  for (const QChar c : text) {
    // Only printable ASCII from space to tilde passes, so a Chinese character or a tab fails here,
    // before Zint is called.
    if (c.unicode() < 0x20 || c.unicode() > 0x7e) {
      failure(error,
              QStringLiteral("编号“%1”含有条码无法表示的字符（只能用字母、数字和常用符号）。")
                  .arg(text));
      return result;
    }
  }
  // The deleter frees the Zint symbol on every return path below.
  std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
  if (!symbol) {
    failure(error, QStringLiteral("条码生成失败：内存不足。"));
    return result;
  }
  symbol->symbology = BARCODE_CODE128;
  symbol->input_mode = UNICODE_MODE;
  symbol->show_hrt = 0;
  symbol->whitespace_width = kQuietZoneModules;
  const QByteArray bytes = text.toUtf8();
  int status = ZBarcode_Encode(
      symbol.get(), reinterpret_cast<const unsigned char *>(bytes.constData()), int(bytes.size()));
  // Zint statuses below ZINT_ERROR are warnings, so the vector layout is still built for them.
  if (status < ZINT_ERROR) status = ZBarcode_Buffer_Vector(symbol.get(), 0);
  if (status >= ZINT_ERROR || !symbol->vector) {
    KEL_Log_Error("zint: %s (%s)", symbol->errtxt, bytes.constData());
    failure(error,
            QStringLiteral("编号“%1”无法生成条码（编号过长或含有不支持的字符）。").arg(text));
    return result;
  }
  const zint_vector &vector = *symbol->vector;
  for (const zint_vector_rect *rect = vector.rectangles; rect; rect = rect->next)
    result.bars.emplace_back(rect->x, rect->y, rect->width, rect->height);
  result.text = text;
  result.width = vector.width;
  result.height = vector.height;
  result.modules = symbol->width;
  return result;
}

void paintBarcode(QPainter &painter, const BarcodeSymbol &symbol, const QRectF &target) {
  if (symbol.bars.empty() || symbol.width <= 0 || symbol.height <= 0) return;
  painter.save();
  painter.fillRect(target, Qt::white);
  painter.translate(target.topLeft());
  // The scale maps symbol units onto the target. For example, a symbol 100 units wide drawn into
  // 300 pixels makes each unit 3 pixels, so the bars stretch rather than keep their aspect ratio.
  painter.scale(target.width() / symbol.width, target.height() / symbol.height);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::black);
  for (const QRectF &bar : symbol.bars)
    painter.drawRect(bar);
  painter.restore();
}

} // namespace desk
