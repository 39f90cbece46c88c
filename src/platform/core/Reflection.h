/*
 * Gives each C++ type a descriptor through which code holding only a void* and a name can read,
 * write, walk into or call members. DescriptorOf<T> picks it at compile time: list, reference,
 * reflected record or scalar. For a record, TypeInfoOf<T> runs T::Reflect on first use with a
 * Reflector, which appends type-erased accessors and invokers to a TypeInfo. Descriptors are
 * function-local statics shared by all callers. A void* passed in must come from a pointer to the
 * described type, because it is cast back unchecked.
 */
#pragma once
// Fields and operations that components expose by name, for the console's
// `get`, `set` and `call` and for tools. A component registers each field with
// one line in its static `Reflect` function:
//
//   static void Reflect(platform::Reflector<GameplayManager>& r) {
//     r.Field("playerMoney", &GameplayManager::playerMoney)
//      .Field("levels", &GameplayManager::levels)
//      .Op("SwitchLevel", &GameplayManager::SwitchLevel);
//   }
//
// Plain records (nested settings structs, list elements) reflect the same way.
// Supported field types: bool, integers, float, double, std::string, enums,
// Vector2/3, Quaternion, Color, Ref<T>, std::vector and std::array of those,
// and records with a Reflect function.

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Strings.h"

namespace platform {

class TypeDescriptor;

/// A value of a described type, somewhere in memory.
struct ValueRef {
  // Borrowed, not owned: growing a vector can move its elements and leave this dangling, so look
  // the value up again rather than keep it.
  void* pointer = nullptr;
  const TypeDescriptor* type = nullptr;
};

/// How the console reads, writes and walks into values of one C++ type.
class TypeDescriptor {
 public:
  virtual ~TypeDescriptor() = default;
  virtual std::string Name() const = 0;
  virtual std::string Format(const void* value) const = 0;
  /// Writes the value from its text; returns an error text on failure.
  virtual std::optional<std::string> Parse(void* value, std::string_view text) const;
  /// A named member (records) or an index (lists).
  virtual std::optional<ValueRef> Member(void* value, std::string_view key) const;
};

// Takes one of two forms: a data member has access and type, a property has getText and perhaps
// setText. Test access before calling type, which stays null for a property.
struct FieldInfo {
  std::string name;
  std::function<void*(void*)> access;  // object pointer -> field pointer (null for properties)
  const TypeDescriptor* (*type)() = nullptr;
  // Properties (values behind a getter and setter) read and write as text instead.
  std::function<std::string(void*)> getText;
  std::function<std::optional<std::string>(void*, std::string_view)> setText;  // null: read-only
};

struct OperationResult {
  bool ok = true;
  std::string text;  // the returned value, or the error
};

struct OperationInfo {
  std::string name;
  // Number of entries invoke reads from args. It indexes them without a check, so a caller must
  // pass at least this many; extra ones are ignored.
  size_t arity = 0;
  std::function<OperationResult(void* self, const std::vector<std::string>& args)> invoke;
};

/// The record of a reflected class: name, bases, fields and operations.
class TypeInfo : public TypeDescriptor {
 public:
  std::string name;
  std::vector<std::string> baseNames;
  // In order of registration, with a base's entries placed where Base was called. The order
  // decides which of two equal names FindField returns.
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> operations;

