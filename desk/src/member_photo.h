// A member's picture: read from a file chosen by the user through Qt's image
// reader, refused with a reason when the file is no picture or too large
// (a huge or hostile file must not take the desk's memory), and stored as the
// JPEG bytes of the picture as the editor shows it.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace desk {

struct PhotoLimits {
  qint64 maxFileBytes = 20 * 1024 * 1024;
  int maxSide = 8000; // pixels, either way
};

struct PhotoReadResult {
  QImage image;   // null when refused
  QString reason; // why it was refused, for the user
};

// Reads the picture at path within the limits, stretched smoothly to box
// (decoded at that size where the format allows, so a large photo never
// takes its full size in memory).
PhotoReadResult readMemberPhoto(const QString &path, const PhotoLimits &limits, const QSize &box);

// A picture from elsewhere (pasted), within the same pixel limit, stretched
// to box; refused with a reason when there is none or it is too large.
PhotoReadResult memberPhotoFromImage(const QImage &image, const PhotoLimits &limits,
                                     const QSize &box);

// The picture stretched to the picture box, smoothly.
QImage fitMemberPhoto(const QImage &image, const QSize &box);

// JPEG bytes of the image at quality 85; empty when it cannot be written.
QByteArray memberPhotoJpeg(const QImage &image);

} // namespace desk
