#include <gtest/gtest.h>

#include "engine/core/nearest_name.h"

namespace Varnok::Testing {
namespace {

TEST(NearestName, SuggestsASlipOfTheKeysAndNothingFarther) {
  const std::vector<std::string> names = {"physicalArmor", "magicalArmor", "Health", "Orc", "Ogre", "North", "South"};
  struct Case {
    const char* word;
    const char* meant;  // "" when nothing is close enough
  };
  const Case cases[] = {
      {"physicalArmour", "physicalArmor"},  // one letter too many
      {"Helth", "Health"},                  // one missing
      {"Orge", "Ogre"},                     // two swapped
      {"north", "North"},                   // letter case alone
      {"Nrth", "North"},
      {"magicArmor", "magicalArmor"},       // two missing in a long name
      {"Elf", ""},                          // a short name one edit from nothing
      {"Troll", ""},
      {"Health", ""},                       // the name itself is no suggestion
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(Engine::NearestName(c.word, names), c.meant);
  }
  EXPECT_EQ(Engine::DidYouMean("Helth", names), " (did you mean 'Health'?)");
  EXPECT_EQ(Engine::DidYouMean("Troll", names), "");
}

}  // namespace
}  // namespace Varnok::Testing
