#pragma once
// LanguageSource: one language table as content, a data asset
// (".asset.json", docs/data-format.md):
//   {"type": "LanguageSource",
//    "languages": [{"code": "en", "name": "English"}, {"code": "de", "name": "Deutsch"}],
//    "terms": {"TimeoutError": {"en": "The server did not answer.", "de": "..."}}}
// The first language is the table's fallback: a term without a text in
// the current language shows its text in that one.
#include <map>
#include <string>
#include <vector>

#include "engine/data/assets.h"

namespace Varnok::Engine {

struct LanguageInfo {
  std::string code;  // "en", "zh-CN"
  std::string name;  // as the language calls itself
  template <class V>
  void Fields(V& v) {
    v("code", code);
    v("name", name);
  }
};

class LanguageSource : public DataAsset {
  VARNOK_OBJECT(LanguageSource, DataAsset)
 public:
  std::vector<LanguageInfo> languages;
  // term -> language code -> text
  std::map<std::string, std::map<std::string, std::string>> terms;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("languages", languages);
    v("terms", terms);
  }

  // Throws ContentError naming the asset when a language is listed twice or
  // has no code, or a term has a text for a language the table does not list.
  void Check() const;
};

}  // namespace Varnok::Engine
