// `varnok map` draws what a level author places: towers with the reach of
// their attacks, the units by team, the tower slots, and each road's start
// and exit; a battle of units on empty ground draws too.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <fstream>
#include <iterator>
#include <regex>

#include "tests/support/command_run.h"
#include "tests/support/test_world.h"

namespace Varnok::Testing {
namespace {

class MapPicture : public TestWorld {
 protected:
  void SetUp() override {
    if (!VarnokBuilt()) GTEST_SKIP() << "build the varnok target first";
  }
  // Draws the scene; the summary line goes to `summary`.
  std::string Draw(const std::string& scene, std::string& summary) {
    const std::string svg = (TempDir() / "map.svg").string();
    CommandRun r = RunVarnok("map " + scene + " -o '" + svg + "' --content '" + (SourceDir() / "content").string() + "'");
    EXPECT_EQ(r.code, 0) << r.output;
    summary = r.output;
    std::ifstream in(svg);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
  static double PixelsPerUnit(const std::string& svg) {
    std::smatch m;
    EXPECT_TRUE(std::regex_search(svg, m, std::regex("1 unit = ([0-9.]+) px")));
    return m.empty() ? 0 : std::stod(m[1]);
  }
};

TEST_F(MapPicture, ALevelShowsTowersWithTheirReachSlotsAndEachRoadsStartAndExit) {
  std::string summary;
  const std::string svg = Draw("scenes/level_demo", summary);
  EXPECT_NE(summary.find("2 roads, 9 nodes"), std::string::npos) << summary;
  EXPECT_NE(summary.find("3 towers, 4 other units"), std::string::npos) << summary;
  EXPECT_NE(svg.find(">North start</text>"), std::string::npos);
  EXPECT_NE(svg.find(">South start</text>"), std::string::npos);
  // Both roads end at the gate: one marker each, one label for both.
  EXPECT_NE(svg.find(">North, South exit</text>"), std::string::npos);
  EXPECT_EQ(Count(svg, "transform=\"rotate(45"), 2u + 1u);  // the legend's marker too
  // The six tower slots of the level's MapData.
  EXPECT_EQ(Count(svg, "fill=\"none\" stroke=\"#444\" stroke-width=\"1.2\" stroke-dasharray=\"3,2\""), 6u);
  // The arrow tower reaches its baseRange 1 plus its attack's range 5.5.
  EXPECT_NE(svg.find(fmt::format("r=\"{:.1f}\"", 6.5 * PixelsPerUnit(svg))), std::string::npos);
  EXPECT_NE(svg.find(">ArrowTower</text>"), std::string::npos);
  EXPECT_NE(svg.find(">Attack 6.5</text>"), std::string::npos);
}

TEST_F(MapPicture, ABattleOnEmptyGroundDrawsItsUnitsByTeam) {
  std::string summary;
  const std::string svg = Draw("scenes/battle", summary);
  EXPECT_NE(summary.find("0 regions, 0 roads, 0 nodes, 0 triangles, 4 towers, 26 other units"), std::string::npos)
      << summary;
  EXPECT_NE(svg.find(">Attack 10</text>"), std::string::npos);  // the artillery's reach
  EXPECT_NE(svg.find(">unit, ALLY</text>"), std::string::npos);
  EXPECT_NE(svg.find(">unit, ENEMY</text>"), std::string::npos);
  // No road, no lane legend.
  EXPECT_EQ(svg.find("lanes at offsets"), std::string::npos);
  EXPECT_EQ(Count(svg, "font-size=\"9\""), 26u);  // a name for each unit that is not a tower
}

}  // namespace
}  // namespace Varnok::Testing
