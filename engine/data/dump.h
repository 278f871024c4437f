#pragma once
// A readable JSON dump of object trees: header, transform and every
// component's serialised fields, in the content format's shape.
#include <string>
#include <vector>

namespace Varnok::Engine {

class SceneObject;

std::string DumpTree(const SceneObject& root);
std::string DumpTrees(const std::vector<SceneObject*>& roots);

}  // namespace Varnok::Engine
