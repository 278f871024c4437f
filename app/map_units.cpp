/*
 * Picks the units and tower slots out of a scene's objects and draws them as one SVG group with a
 * legend. CollectMapUnits copies names, positions, teams and reaches into plain values, so
 * DrawMapUnits needs no scene objects, only the caller's mapping from world to picture. SVG paints
 * in document order, which is why the slots come first, then the reach circles, then the unit
 * marks with their names.
 */
#include "app/map_units.h"

#include <fmt/format.h>

#include <set>

#include "abilities/ranged_attack.h"
#include "abilities/tracking_attack.h"
#include "combat/unit.h"
#include "engine/core/enum_names.h"
#include "engine/scene/scene_object.h"
#include "scripting/map_data.h"

namespace Varnok::App {

namespace {

// NEUTRAL and every other name fall through to the grey.
const char* TeamColour(const std::string& team) {
  if (team == "ALLY") return "#1f5fbf";
  if (team == "ENEMY") return "#c62828";
  return "#6d6d6d";
}

// Reach circles take turns in these, so that two attacks of a tower differ.
const char* const kReachColours[] = {"#1f5fbf", "#8e44ad", "#00897b"};

// Quotes pass through unchanged, so the result fits element text but not an attribute value; the
// drawing code puts it only between text tags.
std::string Escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '&') out += "&amp;";
    else out += c;
  }
  return out;
}

}  // namespace

MapUnits CollectMapUnits(const std::vector<Engine::SceneObject*>& objects) {
  MapUnits out;
  std::set<const Engine::SceneObject*> inUnit;
  for (Engine::SceneObject* o : objects) {
    // Membership is handed down: a child of a marked object is marked too, so grandchildren are
    // skipped as well. This works only if a parent comes before its children in the list.
    if (inUnit.count(o->Parent())) {
      inUnit.insert(o);
      continue;
    }
    // Stands before the unit test because an object can hold map data without being a unit. Slots
    // that resolve to null are left out.
    if (auto* map = o->GetComponent<Lua::MapData>())
      for (const auto& slot : map->towerSlots)
        if (const Engine::SceneObject* s = slot.Get()) {
          Engine::Vector3 p = s->GetTransform().GetPosition();
          out.towerSlots.push_back({p.x, p.z});
        }
    auto* unit = o->GetComponent<Combat::Unit>();
    if (!unit) continue;
    inUnit.insert(o);
    MapUnit u;
    u.name = o->GetName();
    Engine::Vector3 p = o->GetTransform().GetPosition();
    u.position = {p.x, p.z};
    u.team = std::string(Engine::EnumName(unit->GetTeam()));
    u.tower = o->CompareTag("Tower");
    std::vector<Combat::Abilities::RangedAttack*> ranged;
    std::vector<Combat::Abilities::TrackingAttack*> tracking;
    // The loop skips a unit's children, so attacks sitting on them have to be gathered here.
    o->GetComponentsInChildren(ranged, true);
    o->GetComponentsInChildren(tracking, true);
    // A baseRange of 1.5 and a range of 6 give a radius of 7.5 world units. Ranged attacks go in
    // before tracking ones, and that order decides the circle colours.
    for (const auto* a : ranged) u.reaches.push_back({a->GetSceneObject()->GetName(), unit->GetBaseRange() + a->range});
    for (const auto* a : tracking) u.reaches.push_back({a->GetSceneObject()->GetName(), unit->GetBaseRange() + a->range});
    out.units.push_back(std::move(u));
  }
  return out;
}

// The y member of each position holds world z, so it goes through Y. Radii are multiplied by scale
// instead, as the mapping functions turn points, not lengths, into pixels.
MapUnitsLayer DrawMapUnits(const MapUnits& units, const std::function<double(float)>& X,
                           const std::function<double(float)>& Y, double scale) {
  MapUnitsLayer layer;
  std::string& out = layer.svg;
  out += "<g id=\"units\">\n";
  for (Engine::Vector2 s : units.towerSlots)
    out += fmt::format(R"(<rect x="{:.1f}" y="{:.1f}" width="14" height="14" fill="none" stroke="#444" stroke-width="1.2" stroke-dasharray="3,2"/>)"
                       "\n",
                       X(s.x) - 7, Y(s.y) - 7);
  // Reaches under the units, so that the units stay readable.
  for (const MapUnit& u : units.units) {
    if (!u.tower) continue;
    for (size_t i = 0; i < u.reaches.size(); ++i) {
      // The fourth reach (i = 3) gets the first colour again; the 3 must match the length of
      // kReachColours.
      const char* colour = kReachColours[i % 3];
      out += fmt::format(R"(<circle cx="{:.1f}" cy="{:.1f}" r="{:.1f}" fill="{}" fill-opacity="0.08" stroke="{}" stroke-width="1.2" stroke-dasharray="6,3"/>)"
                         "\n",
                         X(u.position.x), Y(u.position.y), u.reaches[i].radius * scale, colour, colour);
      // SVG's y grows downwards, so subtracting puts the label above the circle: radius 5 at scale
      // 20 places it 103 pixels over the centre. The number shown stays in world units.
      out += fmt::format(R"(<text x="{:.1f}" y="{:.1f}" font-size="10" fill="{}" text-anchor="middle">{} {:g}</text>)" "\n",
                         X(u.position.x), Y(u.position.y) - u.reaches[i].radius * scale - 3, colour,
                         Escape(u.reaches[i].attack), u.reaches[i].radius);
    }
  }
  for (const MapUnit& u : units.units) {
    const char* colour = TeamColour(u.team);
    if (u.tower) {
      out += fmt::format(R"(<rect x="{:.1f}" y="{:.1f}" width="12" height="12" fill="{}" stroke="#111" stroke-width="1"/>)" "\n",
                         X(u.position.x) - 6, Y(u.position.y) - 6, colour);
      out += fmt::format(R"(<text x="{:.1f}" y="{:.1f}" font-size="11" font-weight="bold" fill="#111">{}</text>)" "\n",
                         X(u.position.x) + 9, Y(u.position.y) + 4, Escape(u.name));
    } else {
      out += fmt::format(R"(<circle cx="{:.1f}" cy="{:.1f}" r="4" fill="{}" stroke="#111" stroke-width="0.6"/>)" "\n",
                         X(u.position.x), Y(u.position.y), colour);
      out += fmt::format(R"(<text x="{:.1f}" y="{:.1f}" font-size="9" fill="#222">{}</text>)" "\n", X(u.position.x) + 6,
                         Y(u.position.y) + 3, Escape(u.name));
    }
  }
  out += "</g>\n";

  bool towers = false, slots = !units.towerSlots.empty();
  // A set, so that each team gets one legend entry, in alphabetical order. Towers are left out, as
  // they have an entry of their own.
  std::set<std::string> teams;
  for (const MapUnit& u : units.units) {
    towers = towers || u.tower;
    if (!u.tower) teams.insert(u.team);
  }
  if (towers) {
    layer.legend.push_back({"square", TeamColour("ALLY"), "tower"});
    layer.legend.push_back({"ring", kReachColours[0], "attack reach (baseRange + range)"});
  }
  if (slots) layer.legend.push_back({"slot", "#444", "tower slot"});
  for (const std::string& team : teams) layer.legend.push_back({"circle", TeamColour(team), "unit, " + team});
  return layer;
}

}  // namespace Varnok::App
