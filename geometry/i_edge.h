#pragma once
#include "geometry/i_node.h"

namespace Varnok::Geometry {

// A road strip between two nodes.
class IEdge {
 public:
  virtual ~IEdge() = default;
  // Null when the node is missing.
  virtual INode* GetFirst() const = 0;
  virtual INode* GetSecond() const = 0;
};

}  // namespace Varnok::Geometry
