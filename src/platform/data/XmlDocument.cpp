/*
 * Loads XML through pugixml and hands out elements as untyped node pointers, which keeps pugixml
 * types out of the header. XmlNodes converts between views and nodes, and both Select methods
 * share one path walk. Load fetches the text and passes it to Parse, which replaces the tree;
 * views point into that tree, so they must be taken again after either call.
 */
#include "platform/data/XmlDocument.h"

#include <pugixml.hpp>

#include "platform/core/Strings.h"
#include "platform/net/WebRequest.h"

namespace platform {

struct XmlNodes {
  static pugi::xml_node Node(const XmlElement& element) {
    // The view holds a const void*, so const is cast away to rebuild pugixml's handle. The cast is
    // valid only because views are made from internal_object() in Wrap.
    return pugi::xml_node(static_cast<pugi::xml_node_struct*>(const_cast<void*>(element.node_)));
  }
  static XmlElement Wrap(pugi::xml_node node) {
    if (!node) return {};
    return XmlElement(node.internal_object());
  }
};

namespace {

// Walks a path of element names one step at a time. Each step keeps the
// previous step's order and each node's child order, so the result is in
// document order.
std::vector<XmlElement> SelectFrom(pugi::xml_node start, std::string_view path) {
  // For "Balance/wave" from the document, current goes from the document node to its Balance
  // children, then to the wave children of all of those. A step without a match empties current,
  // and later steps keep it empty.
  std::vector<pugi::xml_node> current{start};
  for (std::string_view step : Split(path, '/')) {
    // Empty steps are skipped, so "a//b" and "/a/b" select the same elements as "a/b".
    if (step.empty()) continue;
    const std::string name(step);
    std::vector<pugi::xml_node> next;
    for (pugi::xml_node node : current)
      for (pugi::xml_node child : node.children(name.c_str()))
        if (child.type() == pugi::node_element) next.push_back(child);
    current.swap(next);
  }
  std::vector<XmlElement> found;
  found.reserve(current.size());
  // A path without steps leaves the start node in current: an element then selects itself, while
  // the document node is dropped by the type test.
  for (pugi::xml_node node : current)
    if (node.type() == pugi::node_element) found.push_back(XmlNodes::Wrap(node));
  return found;
}

}  // namespace

struct XmlDocument::Impl {
  pugi::xml_document document;
};

std::string XmlElement::Name() const { return node_ ? XmlNodes::Node(*this).name() : ""; }

std::optional<std::string> XmlElement::Attribute(std::string_view name) const {
  if (!node_) return std::nullopt;
  const pugi::xml_attribute attribute = XmlNodes::Node(*this).attribute(std::string(name).c_str());
  if (!attribute) return std::nullopt;
  return std::string(attribute.value());
}

std::optional<std::string> XmlElement::ChildText(std::string_view name) const {
  const XmlElement child = Child(name);
  if (!child) return std::nullopt;
  return child.Text();
}

std::string XmlElement::Text() const { return node_ ? XmlNodes::Node(*this).text().get() : ""; }

XmlElement XmlElement::Child(std::string_view name) const {
  if (!node_) return {};
  return XmlNodes::Wrap(XmlNodes::Node(*this).child(std::string(name).c_str()));
}

std::vector<XmlElement> XmlElement::Select(std::string_view path) const {
  if (!node_) return {};
  return SelectFrom(XmlNodes::Node(*this), path);
}

XmlDocument::XmlDocument() : impl_(std::make_unique<Impl>()) {}
XmlDocument::~XmlDocument() = default;
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;

bool XmlDocument::Parse(std::string_view text) {
  // A moved-from document has no Impl, so parsing into it again needs a new one.
  if (!impl_) impl_ = std::make_unique<Impl>();
  const pugi::xml_parse_result result =
      impl_->document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
  if (result) {
    error_.clear();
    return true;
  }
  // A failed load can leave the nodes read before the error in the tree; the reset drops them.
  impl_->document.reset();
  error_ = Concat(result.description(), " at offset ", result.offset);
  return false;
}

bool XmlDocument::Load(std::string_view url) {
  const WebResult fetched = FetchText(url);
  if (!fetched.ok) {
    // Parse is not reached on this path, so the old tree has to be dropped here.
    if (impl_) impl_->document.reset();
    error_ = fetched.error;
    return false;
  }
  return Parse(fetched.body);
}

bool XmlDocument::HasChildNodes() const {
  return impl_ && impl_->document.first_child();
}

XmlElement XmlDocument::Root() const {
  if (!impl_) return {};
  return XmlNodes::Wrap(impl_->document.document_element());
}

std::vector<XmlElement> XmlDocument::Select(std::string_view path) const {
  if (!impl_) return {};
  return SelectFrom(impl_->document, path);
}

}  // namespace platform
