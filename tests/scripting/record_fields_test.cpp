// readfields: scripts reading the serialised fields of plain data records.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/scripting/battle_world.h"

namespace Varnok::Testing {
namespace {

using ::testing::HasSubstr;

// Spawns objects from JSON, hands them to a script as globals and lets the script's own asserts
// check the tables that readfields returns. Wrong calls are checked from C++ by their error text.
class RecordFields : public BattleWorld {};

TEST_F(RecordFields, ARecordReadsAsATableOfItsFields) {
  Engine::SceneObject* sub = Spawn(R"({"name": "North",
    "components": [{"type": "Subwave", "delay": 4, "path": "North", "tags": ["fast", "air"]}],
    "children": [{"name": "Goblinx8", "components": [
      {"type": "Group", "unit": "Goblin", "count": 8, "cadence": 1.5, "reward_weight": 2}]}]})");
  SetGlobal("sub", sub);
  SetGlobal("group", Engine::SceneObject::Find("North/Goblinx8"));
  // An empty string arrives as '' but an empty reference as nil, so a script can test a reference
  // for presence. A known type that the object lacks gives nil, while a misspelt type, as in the
  // check below, is an error.
  Run(R"(
    local s = readfields(sub, 'Subwave')
    assert(s.delay == 4 and s.path == 'North' and s.data == '', tostring(s.path))
    assert(#s.tags == 2 and s.tags[1] == 'fast' and s.tags[2] == 'air')
    assert(s.pathObject == nil, 'an empty reference is absent')
    assert(s.enabled == true)
    local g = readfields(group, 'Group')
    assert(g.unit == 'Goblin' and g.count == 8 and g.cadence == 1.5 and g.reward_weight == 2)
    g.count = 99
    assert(readfields(group, 'Group').count == 8, 'a copy: writing it changes nothing')
    assert(readfields(group, 'Subwave') == nil, 'no such component')
  )");
  EXPECT_THAT(ErrorOf("readfields(group, 'Grop')"), HasSubstr("unknown component type 'Grop'"));
  EXPECT_THAT(ErrorOf("readfields(nil, 'Group')"), HasSubstr("nil or a destroyed object"));
  EXPECT_THAT(ErrorOf("readfields(group)"), HasSubstr("invalid arguments"));
}

TEST_F(RecordFields, NestedRecordsAndReferences) {
  SpawnUnit(UnitJson("Orc"), "orc");
  // Enum values arrive as their names, nested records as nested tables and lists as tables counted
  // from 1; an empty list is an empty table, not nil.
  Run(R"(
    local u = readfields(orc, 'Unit')
    assert(u.team == 'ENEMY' and u.maxLife.baseValue == 100 and u.maxLife.scale == 1)
    assert(#u.maxLife.bounds == 2 and u.maxLife.bounds[1] == 0)
    local m = readfields(orc, 'Mover')
    assert(m.plane == 'GROUND' and type(m.wayPoints) == 'table' and #m.wayPoints == 0)
  )");
}

}  // namespace
}  // namespace Varnok::Testing
