/*
 * Brings a member picture into the editor from a file or a pasted image, and turns it into JPEG
 * bytes. File size and pixel size are checked before decoding, so an oversized file is refused
 * with a Chinese reason instead of being loaded. Both entry points end in fitMemberPhoto, which
 * stretches the picture to the box without keeping its aspect ratio.
 */
#include "member_photo.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>

namespace desk {

PhotoReadResult readMemberPhoto(const QString &path, const PhotoLimits &limits, const QSize &box) {
  const QFileInfo file(path);
  if (!file.isFile()) return {{}, QStringLiteral("找不到图片文件：") + path};
  // This value is only for the message: the default 20 MiB limit gives 20. The comparison below
  // uses the byte count itself.
  const int megabytes = int(limits.maxFileBytes / (1024 * 1024));
  if (file.size() > limits.maxFileBytes)
    return {{}, QStringLiteral("图片文件太大，不能超过 %1 MB：").arg(megabytes) + path};

  QImageReader reader(path);
  // The format comes from the bytes, not the file suffix.
  reader.setDecideFormatFromContent(true);
  if (!reader.canRead()) return {{}, QStringLiteral("不是可以读取的图片文件：") + path};
  // The size in the header is checked before a single pixel is decoded.
  const QSize size = reader.size();
  // An invalid size, where the header gives none, is refused like an oversized one.
  if (!size.isValid() || size.width() > limits.maxSide || size.height() > limits.maxSide)
    return {{},
            QStringLiteral("图片尺寸太大，长和宽都不能超过 %1 像素：").arg(limits.maxSide) + path};
  // Asking for the box size lets formats that can scale while decoding avoid building the full
  // picture.
  reader.setScaledSize(box);
  QImage image = reader.read();
  if (image.isNull())
    return {{}, QStringLiteral("图片读取失败（%1）：").arg(reader.errorString()) + path};
  // A reader that cannot scale while decoding gives the full picture.
  if (image.size() != box) image = fitMemberPhoto(image, box);
  return {std::move(image), {}};
}

PhotoReadResult memberPhotoFromImage(const QImage &image, const PhotoLimits &limits,
                                     const QSize &box) {
  // A null image is the only refusal that mentions the clipboard, and there is no byte limit on
  // this path.
  if (image.isNull()) return {{}, QStringLiteral("剪贴板里没有图片，请先复制一张图片。")};
  if (image.width() > limits.maxSide || image.height() > limits.maxSide)
    return {{}, QStringLiteral("图片尺寸太大，长和宽都不能超过 %1 像素。").arg(limits.maxSide)};
  return {fitMemberPhoto(image, box), {}};
}

QImage fitMemberPhoto(const QImage &image, const QSize &box) {
  return image.scaled(box, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QByteArray memberPhotoJpeg(const QImage &image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setQuality(85);
  // A failed write gives an empty array rather than partial bytes.
  if (!writer.write(image)) return {};
  return bytes;
}

} // namespace desk
