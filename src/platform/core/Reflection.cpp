/*
 * Supplies the non-template half of reflection: printing a whole record, finding its fields and
 * operations by name, and reading and writing the text form of float vectors. FindField and
 * FindOperation return a pointer into the record's own tables, or null. TypeInfo::Member pairs a
 * field's address with its descriptor, so a caller can step from value to value.
 */
#include "platform/core/Reflection.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace platform {

// Fallback for types that do not override it, such as lists and records: the value stays untouched
// and the returned text is the error.
std::optional<std::string> TypeDescriptor::Parse(void*, std::string_view) const {
  return Name() + " cannot be set from text";
}

std::optional<ValueRef> TypeDescriptor::Member(void*, std::string_view) const { return std::nullopt; }

std::string TypeInfo::Format(const void* value) const {
  std::string out = "{";
  bool first = true;
  for (const FieldInfo& field : fields) {
    if (!first) out += ", ";
    first = false;
    out += field.name + ": ";
    void* self = const_cast<void*>(value);
    if (field.access) out += field.type()->Format(field.access(self));
    else if (field.getText) out += field.getText(self);
  }
  return out + "}";
}

// A property has no address to point at, so it gives nothing here, just like an unknown name.
std::optional<ValueRef> TypeInfo::Member(void* value, std::string_view key) const {
  const FieldInfo* field = FindField(key);
  if (!field || !field->access) return std::nullopt;
  return ValueRef{field->access(value), field->type()};
}

const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
  // Later entries win, so a derived class can shadow a base's field.
  for (auto it = fields.rbegin(); it != fields.rend(); ++it)
    if (it->name == fieldName) return &*it;
  return nullptr;
}

const OperationInfo* TypeInfo::FindOperation(std::string_view operationName) const {
  for (auto it = operations.rbegin(); it != operations.rend(); ++it)
    if (it->name == operationName) return &*it;
  return nullptr;
}

// baseNames already holds indirect bases, because Reflector::Base copies the base's own list, so
// one flat pass is enough.
bool TypeInfo::IsA(std::string_view typeName) const {
  if (name == typeName) return true;
  for (const std::string& base : baseNames)
    if (base == typeName) return true;
  return false;
}

namespace detail {

std::string ReadableTypeName(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle allocates with malloc, so the buffer must be released with free, not delete.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                   std::free);
  std::string name = status == 0 && demangled ? demangled.get() : type.name();
  // Drop namespaces, keeping template arguments as they are.
  size_t depth = 0, cut = 0;
  // Only a "::" outside brackets moves the cut: "game::Box<game::Item>" becomes "Box<game::Item>".
  for (size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    if (c == '<' || c == '(') ++depth;
    else if ((c == '>' || c == ')') && depth > 0) --depth;
    else if (depth == 0 && c == ':' && i + 1 < name.size() && name[i + 1] == ':') cut = i + 2;
  }
  return name.substr(cut);
}

}  // namespace detail

namespace detail {

std::string FormatVector(const float* values, int count) {
  std::string out = "(";
  for (int i = 0; i < count; ++i) {
    if (i) out += ", ";
    out += FormatFloat(values[i]);
  }
  return out + ")";
}

std::optional<std::string> ParseVector(float* values, int count, std::string_view text) {
  std::string_view body = Trim(text);
  // Each parenthesis is optional, so "(1, 2, 3)" as FormatVector writes it and plain "1, 2, 3" are
  // both read.
  if (!body.empty() && body.front() == '(') body.remove_prefix(1);
  if (!body.empty() && body.back() == ')') body.remove_suffix(1);
  auto parts = Split(body, ',');
  if (static_cast<int>(parts.size()) != count) return "expected " + std::to_string(count) + " numbers: " + std::string(text);
  // All or nothing: a bad third number leaves the first two as they were.
  float parsedValues[4] = {};
  // Must stay ahead of the loop, since parsedValues has room for four.
  if (count > 4) return "expected at most 4 numbers";
  for (int i = 0; i < count; ++i) {
    const std::string_view part = Trim(parts[static_cast<size_t>(i)]);
    auto parsed = ParseFloat(part);
    if (!parsed) return "not a finite number: " + std::string(part);
    parsedValues[i] = *parsed;
  }
  std::copy(parsedValues, parsedValues + count, values);
  return std::nullopt;
}

}  // namespace detail
}  // namespace platform
