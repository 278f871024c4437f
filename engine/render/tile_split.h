#pragma once
// Cutting a mesh along the texture's repeat lines. SDL clamps texture
// coordinates to the picture, so a surface whose coordinates run over
// several repeats (ground in world units, border strips) is cut into pieces
// that each lie inside one repeat, with coordinates taken back into it.
#include <vector>

#include "engine/core/math.h"
#include "engine/render/mesh.h"

namespace Varnok::Engine {

struct TiledVertex {
  Vector3 position;  // in the mesh's own space
  Color32 color;
  Vector2 uv;  // inside the picture: u right, v down, 0..1
};

// Texture coordinates (uv × uvScale + uvOffset, v up as meshes have it)
// decide the cuts. Vertices without colours take white.
void SplitIntoTiles(const Mesh& mesh, Vector2 uvScale, Vector2 uvOffset, std::vector<TiledVertex>& vertices,
                    std::vector<int>& triangles);

}  // namespace Varnok::Engine
