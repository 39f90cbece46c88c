/*
 * Parses text with nlohmann::json and keeps the result only when it is an object, so a non-null
 * impl_ tells the lookups that there is an object to search. Parse fills or clears impl_; the
 * queries test it first and answer false, nothing or an empty list when it is null.
 */
#include "platform/data/JsonDocument.h"

#include <nlohmann/json.hpp>

namespace platform {

struct JsonDocument::Impl {
  nlohmann::json value;  // always an object once parsed
};

JsonDocument::JsonDocument() = default;
JsonDocument::~JsonDocument() = default;
JsonDocument::JsonDocument(JsonDocument&&) noexcept = default;
JsonDocument& JsonDocument::operator=(JsonDocument&&) noexcept = default;

bool JsonDocument::Parse(std::string_view text) {
  // Dropped before parsing, so both failure returns leave the document empty instead of holding
  // the previous content.
  impl_.reset();
  // The non-throwing parse: a malformed document yields a "discarded" value.
  nlohmann::json parsed = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (parsed.is_discarded()) {
    error_ = "not well-formed JSON";
    return false;
  }
  if (!parsed.is_object()) {
    error_ = "not a JSON object";
    return false;
  }
  impl_ = std::make_unique<Impl>();
  impl_->value = std::move(parsed);
  error_.clear();
  return true;
}

bool JsonDocument::IsEmpty() const { return !impl_; }

bool JsonDocument::Has(std::string_view key) const {
  return impl_ && impl_->value.find(key) != impl_->value.end();
}

std::optional<std::string> JsonDocument::FieldText(std::string_view key) const {
  if (!impl_) return std::nullopt;
  const auto found = impl_->value.find(key);
  if (found == impl_->value.end()) return std::nullopt;
  const nlohmann::json& field = *found;
  // Strings are taken out directly because dump() would add quotes and escapes; a number such as
  // 2.5 or a boolean dumps as plain text.
  if (field.is_string()) return field.get<std::string>();
  if (field.is_number() || field.is_boolean()) return field.dump();
  return std::string();
}

std::vector<std::string> JsonDocument::Keys() const {
  std::vector<std::string> keys;
  if (!impl_) return keys;
  for (const auto& [key, value] : impl_->value.items()) keys.push_back(key);
  return keys;
}

}  // namespace platform
