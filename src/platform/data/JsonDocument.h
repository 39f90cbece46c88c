#pragma once
// A read-only JSON object (the promotion document): fields are read as text,
// whatever JSON type they hold, and converted by the caller.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class JsonDocument {
 public:
  JsonDocument();
  ~JsonDocument();
  JsonDocument(JsonDocument&&) noexcept;
  JsonDocument& operator=(JsonDocument&&) noexcept;
  JsonDocument(const JsonDocument&) = delete;
  JsonDocument& operator=(const JsonDocument&) = delete;

  /// Replaces the content with `text`. True only when the text is a JSON
  /// object; otherwise the document is empty and `Error()` says why.
  bool Parse(std::string_view text);
  const std::string& Error() const { return error_; }
  bool IsEmpty() const;

  bool Has(std::string_view key) const;
  /// A top-level field as text: a string as it is, a number in decimal ("2",
  /// "2.5"), a boolean as "true"/"false", null, an array or an object as "".
  /// Nothing when the field is absent.
  std::optional<std::string> FieldText(std::string_view key) const;
  /// The top-level keys in sorted order.
  std::vector<std::string> Keys() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string error_;
};

}  // namespace platform
