/*
 * Turns a list of enumeration members into a static table of name and value pairs that can be
 * looked up by type. VARNOK_ENUM counts its arguments, picks the VARNOK_ENUM_FEn_ macro for that
 * count, and puts one EnumEntry per member into a function VarnokEnumEntries(E*). EnumEntries<E>
 * finds that function through the namespace of E, and EnumName searches the table it returns. An
 * enumeration without the macro still compiles and has an empty table.
 */
#pragma once
// Member names of an enumeration, for content files and dumps.
//   enum class Team { SELF = -1, ALLY = 0, ENEMY = 1, NEUTRAL = 2 };
//   VARNOK_ENUM(Team, SELF, ALLY, ENEMY, NEUTRAL)
// Declare it in the enumeration's own namespace; lookup is by argument type.
#include <cstdint>
#include <span>
#include <string_view>

namespace Varnok::Engine {

// One member: the name views a string literal, so it stays valid for the whole run. Values are
// widened to int64_t so that one entry type serves enumerations of different underlying types.
struct EnumEntry {
  std::string_view name;
  int64_t value;
};

// True when an unqualified call with an E* finds a table function. The macro must come before the
// first use of the table for that type, because a check made earlier would not see it.
template <class E>
concept NamedEnum = requires(E* e) { VarnokEnumEntries(e); };

template <class E>
std::span<const EnumEntry> EnumEntries() {
  if constexpr (NamedEnum<E>) {
    // The null pointer is never read; its type alone selects the overload.
    return VarnokEnumEntries(static_cast<E*>(nullptr));
  } else {
    return {};
  }
}

// Linear search from the front, so of two members sharing a value the one listed first gives the
// name. A value that is not listed, such as a combination of flags or a cast of 5 to Team, gives
// an empty view.
template <class E>
std::string_view EnumName(E value) {
  for (const EnumEntry& e : EnumEntries<E>())
    if (e.value == static_cast<int64_t>(value)) return e.name;
  return {};
}

}  // namespace Varnok::Engine

