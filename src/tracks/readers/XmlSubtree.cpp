#include "tracks/readers/XmlSubtree.h"

#include <QXmlStreamReader>

namespace quorvel {

namespace {

// Deeper elements make the file an error: tearing down a tree without bounds would take as much stack.
constexpr size_t kMaxDepth = 256;

QString StartTag(const TXmlSubtree &element) {
  QString tag = u'<' + element.Name;
  for (const QXmlStreamAttribute &attribute : element.Attributes) {
    tag += u' ' + attribute.qualifiedName().toString() + QStringLiteral("=\"") + attribute.value().toString().toHtmlEscaped() +
           u'"';
  }
  return tag;
}

}  // namespace

QStringView PrefixOf(QStringView name) {
  const qsizetype colon = name.indexOf(u':');
  return colon < 0 ? QStringView() : name.left(colon);
}

QStringView LocalNameOf(QStringView name) {
  const qsizetype colon = name.indexOf(u':');
  return colon < 0 ? name : name.mid(colon + 1);
}

TXmlSubtree TXmlSubtree::Read(QXmlStreamReader &reader) {
  TXmlSubtree root;
  root.Name = reader.qualifiedName().toString();
  root.Attributes = reader.attributes();
  // A child is added only while its parent is the innermost open element, so the pointers held
  // here stay valid.
  std::vector<TXmlSubtree *> open{&root};
  while (!open.empty() && !reader.atEnd()) {
    switch (reader.readNext()) {
      case QXmlStreamReader::StartElement: {
        TXmlSubtree &child = open.back()->Children.emplace_back();
        child.Name = reader.qualifiedName().toString();
        child.Attributes = reader.attributes();
        open.push_back(&child);
        if (open.size() > kMaxDepth) reader.raiseError(QStringLiteral("Elements nested too deeply"));
        break;
      }
      case QXmlStreamReader::EndElement:
        open.pop_back();
        break;
      case QXmlStreamReader::Characters: {
        if (reader.isWhitespace()) break;
        // A text the reader hands over in pieces is one text.
        std::vector<TXmlSubtree> &children = open.back()->Children;
        if (children.empty() || children.back().IsElement()) children.emplace_back();
        children.back().Text += reader.text();
        break;
      }
      default:
        break;
    }
  }
  return root;
}

const TXmlSubtree *TXmlSubtree::Child(QStringView name) const {
  for (const TXmlSubtree &child : Children)
    if (child.Name == name) return &child;
  return nullptr;
}

const TXmlSubtree *TXmlSubtree::FindLocal(QStringView localName) const {
  std::vector<const TXmlSubtree *> stack;
  for (auto child = Children.rbegin(); child != Children.rend(); ++child) stack.push_back(&*child);
  while (!stack.empty()) {
    const TXmlSubtree *node = stack.back();
    stack.pop_back();
    if (!node->IsElement()) continue;
    if (LocalNameOf(node->Name) == localName) return node;
    for (auto child = node->Children.rbegin(); child != node->Children.rend(); ++child) stack.push_back(&*child);
  }
  return nullptr;
}

QString TXmlSubtree::Value() const {
  for (const TXmlSubtree &child : Children)
    if (!child.IsElement()) return child.Text;
  return QString();
}

QString TXmlSubtree::ToXml() const {
  if (!IsElement()) return Text.toHtmlEscaped();
  QString xml = StartTag(*this);
  if (Children.empty()) return xml + QStringLiteral("/>");
  xml += u'>';
  // Written without recursion, as read.
  struct TStep {
    const TXmlSubtree *Node;
    size_t Next;
  };
  std::vector<TStep> stack{{this, 0}};
  while (!stack.empty()) {
    TStep &step = stack.back();
    if (step.Next == step.Node->Children.size()) {
      xml += QStringLiteral("</") + step.Node->Name + u'>';
      stack.pop_back();
      continue;
    }
    const TXmlSubtree &child = step.Node->Children[step.Next++];
    if (!child.IsElement() || child.Children.empty()) {
      xml += child.ToXml();
      continue;
    }
    xml += StartTag(child) + u'>';
    stack.push_back({&child, 0});
  }
  return xml;
}

}  // namespace quorvel
