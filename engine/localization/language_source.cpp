/*
 * Validates a language table: each language needs a code of its own, and each text must be filed
 * under a listed code. The first fault found is thrown as a ContentError naming the table and the
 * field.
 */
#include "engine/localization/language_source.h"

#include <fmt/format.h>

#include <set>

#include "engine/core/error.h"
#include "engine/core/type_impl.h"

namespace Varnok::Engine {

VARNOK_DEFINE_TYPE(LanguageSource)

void LanguageSource::Check() const {
  // Errors name the asset by its address, or by its name when the address is empty.
  std::string where = GetAddress().empty() ? GetName() : GetAddress();
  std::set<std::string> codes;
  for (size_t i = 0; i < languages.size(); ++i) {
    if (languages[i].code.empty()) throw ContentError(fmt::format("{}: field 'languages[{}].code' is empty", where, i));
    if (!codes.insert(languages[i].code).second)
      throw ContentError(fmt::format("{}: field 'languages[{}]': language '{}' is listed twice", where, i, languages[i].code));
  }
  // Callers take the first language as fallback without testing for an empty list.
  if (languages.empty()) throw ContentError(where + ": field 'languages': a language table lists at least one language");
  for (const auto& [term, texts] : terms)
    for (const auto& [code, text] : texts)
      if (!codes.count(code))
        throw ContentError(fmt::format("{}: field 'terms.{}.{}': '{}' is not one of the table's languages", where, term,
                                       code, code));
}

}  // namespace Varnok::Engine