  std::string Name() const override { return name; }
  std::string Format(const void* value) const override;
  std::optional<ValueRef> Member(void* value, std::string_view key) const override;
  const FieldInfo* FindField(std::string_view fieldName) const;
  const OperationInfo* FindOperation(std::string_view operationName) const;
  /// Its own name or the name of a base it reflects.
  bool IsA(std::string_view typeName) const;
};

template <class T> const TypeDescriptor& DescriptorOf();
template <class T> const TypeInfo& TypeInfoOf();
template <class T> class Reflector;

namespace detail {

// Holds when Reflect accepts a Reflector of exactly T. A class that merely inherits a Reflect
// taking Reflector<Base>& does not match, and counts as unreflected until it declares its own.
template <class T>
concept Reflected = requires(Reflector<T>& r) { T::Reflect(r); };

// An inherited StaticTypeName satisfies this as well, so a derived class without its own gets its
// base's name in TypeInfoOf.
template <class T>
concept Named = requires { T::StaticTypeName(); };

template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T> struct IsArray : std::false_type {};
template <class T, size_t N> struct IsArray<std::array<T, N>> : std::true_type {};
template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type { using Target = T; };

std::string FormatObjectName(Object* object);
/// The unqualified C++ name of a type ("Level" for game::(anonymous)::Level).
std::string ReadableTypeName(const std::type_info& type);
/// Finds a scene object by console name for `set FIELD NAME` on references.
Object* FindObjectForRef(std::string_view name, const std::type_info& targetType,
                         bool (*accepts)(Object*));

template <class T>
class ScalarDescriptor final : public TypeDescriptor {
 public:
  std::string Name() const override;
  std::string Format(const void* value) const override;
  std::optional<std::string> Parse(void* value, std::string_view text) const override;
};

// Serves std::vector and std::array alike, as it needs just size() and operator[]. Parse is not
// overridden, so a whole list cannot be set from text; elements are reached one at a time through
// Member.
template <class List, class Element>
class ListDescriptor final : public TypeDescriptor {
 public:
  std::string Name() const override { return "list of " + DescriptorOf<Element>().Name(); }
  std::string Format(const void* value) const override {
    const List& list = *static_cast<const List*>(value);
    std::string out = "[";
    for (size_t i = 0; i < list.size(); ++i) {
      if (i) out += ", ";
      out += DescriptorOf<Element>().Format(&list[i]);
    }
    return out + "]";
  }
  std::optional<ValueRef> Member(void* value, std::string_view key) const override {
    List& list = *static_cast<List*>(value);
    // The key is a zero-based index: with three elements "2" gives the last one, while "3", "-1"
    // and "x" give nothing.
    auto index = ParseInt(key);
    if (!index || *index < 0 || static_cast<size_t>(*index) >= list.size()) return std::nullopt;
    return ValueRef{&list[static_cast<size_t>(*index)], &DescriptorOf<Element>()};
  }
};

template <class T>
class RefDescriptor final : public TypeDescriptor {
 public:
  std::string Name() const override { return "reference"; }
  std::string Format(const void* value) const override {
    return FormatObjectName(static_cast<const Ref<T>*>(value)->Get());
  }
  std::optional<std::string> Parse(void* value, std::string_view text) const override {
    auto& ref = *static_cast<Ref<T>*>(value);
    // The word "null" is handled before the lookup, so it clears the reference and cannot select
    // an object of that name.
    if (text == "null") {
      ref.Reset();
      return std::nullopt;
    }
    Object* found = FindObjectForRef(text, typeid(T), [](Object* o) { return dynamic_cast<T*>(o) != nullptr; });
    if (!found) return "no object " + std::string(text);
    ref = Ref<T>(dynamic_cast<T*>(found));
    return std::nullopt;
  }
};

template <class Stored>
std::optional<std::string> ParseArgument(Stored& out, const std::string& text) {
  return DescriptorOf<Stored>().Parse(&out, text);
}

// Owned storage for one argument: references and const are dropped, and a std::string_view
// parameter gets a std::string to hold its text.
template <class A>
using StoredArgument =
    std::conditional_t<std::is_same_v<std::decay_t<A>, std::string_view>, std::string, std::decay_t<A>>;

// Parses each text into the slot for its parameter, then calls and formats the result. For a
// method taking (int, float) and the texts "x" and "2", the outcome is "not an integer: x" and the
// method does not run.
template <class R, class... A, class Call, size_t... I>
OperationResult InvokeOperation(const Call& call, const std::vector<std::string>& args,
                                std::index_sequence<I...>) {
  // Value-initialised, so numbers start at zero and every stored type must be
  // default-constructible. A parameter taken by reference or as a view refers into this tuple,
  // which therefore has to outlive the call.
  std::tuple<StoredArgument<A>...> values{};
  // The fold below runs left to right, and once error is set the remaining texts are not parsed,
  // so the first failure is the one reported.
  std::optional<std::string> error;
  ((error = error ? error : ParseArgument(std::get<I>(values), args[I])), ...);
  if (error) return {false, *error};
  if constexpr (std::is_void_v<R>) {
    call(std::get<I>(values)...);
    return {true, "ok"};
  } else {
    auto result = call(std::get<I>(values)...);
    return {true, DescriptorOf<std::decay_t<decltype(result)>>().Format(&result)};
  }
}

}  // namespace detail

/// Fills a TypeInfo from a class's static Reflect function.
template <class T>
class Reflector {
 public:
  explicit Reflector(TypeInfo& info) : info_(info) {}

  /// A data member of T or of one of its bases.
  template <class F, class C>
    requires std::is_base_of_v<C, T>
  Reflector& Field(const char* name, F C::*member) {
    FieldInfo field;
    field.name = name;
    // self arrives as a T*. The outer cast goes to C, the class that declares the member, and
    // shifts the pointer when that base does not start at offset zero.
    field.access = [member](void* self) -> void* { return &(static_cast<C*>(static_cast<T*>(self))->*member); };
    // A function rather than a ready pointer, so the descriptor of F is looked up when the field
    // is used, not while T's own table is being built.
    field.type = [] { return static_cast<const TypeDescriptor*>(&DescriptorOf<F>()); };
    info_.fields.push_back(std::move(field));
    return *this;
  }

