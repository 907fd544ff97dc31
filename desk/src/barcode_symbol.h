// Code 128 symbols for the labels the desk's scanner reads back: Zint lays
// out the bars, the desk paints them as rectangles, so a label stays sharp
// at any printer resolution and in a PDF.
#pragma once

#include <QRectF>
#include <QString>

#include <vector>

class QPainter;

namespace desk {

struct BarcodeSymbol {
  QString text;             // what the bars encode
  std::vector<QRectF> bars; // in the symbol's own units, quiet zones included
  double width = 0;         // the symbol's size in the same units
  double height = 0;
  int modules = 0; // narrowest bar widths across the bars, without quiet zones
};

// The Code 128 symbol of text, with a quiet zone of ten modules on either
// side. On failure (empty text, characters Code 128 cannot carry such as
// Chinese, text too long) an empty symbol and a Chinese reason in *error.
BarcodeSymbol code128Symbol(const QString &text, QString *error = nullptr);

// Paints the symbol's bars in black on white, stretched over target.
void paintBarcode(QPainter &painter, const BarcodeSymbol &symbol, const QRectF &target);

} // namespace desk
