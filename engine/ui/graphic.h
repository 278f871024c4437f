#pragma once
// Graphic: the base of everything an interface draws (images, texts). It
// fills a UIMesh in its rectangle's space; the interface pass places that
// in the canvas, fades it by the canvas groups above it and clips it by the
// masks above it. With raycastTarget it takes the pointer where it is drawn.
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/ui_mesh.h"

namespace Varnok::Engine {

class RectTransform;
class Texture;

class Graphic : public Behaviour {
  VARNOK_OBJECT(Graphic, Behaviour)
 public:
  Color color = Color::White();
  bool raycastTarget = true;

  Color GetColor() const { return color; }
  void SetColor(Color c) { color = c; }
  // A run-time multiplier of the colour (controls tint their graphic by state).
  Color GetTint() const { return tint_; }
  void SetTint(Color c) { tint_ = c; }
  RectTransform* GetRectTransform() const;

  // The picture the mesh's texture coordinates refer to (null: plain colour).
  virtual const Texture* GetMainTexture() const { return nullptr; }
  // Appends its triangles; the default is its rectangle in its colour.
  virtual void PopulateMesh(UIMesh& mesh);
  // Whether a point inside its rectangle (its own space) takes the pointer.
  virtual bool IsRaycastLocationValid(Vector2 local) const { return true; }

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("color", color);
    v("raycastTarget", raycastTarget);
  }

 private:
  Color tint_ = Color::White();
};

// Changes the triangles of the graphic on its object (drop shadows, outlines).
class BaseMeshEffect : public Behaviour {
  VARNOK_OBJECT(BaseMeshEffect, Behaviour)
 public:
  // The mesh holds the graphic's triangles only.
  virtual void ModifyMesh(UIMesh& mesh) = 0;
  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
  }
};

// A copy of the graphic's triangles behind it, moved by effectDistance and
// drawn in effectColor (with the graphic's own alpha when useGraphicAlpha).
class Shadow : public BaseMeshEffect {
  VARNOK_OBJECT(Shadow, BaseMeshEffect)
 public:
  Color effectColor{0, 0, 0, 0.5f};
  Vector2 effectDistance{1, -1};
  bool useGraphicAlpha = true;

  void ModifyMesh(UIMesh& mesh) override;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("effectColor", effectColor);
    v("effectDistance", effectDistance);
    v("useGraphicAlpha", useGraphicAlpha);
  }

 protected:
  // Copies of the triangles moved by each offset, drawn before them.
  void AddCopies(UIMesh& mesh, const Vector2* offsets, int count);

 private:
  std::vector<uint32_t> scratch_;
};

// Four shadows around the graphic: an outline effectDistance thick.
class Outline final : public Shadow {
  VARNOK_OBJECT(Outline, Shadow)
 public:
  void ModifyMesh(UIMesh& mesh) override;
  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
  }
};

}  // namespace Varnok::Engine