  /// A value behind a getter and an optional setter (Transform.position).
  template <class V>
  Reflector& Property(const char* name, V (T::*getter)() const, void (T::*setter)(V) = nullptr) {
    FieldInfo field;
    field.name = name;
    field.getText = [getter](void* self) {
      V value = (static_cast<T*>(self)->*getter)();
      return DescriptorOf<V>().Format(&value);
    };
    if (setter) {
      field.setText = [setter](void* self, std::string_view text) -> std::optional<std::string> {
        // Parsed into a local first: when the text is bad the error goes back and the setter is
        // not called.
        V value{};
        if (auto error = DescriptorOf<V>().Parse(&value, text)) return error;
        (static_cast<T*>(self)->*setter)(value);
        return std::nullopt;
      };
    }
    info_.fields.push_back(std::move(field));
    return *this;
  }

  // Matches non-const methods, the next overload const ones. Arguments are passed as lvalues, so a
  // method with an rvalue-reference parameter will not compile here.
  template <class R, class... A>
  Reflector& Op(const char* name, R (T::*method)(A...)) {
    return AddOperation<R, A...>(name, [method](void* self, StoredArgument<A>&... args) -> R {
      return (static_cast<T*>(self)->*method)(args...);
    });
  }

  template <class R, class... A>
  Reflector& Op(const char* name, R (T::*method)(A...) const) {
    return AddOperation<R, A...>(name, [method](void* self, StoredArgument<A>&... args) -> R {
      return (static_cast<const T*>(self)->*method)(args...);
    });
  }

  /// Takes over the fields and operations of a reflected base class.
  template <class B>
  Reflector& Base() {
    // Call Base before registering T's own members. It appends at this point and lookups take the
    // last match, so a field of T that shares a base field's name wins only if added afterwards.
    static_assert(std::is_base_of_v<B, T>);
    const TypeInfo& base = TypeInfoOf<B>();
    info_.baseNames.push_back(base.name);
    for (const auto& n : base.baseNames) info_.baseNames.push_back(n);
    for (const FieldInfo& field : base.fields) {
      FieldInfo adapted = field;
      // The copied accessors expect a B*, but callers of the new entry pass a T*, and the B part
      // may lie at another address. If B sits 16 bytes into T, a T at address 1000 is handed on as
      // 1016. Along a chain of bases these wrappers nest, one step for each level.
      auto toBase = [](void* self) -> void* { return static_cast<B*>(static_cast<T*>(self)); };
      if (field.access) {
        auto access = field.access;
        adapted.access = [access, toBase](void* self) { return access(toBase(self)); };
      }
      if (field.getText) {
        auto get = field.getText;
        adapted.getText = [get, toBase](void* self) { return get(toBase(self)); };
      }
      if (field.setText) {
        auto set = field.setText;
        adapted.setText = [set, toBase](void* self, std::string_view text) { return set(toBase(self), text); };
      }
      info_.fields.push_back(std::move(adapted));
    }
    for (const OperationInfo& op : base.operations) {
      auto invoke = op.invoke;
      info_.operations.push_back(
          {op.name, op.arity, [invoke](void* self, const std::vector<std::string>& args) {
             return invoke(static_cast<B*>(static_cast<T*>(self)), args);
           }});
    }
    return *this;
  }

 private:
  template <class A>
  using StoredArgument = detail::StoredArgument<A>;

  template <class R, class... A, class Call>
  Reflector& AddOperation(const char* name, Call call) {
    info_.operations.push_back({name, sizeof...(A), [call](void* self, const std::vector<std::string>& args) {
                                  // Fixes self, so that InvokeOperation deals with the arguments
                                  // alone. It captures by reference and must not outlive this
                                  // invocation.
                                  auto bound = [&](StoredArgument<A>&... values) -> R { return call(self, values...); };
                                  return detail::InvokeOperation<R, A...>(bound, args,
                                                                          std::index_sequence_for<A...>{});
                                }});
    return *this;
  }

