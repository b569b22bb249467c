#pragma once

#include <QString>
#include <QStringView>
#include <QXmlStreamAttributes>
#include <vector>

namespace quorvel {

// One element of a stream read as a small tree, so that a large file is read a piece at a time: a
// point with its children, never the whole document. Names are as written, prefix included; texts
// of blanks only are left out, as a document tree would leave them. TXmlSubtreeBuilder makes it.
struct TXmlSubtree {
  QString Name;  // empty for a text
  QString Text;  // a text's characters, entities resolved
  QXmlStreamAttributes Attributes;
  std::vector<TXmlSubtree> Children;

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

// Builds a subtree from the events of a stream, from its element's start to its end. The depth of the
// file does not decide how deep this program's stack goes, here or when the tree is torn down, nor its
// size how much memory the tree takes: elements and texts past the bound are left out.
class TXmlSubtreeBuilder {
 public:
  // The characters of names, attributes and texts one subtree may hold: a point with its extensions
  // holds a few hundred, and room is left for a few texts at the reader's bound.
  static constexpr qsizetype kMaxCharacters = 4 << 20;

  // Begins the subtree at its element.
  void Begin(QString name, QXmlStreamAttributes attributes);
  bool IsBuilding() const { return !FOpen.empty(); }
  // An element inside the subtree starts; false when it lies deeper than the bound.
  bool StartElement(QString name, QXmlStreamAttributes attributes);
  // True when the element that ended was the subtree's own: the subtree is then whole.
  bool EndElement();
  // A text of the innermost open element; texts that follow each other are one.
  void Text(const QString &text);
  TXmlSubtree Take();
  // Something of the subtree begun last was left out for the bound.
  bool WasCut() const { return FCut; }

 private:
  // False, noting the cut, when the characters would pass the bound.
  bool Spend(qsizetype characters);

  TXmlSubtree FRoot;
  // A child is added only while its parent is the innermost open element, so these stay valid.
  std::vector<TXmlSubtree *> FOpen;
  qsizetype FCharacters = 0;
  int FSkipped = 0;  // elements open inside one left out
  bool FCut = false;
};

// The name's part before its ":"; empty when it has none.
QStringView PrefixOf(QStringView name);
// The name's part after its ":".
QStringView LocalNameOf(QStringView name);

}  // namespace quorvel
