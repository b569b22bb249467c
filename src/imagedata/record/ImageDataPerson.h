#pragma once

#include <QByteArray>
#include <QString>

namespace quorvel {

struct TPicasaFace;

// A person shown in an image, with its rectangle as fractions of the unrotated image. A person
// found by the photo organiser keeps a copy of the face's contact id and rectangle.
class TImageDataPerson {
 public:
  TImageDataPerson(const QString &name, double left, double top, double width, double height);
  static TImageDataPerson CreateFromFace(const TPicasaFace &face);

  // The contact's name for an organiser's face, else the own name.
  QString GetName() const;
  bool IsLinked() const { return FLinked; }
  const QByteArray &GetContactId() const { return FContactId; }

  // The rectangle as shown for an EXIF orientation (6 and 8 turn the image by 90 degrees).
  double GetLeft(int orientation = 1) const;
  double GetTop(int orientation = 1) const;
  double GetWidth(int orientation = 1) const;
  double GetHeight(int orientation = 1) const;

  QString Name;
  double Left;
  double Top;
  double Width;
  double Height;

 private:
  bool FLinked = false;
  QByteArray FContactId;
};

}  // namespace quorvel
