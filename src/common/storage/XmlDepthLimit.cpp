#include "common/storage/XmlDepthLimit.h"

namespace quorvel {

QString XmlTooDeepText() { return QStringLiteral("Elements nested too deeply"); }

pugi::xml_node FindTooDeepElement(const pugi::xml_node &root, int limit) {
  // pugixml's traverse keeps its own place in the tree instead of the stack.
  struct TWalker : pugi::xml_tree_walker {
    int Limit = 0;
    pugi::xml_node Found;
    bool for_each(pugi::xml_node &node) override {
      if (node.type() != pugi::node_element || depth() < Limit) return true;
      Found = node;
      return false;
    }
  } walker;
  walker.Limit = limit;
  pugi::xml_node(root).traverse(walker);
  return walker.Found;
}

}  // namespace quorvel
