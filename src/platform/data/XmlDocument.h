#pragma once
// A read-only XML document (the balance file) and light element views into it.
// Elements are selected by simple paths of element names, "Balance/wave" from
// the document or "zombies/zombie" from an element, in document order.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class XmlDocument;

/// A view of one element. It does not own anything: it is valid while its
/// document lives and is not parsed again. A default view is empty (false).
class XmlElement {
 public:
  XmlElement() = default;

  explicit operator bool() const { return node_ != nullptr; }
  std::string Name() const;

  /// The attribute's value, or nothing when the element has no such attribute.
  std::optional<std::string> Attribute(std::string_view name) const;
  /// The text of the first child element of that name (as written, not
  /// trimmed), or nothing when there is no such child.
  std::optional<std::string> ChildText(std::string_view name) const;
  /// This element's own text: its first text or CDATA child.
  std::string Text() const;

  /// The first child element of that name; an empty view if there is none.
  XmlElement Child(std::string_view name) const;
  /// Elements reached by a path of names relative to this element.
  std::vector<XmlElement> Select(std::string_view path) const;

 private:
  friend struct XmlNodes;  // the source's bridge to the parser's nodes
  explicit XmlElement(const void* node) : node_(node) {}
  const void* node_ = nullptr;  // the parser's node, owned by the document
};

class XmlDocument {
 public:
  XmlDocument();
  ~XmlDocument();
  XmlDocument(XmlDocument&&) noexcept;
  XmlDocument& operator=(XmlDocument&&) noexcept;
  XmlDocument(const XmlDocument&) = delete;
  XmlDocument& operator=(const XmlDocument&) = delete;

  /// Replaces the content with `text`. False when the text is not well-formed
  /// XML; the document is then empty and `Error()` says why. Element views
  /// taken before are invalid afterwards.
  bool Parse(std::string_view text);
  /// Fetches `url` with a blocking web request (FetchText's bounds) and parses
  /// the body. False when the request fails (no answer, an error status, a
  /// refused address) or the body is not well-formed XML; the document is then
  /// empty and `Error()` says why.
  bool Load(std::string_view url);
  const std::string& Error() const { return error_; }

  /// True when the document holds any node (the document element, a comment...).
  bool HasChildNodes() const;
  /// The document element; empty when there is none.
  XmlElement Root() const;
  /// Elements reached by a path of names from the document: "Balance/wave".
  std::vector<XmlElement> Select(std::string_view path) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string error_;
};

}  // namespace platform
