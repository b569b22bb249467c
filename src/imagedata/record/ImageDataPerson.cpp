/*
 * Gives a person's name and face rectangle, turned on request to match the shown image.
 */
#include "imagedata/record/ImageDataPerson.h"

#include "imagedata/contacts/PicasaContacts.h"

namespace quorvel {

TImageDataPerson::TImageDataPerson(const QString &name, double left, double top, double width, double height)
    : Name(name), Left(left), Top(top), Width(width), Height(height) {}

TImageDataPerson TImageDataPerson::CreateFromFace(const TPicasaFace &face) {
  TImageDataPerson person(QString(), face.Left, face.Top, face.Width, face.Height);
  person.FLinked = true;
  person.FContactId = face.ContactId;
  return person;
}

// A linked person's name is looked up on each call, and the Name field, left empty by
// CreateFromFace, is not used.
QString TImageDataPerson::GetName() const { return FLinked ? GPicasaContacts().GetContactName(FContactId) : Name; }

// Left 0.1, top 0.2, width 0.3 and height 0.4 become, for orientation 6, left 1 - (0.2 + 0.4) =
// 0.4, top 0.1, width 0.4, height 0.3.
double TImageDataPerson::GetLeft(int orientation) const {
  if (orientation == 6) return 1 - (Top + Height);
  if (orientation == 8) return Top;
  return Left;
}

double TImageDataPerson::GetTop(int orientation) const {
  if (orientation == 6) return Left;
  if (orientation == 8) return 1 - (Left + Width);
  return Top;
}

double TImageDataPerson::GetWidth(int orientation) const { return orientation == 6 || orientation == 8 ? Height : Width; }

double TImageDataPerson::GetHeight(int orientation) const { return orientation == 6 || orientation == 8 ? Width : Height; }

}  // namespace quorvel
