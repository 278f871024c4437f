/*
 * Scores each candidate against the given word and keeps the lowest score within a limit that
 * grows with the word's length. Scores and limit are both in half edits, so their scales must
 * change together. DidYouMean wraps the winner in text ready to append to a message.
 */
#include "engine/core/nearest_name.h"

#include <algorithm>
#include <cctype>

namespace Varnok::Engine {

namespace {

// Edits (insert, delete, substitute, swap two neighbours) between a and b,
// in halves: a change of letter case alone costs one half.
int Distance(std::string_view a, std::string_view b) {
  const size_t n = a.size(), m = b.size();
  // d[i][j] holds the cost of turning the first i characters of a into the first j of b.
  std::vector<std::vector<int>> d(n + 1, std::vector<int>(m + 1));
  for (size_t i = 0; i <= n; ++i) d[i][0] = static_cast<int>(i) * 2;
  for (size_t j = 0; j <= m; ++j) d[0][j] = static_cast<int>(j) * 2;
  auto lower = [](char c) { return std::tolower(static_cast<unsigned char>(c)); };
  for (size_t i = 1; i <= n; ++i)
    for (size_t j = 1; j <= m; ++j) {
      int cost = a[i - 1] == b[j - 1] ? 0 : lower(a[i - 1]) == lower(b[j - 1]) ? 1 : 2;
      d[i][j] = std::min({d[i - 1][j] + 2, d[i][j - 1] + 2, d[i - 1][j - 1] + cost});
      // Makes "form" against "from" cost 2, where two substitutions would cost 4.
      if (i > 1 && j > 1 && lower(a[i - 1]) == lower(b[j - 2]) && lower(a[i - 2]) == lower(b[j - 1]))
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 2);
    }
  return d[n][m];
}

}  // namespace

std::string NearestName(std::string_view word, const std::vector<std::string>& candidates) {
  if (word.empty()) return {};
  // Whole edits allowed: 1 up to 4 letters, 2 up to 8, then 3.
  const int allowed = (word.size() <= 4 ? 1 : word.size() <= 8 ? 2 : 3) * 2;
  std::string best;
  // One half past the limit, so a candidate exactly at it still wins: five letters allow 4 and
  // start at 5.
  int bestDistance = allowed + 1;
  for (const std::string& c : candidates) {
    if (c == word) continue;
    int d = Distance(word, c);
    // Ties go to the name that sorts first, so the order of non-empty candidates does not matter.
    if (d < bestDistance || (d == bestDistance && !best.empty() && c < best)) {
      best = c;
      bestDistance = d;
    }
  }
  return bestDistance <= allowed ? best : std::string();
}

std::string DidYouMean(std::string_view word, const std::vector<std::string>& candidates) {
  std::string best = NearestName(word, candidates);
  return best.empty() ? std::string() : " (did you mean '" + best + "'?)";
}

}  // namespace Varnok::Engine
