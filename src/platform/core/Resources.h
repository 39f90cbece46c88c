#pragma once
// Built-in resources: files of the repository's data/ folder that the build
// compiles into the program (see cmake/EmbedResources.cmake), found by file
// name. They need no path at run time, so the game reads the same built-in
// copy wherever it is installed or started from. The bytes are read-only and
// live for the whole process.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

namespace detail {
struct EmbeddedResource {
  const char* name;  // null ends the table
  const unsigned char* bytes;
  unsigned long size;
};
/// The generated table of every embedded file.
const EmbeddedResource* EmbeddedResourceTable();
}  // namespace detail

class BuiltInResources {
 public:
  /// The content of the resource with exactly this name, or nothing.
  static std::optional<std::string_view> Find(std::string_view name);
  /// The content as text; nothing (and one log line) when there is no such resource.
  static std::optional<std::string> LoadText(std::string_view name);
  /// Every resource's name, in build order.
  static std::vector<std::string> Names();
};

}  // namespace platform