// The trailing comma separates entries and is allowed after the last one in a braced list.
#define VARNOK_ENUM_ENTRY_(E, m) ::Varnok::Engine::EnumEntry{#m, static_cast<int64_t>(E::m)},
// Forces one more scan, so that a preprocessor which hands on __VA_ARGS__ as a single argument
// splits it at its commas.
#define VARNOK_ENUM_EXPAND_(x) x
// End of the chain. Each longer macro emits its first member and passes the rest to the macro one
// shorter, which keeps the entries in the order they were listed.
#define VARNOK_ENUM_FE1_(E, m) VARNOK_ENUM_ENTRY_(E, m)
#define VARNOK_ENUM_FE2_(E, m, ...) VARNOK_ENUM_ENTRY_(E, m) VARNOK_ENUM_EXPAND_(VARNOK_ENUM_FE1_(E, __VA_ARGS__))
#define VARNOK_ENUM_FE3_(E, m, ...) VARNOK_ENUM_ENTRY_(E, m) VARNOK_ENUM_EXPAND_(VARNOK_ENUM_FE2_(E, __VA_ARGS__))
#define VARNOK_ENUM_FE4_(E, m, ...) VARNOK_ENUM_ENTRY_(E, m) VARNOK_ENUM_EXPAND_(VARNOK_ENUM_FE3_(E, __VA_ARGS__))
#define VARNOK_ENUM_FE5_(E, m, ...) VARNOK_ENUM_ENTRY_(E, m) VARNOK_ENUM_EXPAND_(VARNOK_ENUM_FE4_(E, __VA_ARGS__))
#define VARNOK_ENUM_FE6_(E, m, ...) VARNOK_ENUM_ENTRY_(E, m) VARNOK_ENUM_EXPAND_(VARNOK_ENUM_FE5_(E, __VA_ARGS__))
#define VARNOK_ENUM_FE7_(E, m, ...) VARNOK_ENUM_ENTRY_(E, m) VARNOK_ENUM_EXPAND_(VARNOK_ENUM_FE6_(E, __VA_ARGS__))
#define VARNOK_ENUM_FE8_(E, m, ...) VARNOK_ENUM_ENTRY_(E, m) VARNOK_ENUM_EXPAND_(VARNOK_ENUM_FE7_(E, __VA_ARGS__))
#define VARNOK_ENUM_FE9_(E, m, ...) VARNOK_ENUM_ENTRY_(E, m) VARNOK_ENUM_EXPAND_(VARNOK_ENUM_FE8_(E, __VA_ARGS__))
#define VARNOK_ENUM_FE10_(E, m, ...) VARNOK_ENUM_ENTRY_(E, m) VARNOK_ENUM_EXPAND_(VARNOK_ENUM_FE9_(E, __VA_ARGS__))
#define VARNOK_ENUM_FE11_(E, m, ...) VARNOK_ENUM_ENTRY_(E, m) VARNOK_ENUM_EXPAND_(VARNOK_ENUM_FE10_(E, __VA_ARGS__))
#define VARNOK_ENUM_FE12_(E, m, ...) VARNOK_ENUM_ENTRY_(E, m) VARNOK_ENUM_EXPAND_(VARNOK_ENUM_FE11_(E, __VA_ARGS__))
#define VARNOK_ENUM_FE13_(E, m, ...) VARNOK_ENUM_ENTRY_(E, m) VARNOK_ENUM_EXPAND_(VARNOK_ENUM_FE12_(E, __VA_ARGS__))
#define VARNOK_ENUM_FE14_(E, m, ...) VARNOK_ENUM_ENTRY_(E, m) VARNOK_ENUM_EXPAND_(VARNOK_ENUM_FE13_(E, __VA_ARGS__))
#define VARNOK_ENUM_FE15_(E, m, ...) VARNOK_ENUM_ENTRY_(E, m) VARNOK_ENUM_EXPAND_(VARNOK_ENUM_FE14_(E, __VA_ARGS__))
#define VARNOK_ENUM_FE16_(E, m, ...) VARNOK_ENUM_ENTRY_(E, m) VARNOK_ENUM_EXPAND_(VARNOK_ENUM_FE15_(E, __VA_ARGS__))
#define VARNOK_ENUM_FE17_(E, m, ...) VARNOK_ENUM_ENTRY_(E, m) VARNOK_ENUM_EXPAND_(VARNOK_ENUM_FE16_(E, __VA_ARGS__))
#define VARNOK_ENUM_FE18_(E, m, ...) VARNOK_ENUM_ENTRY_(E, m) VARNOK_ENUM_EXPAND_(VARNOK_ENUM_FE17_(E, __VA_ARGS__))
#define VARNOK_ENUM_FE19_(E, m, ...) VARNOK_ENUM_ENTRY_(E, m) VARNOK_ENUM_EXPAND_(VARNOK_ENUM_FE18_(E, __VA_ARGS__))
#define VARNOK_ENUM_FE20_(E, m, ...) VARNOK_ENUM_ENTRY_(E, m) VARNOK_ENUM_EXPAND_(VARNOK_ENUM_FE19_(E, __VA_ARGS__))
#define VARNOK_ENUM_FE21_(E, m, ...) VARNOK_ENUM_ENTRY_(E, m) VARNOK_ENUM_EXPAND_(VARNOK_ENUM_FE20_(E, __VA_ARGS__))
#define VARNOK_ENUM_FE22_(E, m, ...) VARNOK_ENUM_ENTRY_(E, m) VARNOK_ENUM_EXPAND_(VARNOK_ENUM_FE21_(E, __VA_ARGS__))
#define VARNOK_ENUM_FE23_(E, m, ...) VARNOK_ENUM_ENTRY_(E, m) VARNOK_ENUM_EXPAND_(VARNOK_ENUM_FE22_(E, __VA_ARGS__))
#define VARNOK_ENUM_FE24_(E, m, ...) VARNOK_ENUM_ENTRY_(E, m) VARNOK_ENUM_EXPAND_(VARNOK_ENUM_FE23_(E, __VA_ARGS__))
#define VARNOK_ENUM_FE25_(E, m, ...) VARNOK_ENUM_ENTRY_(E, m) VARNOK_ENUM_EXPAND_(VARNOK_ENUM_FE24_(E, __VA_ARGS__))
#define VARNOK_ENUM_FE26_(E, m, ...) VARNOK_ENUM_ENTRY_(E, m) VARNOK_ENUM_EXPAND_(VARNOK_ENUM_FE25_(E, __VA_ARGS__))
#define VARNOK_ENUM_FE27_(E, m, ...) VARNOK_ENUM_ENTRY_(E, m) VARNOK_ENUM_EXPAND_(VARNOK_ENUM_FE26_(E, __VA_ARGS__))
#define VARNOK_ENUM_FE28_(E, m, ...) VARNOK_ENUM_ENTRY_(E, m) VARNOK_ENUM_EXPAND_(VARNOK_ENUM_FE27_(E, __VA_ARGS__))
#define VARNOK_ENUM_FE29_(E, m, ...) VARNOK_ENUM_ENTRY_(E, m) VARNOK_ENUM_EXPAND_(VARNOK_ENUM_FE28_(E, __VA_ARGS__))
#define VARNOK_ENUM_FE30_(E, m, ...) VARNOK_ENUM_ENTRY_(E, m) VARNOK_ENUM_EXPAND_(VARNOK_ENUM_FE29_(E, __VA_ARGS__))
#define VARNOK_ENUM_FE31_(E, m, ...) VARNOK_ENUM_ENTRY_(E, m) VARNOK_ENUM_EXPAND_(VARNOK_ENUM_FE30_(E, __VA_ARGS__))
#define VARNOK_ENUM_FE32_(E, m, ...) VARNOK_ENUM_ENTRY_(E, m) VARNOK_ENUM_EXPAND_(VARNOK_ENUM_FE31_(E, __VA_ARGS__))
// Yields the macro name built from whatever lands in the 33rd place, N. The parameters before it
// exist to be skipped.
#define VARNOK_ENUM_COUNT_(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, _17, _18, _19, \
                           _20, _21, _22, _23, _24, _25, _26, _27, _28, _29, _30, _31, _32, N, ...)              \
  VARNOK_ENUM_FE##N##_
// Appends a countdown so that the member count slides into place N. With SELF, ALLY, ENEMY,
// NEUTRAL the names fill _1 to _4, the numbers 32 to 5 fill _5 to _32, and N is 4, which gives
// VARNOK_ENUM_FE4_. Raising the limit means extending the chain, the parameters of
// VARNOK_ENUM_COUNT_ and this countdown together.
#define VARNOK_ENUM_SELECT_(...)                                                                                   \
  VARNOK_ENUM_EXPAND_(VARNOK_ENUM_COUNT_(__VA_ARGS__, 32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, \
                                         17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1))

// Up to 32 members.
#define VARNOK_ENUM(E, ...)                                                                            \
  inline std::span<const ::Varnok::Engine::EnumEntry> VarnokEnumEntries(E*) {                          \
    static const ::Varnok::Engine::EnumEntry entries[] = {                                             \
        VARNOK_ENUM_EXPAND_(VARNOK_ENUM_SELECT_(__VA_ARGS__)(E, __VA_ARGS__))};                        \
    return entries;                                                                                    \
  }