  TypeInfo& info_;
};

template <class T>
const TypeInfo& TypeInfoOf() {
  // Built once, on the first request; other threads asking meanwhile wait for the initialiser.
  // T::Reflect must not ask for TypeInfoOf<T> itself, since that would re-enter the initialiser.
  static const TypeInfo info = [] {
    TypeInfo built;
    if constexpr (detail::Named<T>) {
      built.name = T::StaticTypeName();
    } else {
      built.name = detail::ReadableTypeName(typeid(T));
    }
    // A type without Reflect still gets a record, with a name and empty tables.
    if constexpr (detail::Reflected<T>) {
      Reflector<T> reflector(built);
      T::Reflect(reflector);
    }
    return built;
  }();
  return info;
}

// Whatever is neither list, reference nor record falls through to ScalarDescriptor, whose Name
// stops the build for a type it does not know.
template <class T>
const TypeDescriptor& DescriptorOf() {
  if constexpr (detail::IsVector<T>::value || detail::IsArray<T>::value) {
    static const detail::ListDescriptor<T, typename T::value_type> descriptor;
    return descriptor;
  } else if constexpr (detail::IsRef<T>::value) {
    static const detail::RefDescriptor<typename detail::IsRef<T>::Target> descriptor;
    return descriptor;
  } else if constexpr (detail::Reflected<T>) {
    return TypeInfoOf<T>();
  } else {
    static const detail::ScalarDescriptor<T> descriptor;
    return descriptor;
  }
}

namespace detail {

template <class T>
std::string ScalarDescriptor<T>::Name() const {
  // bool has to be tested first: it is an integral type too and would otherwise be named int.
  if constexpr (std::is_same_v<T, bool>) return "bool";
  else if constexpr (std::is_enum_v<T> || std::is_integral_v<T>) return "int";
  else if constexpr (std::is_floating_point_v<T>) return "float";
  else if constexpr (std::is_same_v<T, std::string>) return "text";
  else if constexpr (std::is_same_v<T, Vector3>) return "vector3";
  else if constexpr (std::is_same_v<T, Vector2>) return "vector2";
  else if constexpr (std::is_same_v<T, Quaternion>) return "rotation";
  else if constexpr (std::is_same_v<T, Color>) return "color";
  else static_assert(sizeof(T) == 0, "this field type cannot be reflected");
}

std::string FormatVector(const float* values, int count);
std::optional<std::string> ParseVector(float* values, int count, std::string_view text);

template <class T>
std::string ScalarDescriptor<T>::Format(const void* value) const {
  // The vector types are passed on as the address of their first component, so this relies on the
  // others following it as consecutive floats.
  const T& v = *static_cast<const T*>(value);
  if constexpr (std::is_same_v<T, bool>) return v ? "true" : "false";
  else if constexpr (std::is_enum_v<T>) return std::to_string(static_cast<long long>(v));
  else if constexpr (std::is_integral_v<T>) return std::to_string(v);
  else if constexpr (std::is_same_v<T, float>) return FormatFloat(v);
  else if constexpr (std::is_same_v<T, double>) return FormatDouble(v);
  else if constexpr (std::is_same_v<T, std::string>) return v;
  else if constexpr (std::is_same_v<T, Vector3>) return FormatVector(&v.x, 3);
  else if constexpr (std::is_same_v<T, Vector2>) return FormatVector(&v.x, 2);
  else if constexpr (std::is_same_v<T, Quaternion>) return FormatVector(&v.x, 4);
  else if constexpr (std::is_same_v<T, Color>) return FormatVector(&v.r, 4);
}

template <class T>
std::optional<std::string> ScalarDescriptor<T>::Parse(void* value, std::string_view text) const {
  T& v = *static_cast<T*>(value);
  if constexpr (std::is_same_v<T, bool>) {
    auto parsed = ParseBool(text);
    if (!parsed) return "not a bool: " + std::string(text);
    v = *parsed;
  } else if constexpr (std::is_enum_v<T> || std::is_integral_v<T>) {
    auto parsed = ParseInt(text);
    if (!parsed) return "not an integer: " + std::string(text);
    if constexpr (std::is_integral_v<T>) {
      // Checked before the cast narrows the value: for uint8_t "255" is stored, while "256" and
      // "-1" are out of range. The upper comparison is unsigned because the largest uint64_t does
      // not fit in int64_t. Enums skip this test and take the number as given.
      if (*parsed < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
          (*parsed > 0 && static_cast<uint64_t>(*parsed) > static_cast<uint64_t>(std::numeric_limits<T>::max())))
        return "out of range: " + std::string(text);
    }
    v = static_cast<T>(*parsed);
  } else if constexpr (std::is_same_v<T, float>) {
    auto parsed = ParseFloat(text);
    if (!parsed) return "not a finite number: " + std::string(text);
    v = *parsed;
  } else if constexpr (std::is_floating_point_v<T>) {
    auto parsed = ParseDouble(text);
    if (!parsed) return "not a finite number: " + std::string(text);
    v = static_cast<T>(*parsed);
  } else if constexpr (std::is_same_v<T, std::string>) {
    v = std::string(text);
  } else if constexpr (std::is_same_v<T, Vector3>) {
    return ParseVector(&v.x, 3, text);
  } else if constexpr (std::is_same_v<T, Vector2>) {
    return ParseVector(&v.x, 2, text);
  } else if constexpr (std::is_same_v<T, Quaternion>) {
    return ParseVector(&v.x, 4, text);
  } else if constexpr (std::is_same_v<T, Color>) {
    return ParseVector(&v.r, 4, text);
  }
  // Reached once v has been stored; an empty optional means success.
  return std::nullopt;
}

}  // namespace detail
}  // namespace platform
