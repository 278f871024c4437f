/*
 * Converts the text of filter and sort entries to enumeration values and decimals, and their
 * object references to buffs. The two text parsers trim blanks first and must understand the whole
 * text. Whatever cannot be converted ends in a ContentError that starts with the entry's position
 * from ExpressionEntry::Text; there is no fallback value.
 */
#include "abilities/expression_values.h"

#include <charconv>
#include <cmath>
#include <fmt/format.h>

#include "abilities/buff.h"
#include "engine/core/error.h"
#include "engine/core/nearest_name.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Combat::Utils {

namespace {
// Strips spaces and tabs only. The result is a view into the caller's text and must not outlive
// it.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}
}  // namespace

std::string ExpressionEntry::Text() const {
  if (grouped) return fmt::format("{} on '{}', orExpressions[{}].atomExpressions[{}]", expression, object, group, index);
  return fmt::format("{} on '{}', expressions[{}]", expression, object, index);
}

// An exact, case-sensitive name wins; otherwise the whole text must be the number of a member.
// With members A = 0 and B = 1, "1" gives 1, while "2" and "1x" throw.
int64_t ParseEnumValue(std::string_view value, std::span<const Engine::EnumEntry> names, std::string_view what,
                       const ExpressionEntry& owner) {
  std::string_view v = Trim(value);
  for (const Engine::EnumEntry& e : names)
    if (e.name == v) return e.value;
  int64_t number = 0;
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), number);
  if (ec == std::errc() && end == v.data() + v.size() && !v.empty())
    for (const Engine::EnumEntry& e : names)
      if (e.value == number) return number;
  std::string members;
  std::vector<std::string> candidates;
  for (const Engine::EnumEntry& e : names) {
    members += (members.empty() ? "" : ", ") + std::string(e.name);
    candidates.emplace_back(e.name);
  }
  throw Engine::ContentError(fmt::format("{}: value '{}' is not a {} (expected one of {}){}", owner.Text(), value, what, members,
                                         Engine::DidYouMean(v, candidates)));
}

float ParseDecimal(std::string_view value, const ExpressionEntry& owner) {
  std::string_view v = Trim(value);
  // from_chars accepts a leading minus but no plus, so "+0.5" has to lose its sign here to be read
  // as 0.5.
  if (!v.empty() && v.front() == '+') v.remove_prefix(1);
  float number = 0;
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), number);
  // Checking the end rejects trailing text: "1,5" stops at the comma and throws instead of giving
  // 1.
  if (v.empty() || ec != std::errc() || end != v.data() + v.size())
    throw Engine::ContentError(fmt::format("{}: value '{}' is not a decimal number", owner.Text(), value));
  return number;
}

Engine::Ref<Buffs::Buff> ResolveBuff(const Engine::Ref<Engine::SceneObject>& ref, const ExpressionEntry& owner) {
  Engine::SceneObject* obj = ref.Get();
  Buffs::Buff* buff = obj ? obj->GetComponent<Buffs::Buff>() : nullptr;
  // An empty reference and an object without the component both end here; the message tells them
  // apart.
  if (!buff)
    throw Engine::ContentError(fmt::format("{}: objectReference {} has no Buff component", owner.Text(),
                                           obj ? "'" + obj->GetName() + "'" : std::string("(none)")));
  return buff;
}

}  // namespace Varnok::Combat::Utils
