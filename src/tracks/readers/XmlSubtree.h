#pragma once

#include <QString>
#include <QStringView>
#include <QXmlStreamAttributes>
#include <vector>

class QXmlStreamReader;

namespace quorvel {

// One element of a stream read as a small tree, so that a large file is read a piece at a time: a
// point with its children, never the whole document. Names are as written, prefix included; texts
// of blanks only are left out, as a document tree would leave them.
struct TXmlSubtree {
  QString Name;  // empty for a text
  QString Text;  // a text's characters, entities resolved
  QXmlStreamAttributes Attributes;
  std::vector<TXmlSubtree> Children;

  // Reads the element whose start the reader is on, up to and including its end; the depth of the
  // file does not decide how deep this program's stack goes.
  static TXmlSubtree Read(QXmlStreamReader &reader);

  bool IsElement() const { return !Name.isEmpty(); }
  // The first child element of this name; null when there is none.
  const TXmlSubtree *Child(QStringView name) const;
  // The first descendant element with this local name, whatever its prefix.
  const TXmlSubtree *FindLocal(QStringView localName) const;
  // The text of the first text child; empty when there is none.
  QString Value() const;
  // The element as XML text, without line breaks or indentation added.
  QString ToXml() const;
};

// The name's part before its ":"; empty when it has none.
QStringView PrefixOf(QStringView name);
// The name's part after its ":".
QStringView LocalNameOf(QStringView name);

}  // namespace quorvel
