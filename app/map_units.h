#pragma once
// The units layer of `varnok map`: towers (objects tagged "Tower") with a
// circle for the reach of each of their attacks (the unit's baseRange plus
// the attack's range), the other units as dots in their team's colour, and
// the level's tower slots. A scene of units on empty ground draws too.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace Varnok::Engine {
class SceneObject;
}

namespace Varnok::App {

struct MapUnit {
  std::string name;
  Engine::Vector2 position;  // world x, z
  std::string team;          // "ALLY", "ENEMY", "NEUTRAL"
  bool tower = false;
  struct Reach {
    std::string attack;  // the ability's object name
    float radius = 0;
  };
  std::vector<Reach> reaches;
};

struct MapUnits {
  std::vector<MapUnit> units;
  std::vector<Engine::Vector2> towerSlots;
};

// The units and tower slots among the scene's objects (the units' children
// are not units of their own).
MapUnits CollectMapUnits(const std::vector<Engine::SceneObject*>& objects);

struct MapUnitsLayer {
  std::string svg;
  struct Entry {
    std::string kind;  // "circle", "square", "ring", "slot"
    std::string colour, label;
  };
  std::vector<Entry> legend;
};

// x and z map world coordinates to the picture's; scale is pixels per unit.
MapUnitsLayer DrawMapUnits(const MapUnits& units, const std::function<double(float)>& x,
                           const std::function<double(float)>& z, double scale);

}  // namespace Varnok::App
