/*
 * Looks names up by walking the embedded table from the start until the entry with a null name.
 * `Find` returns a view of the table's own bytes, while `LoadText` copies them into a string the
 * caller owns.
 */
#include "platform/core/Resources.h"

#include "platform/core/Log.h"

namespace platform {

std::optional<std::string_view> BuiltInResources::Find(std::string_view name) {
  for (const detail::EmbeddedResource* r = detail::EmbeddedResourceTable(); r->name; ++r)
    if (name == r->name) return std::string_view(reinterpret_cast<const char*>(r->bytes), r->size);
  return std::nullopt;
}

std::optional<std::string> BuiltInResources::LoadText(std::string_view name) {
  if (auto found = Find(name)) return std::string(*found);
  Log::Warn("no built-in resource named ", name);
  return std::nullopt;
}

std::vector<std::string> BuiltInResources::Names() {
  std::vector<std::string> names;
  for (const detail::EmbeddedResource* r = detail::EmbeddedResourceTable(); r->name; ++r)
    names.emplace_back(r->name);
  return names;
}

}  // namespace platform
