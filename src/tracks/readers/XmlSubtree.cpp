/*
 * Keeps one element of an XML document with all it holds as a tree, to be searched or written out
 * as XML again. Begin sets the root, then StartElement, Text and EndElement follow the events
 * until EndElement returns true, and Take hands the tree over. A budget of characters limits the
 * tree: what does not fit is passed over and FCut is set. Text is held in child nodes of its own,
 * between the child elements, which keeps the document's order.
 */
#include "tracks/readers/XmlSubtree.h"

#include "common/storage/XmlDepthLimit.h"

namespace quorvel {

namespace {

// Leaves the tag open, so that the caller can end it with ">" or "/>".
QString StartTag(const TXmlSubtree &element) {
  QString tag = u'<' + element.Name;
  for (const QXmlStreamAttribute &attribute : element.Attributes) {
    tag += u' ' + attribute.qualifiedName().toString() + QStringLiteral("=\"") + attribute.value().toString().toHtmlEscaped() +
           u'"';
  }
  return tag;
}

}  // namespace

// "gpxtpx:hr" gives "gpxtpx", a name without a colon a null view. The view points into the name
// and must not outlive it.
QStringView PrefixOf(QStringView name) {
  const qsizetype colon = name.indexOf(u':');
  return colon < 0 ? QStringView() : name.left(colon);
}

QStringView LocalNameOf(QStringView name) {
  const qsizetype colon = name.indexOf(u':');
  return colon < 0 ? name : name.mid(colon + 1);
}

namespace {

qsizetype CharactersOf(const QString &name, const QXmlStreamAttributes &attributes) {
  qsizetype characters = name.size();
  for (const QXmlStreamAttribute &attribute : attributes)
    characters += attribute.qualifiedName().size() + attribute.value().size();
  return characters;
}

}  // namespace

bool TXmlSubtreeBuilder::Spend(qsizetype characters) {
  // Compared by subtraction, so that the sum cannot overflow. A refused piece spends nothing, and
  // a smaller one after it may still fit.
  if (characters > kMaxCharacters - FCharacters) {
    FCut = true;
    return false;
  }
  FCharacters += characters;
  return true;
}

void TXmlSubtreeBuilder::Begin(QString name, QXmlStreamAttributes attributes) {
  FCharacters = 0;
  FSkipped = 0;
  FCut = false;
  // The result is ignored: the root is kept even when it alone exceeds the budget, with FCut set.
  Spend(CharactersOf(name, attributes));
  FRoot = TXmlSubtree();
  FRoot.Name = std::move(name);
  FRoot.Attributes = std::move(attributes);
  FOpen.assign(1, &FRoot);
}

bool TXmlSubtreeBuilder::StartElement(QString name, QXmlStreamAttributes attributes) {
  // Deeper elements make the file an error: tearing down a tree without bounds would take as much stack.
  if (FOpen.size() + static_cast<size_t>(FSkipped) >= static_cast<size_t>(kMaxXmlDepth)) return false;
  // FSkipped is the depth inside a skipped branch. Everything below a skipped element is skipped
  // with it, and its end tags count back down to 0.
  if (FSkipped > 0 || !Spend(CharactersOf(name, attributes))) {
    ++FSkipped;
    return true;
  }
  // Growing this vector may move the earlier siblings, but these are closed, so no pointer in
  // FOpen refers to them.
  TXmlSubtree &child = FOpen.back()->Children.emplace_back();
  child.Name = std::move(name);
  child.Attributes = std::move(attributes);
  FOpen.push_back(&child);
  return true;
}

// True once the root itself is closed. Each call needs a matching Begin or StartElement.
bool TXmlSubtreeBuilder::EndElement() {
  if (FSkipped > 0) {
    --FSkipped;
    return false;
  }
  FOpen.pop_back();
  return FOpen.empty();
}

void TXmlSubtreeBuilder::Text(const QString &text) {
  // A text over the budget is dropped whole, not shortened.
  if (FSkipped > 0 || !Spend(text.size())) return;
  std::vector<TXmlSubtree> &children = FOpen.back()->Children;
  // Text that follows text joins the same node, so pieces on both sides of a skipped element
  // become one.
  if (children.empty() || children.back().IsElement()) children.emplace_back();
  children.back().Text += text;
}

// Leaves the root moved from; Begin must come before the next use.
TXmlSubtree TXmlSubtreeBuilder::Take() { return std::move(FRoot); }

const TXmlSubtree *TXmlSubtree::Child(QStringView name) const {
  for (const TXmlSubtree &child : Children)
    if (child.Name == name) return &child;
  return nullptr;
}

// Searches all levels below this element, itself excluded, in document order. Children are pushed
// last to first, so that the first is popped first and its own children come before its siblings.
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

// Only the first text: "ab<x/>cd" gives "ab".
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
    // Next moves on before the push_back below, which may relocate the stack and leave step
    // dangling; child lies in the tree and stays valid.
    const TXmlSubtree &child = step.Node->Children[step.Next++];
    if (!child.IsElement() || child.Children.empty()) {
      // One level of recursion at most: text and childless elements return before the loop.
      xml += child.ToXml();
      continue;
    }
    xml += StartTag(child) + u'>';
    stack.push_back({&child, 0});
  }
  return xml;
}

}  // namespace quorvel
