#pragma once
// Suggestions for misspelt names: the candidate a name was most likely
// meant to be, by edit distance with letter case counting for less.
#include <string>
#include <string_view>
#include <vector>

namespace Varnok::Engine {

// The closest candidate when it is close enough to be a slip of the keys
// (one edit in a short name, up to three in a long one); empty otherwise.
std::string NearestName(std::string_view word, const std::vector<std::string>& candidates);
// " (did you mean 'physicalArmor'?)", or "" when nothing is close.
std::string DidYouMean(std::string_view word, const std::vector<std::string>& candidates);

}  // namespace Varnok::Engine
