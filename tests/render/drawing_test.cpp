// The drawing pass, checked at pixels: what is drawn where, in which order,
// at which resolution, with repeating textures.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_holder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/screen.h"
#include "engine/render/texture.h"
#include "tests/support/render_world.h"
#include "util/quality_controller.h"

namespace Varnok::Testing {
namespace {

using Engine::Color;
using Engine::Color32;
using Engine::Vector2;
using Engine::Vector3;

class Drawing : public RenderWorld {
 protected:
  // A flat rectangle on the ground, x0..x1 by z0..z1 at height y, texture
  // coordinates 0..uv across it.
  Engine::MeshRenderer* Quad(const char* name, float x0, float z0, float x1, float z1, Color color,
                             const char* layer = "Default", int order = 0, float y = 0, float uv = 1) {
    auto mesh = std::make_unique<Engine::Mesh>(name);
    mesh->SetVertices({{x0, 0, z0}, {x1, 0, z0}, {x1, 0, z1}, {x0, 0, z1}});
    mesh->SetUVs({{0, 0}, {uv, 0}, {uv, uv}, {0, uv}});
    mesh->SetTriangles({0, 2, 1, 0, 3, 2});
    Engine::SceneObject* o = Engine::SceneObject::Create(name);
    o->GetTransform().SetPosition({0, y, 0});
    o->AddComponent<Engine::MeshHolder>()->SetMesh(mesh.get());
    auto* r = o->AddComponent<Engine::MeshRenderer>();
    r->color = color;
    r->SetSortingLayerName(layer);
    r->sortingOrder = order;
    meshes.push_back(std::move(mesh));
    return r;
  }
  std::vector<std::unique_ptr<Engine::Mesh>> meshes;
};

const Color kGrass{0.3f, 0.6f, 0.2f, 1};
const Color kRoad{0.7f, 0.55f, 0.35f, 1};

TEST_F(Drawing, TheBackgroundARegionARoadAndALineShowWhereTheyAre) {
  Engine::Camera* cam = TopDownCamera(4);
  cam->backgroundColor = {0.1f, 0.1f, 0.3f, 1};
  Quad("ground", -4, -3, 4, 3, kGrass, "Ground");
  Quad("road", -6, -0.5f, 6, 0.5f, kRoad, "Road");
  Engine::SceneObject* l = Engine::SceneObject::Create("line");
  auto* line = l->AddComponent<Engine::LineRenderer>();
  line->points = {{-1, 0.5f, 2}, {1, 0.5f, 2}};
  line->width = 0.4f;
  line->color = {1, 1, 1, 1};
  const Engine::Picture& img = Frame();
  ASSERT_EQ(img.width, 320);
  ASSERT_EQ(img.height, 180);
  EXPECT_TRUE(Near(At({2, 0, 2}), Color32::From(kGrass)));
  EXPECT_TRUE(Near(At({2, 0, 0}), Color32::From(kRoad)));
  EXPECT_TRUE(Near(At({-5.5f, 0, 0}), Color32::From(kRoad)));  // the road runs on past the ground
  EXPECT_TRUE(Near(At({-5.5f, 0, 2}), Color32::From(cam->backgroundColor)));
  EXPECT_TRUE(Near(At({0, 0.5f, 2}), Color32(255, 255, 255)));
  EXPECT_TRUE(Near(At({0, 0.5f, 2.5f}), Color32::From(kGrass)));  // the line is 0.4 wide
  line->SetVisible(false);
  Frame();
  EXPECT_TRUE(Near(At({0, 0.5f, 2}), Color32::From(kGrass)));
}

TEST_F(Drawing, LayersThenOrderThenDistanceDecideWhatIsOnTop) {
  TopDownCamera(4);
  const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1};
  struct Case {
    const char* layerA;
    int orderA;
    float heightA;
    const char* layerB;
    int orderB;
    float heightB;
    bool aOnTop;
  };
  const Case cases[] = {
      {"Unit", 0, 0, "Ground", 5, 3, true},   // a later layer wins over order and distance
      {"Ground", 0, 0, "Ground", 1, 3, false},  // then the order in the layer
      {"Ground", 2, 0, "Ground", 1, 3, true},
      {"Ground", 0, 1, "Ground", 0, 0, true},   // then the nearer one (higher: nearer the camera)
      {"Ground", 0, 0, "Ground", 0, 1, false},
  };
  for (const Case& c : cases) {
    auto* a = Quad("a", -1, -1, 1, 1, red, c.layerA, c.orderA, c.heightA);
    auto* b = Quad("b", -1, -1, 1, 1, green, c.layerB, c.orderB, c.heightB);
    Quad("c", 2, 2, 3, 3, blue);
    Frame();
    SCOPED_TRACE(testing::Message() << c.layerA << c.orderA << " over " << c.layerB << c.orderB);
    EXPECT_TRUE(Near(At({0, 0, 0}), Color32::From(c.aOnTop ? red : green)));
    Engine::Object::DestroyImmediate(a->GetSceneObject());
    Engine::Object::DestroyImmediate(b->GetSceneObject());
  }
}

TEST_F(Drawing, TheRenderResolutionScalesThePictureAndCanBeRestored) {
  TopDownCamera(4);
  Quad("ground", -10, -10, 10, 10, kGrass, "Ground");
  Quad("spot", 1, 1, 3, 3, kRoad, "Road");
  ASSERT_TRUE(Engine::Screen::SetResolution(160, 90, false));
  const Engine::Picture& half = Frame();
  EXPECT_EQ(half.width, 160);
  EXPECT_EQ(half.height, 90);
  EXPECT_TRUE(Near(At({2, 0, 2}), Color32::From(kRoad)));
  EXPECT_TRUE(Near(At({-2, 0, -2}), Color32::From(kGrass)));
  ASSERT_TRUE(Engine::Screen::SetResolution(320, 180, false));
  const Engine::Picture& full = Frame();
  EXPECT_EQ(full.width, 320);
  EXPECT_TRUE(Near(At({2, 0, 2}), Color32::From(kRoad)));
  EXPECT_FALSE(Engine::Screen::SetResolution(640, 360, false));  // never above the window

  // The quality levels drive it: LOW draws at half the native size, HIGH at native size.
  QualityController* quality = QualityController::Instance();
  quality->SetQuality(Quality::LOW);
  EXPECT_EQ(Frame().width, 160);
  EXPECT_EQ(Frame().height, 90);
  EXPECT_TRUE(Near(At({2, 0, 2}), Color32::From(kRoad)));
  quality->SetQuality(Quality::HIGH);
  EXPECT_EQ(Frame().width, 320);
  EXPECT_EQ(Frame().height, 180);
}

TEST_F(Drawing, ATextureRepeatsOverCoordinatesBeyondOne) {
  TopDownCamera(4);
  // A checker of 2 x 2 squares: red top-left and bottom-right, blue the
  // others. (SDL's software renderer places texture coordinates to whole
  // texels, so the picture is not made tiny.)
  Engine::Texture checker("checker", 64, 64);
  checker.filterMode = Engine::FilterMode::Point;
  auto& px = checker.MutablePixels();
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      bool red = (x < 32) == (y < 32);
      uint8_t* p = &px[static_cast<size_t>(y * 64 + x) * 4];
      p[0] = red ? 255 : 0;
      p[1] = 0;
      p[2] = red ? 0 : 255;
      p[3] = 255;
    }
  checker.MarkChanged();
  auto* q = Quad("tiles", -4, -4, 4, 4, {1, 1, 1, 1}, "Default", 0, 0, 4);  // 4 repeats each way
  q->texture = &checker;
  Frame();
  // One repeat is 2 x 2 units; within it texture v runs up (+z), rows from the top.
  const Color32 red(255, 0, 0), blue(0, 0, 255);
  for (float x : {-3.5f, -1.5f, 0.5f, 2.5f}) {
    EXPECT_TRUE(Near(At({x, 0, -3.5f}), blue)) << x;        // bottom-left of a repeat
    EXPECT_TRUE(Near(At({x + 1, 0, -3.5f}), red)) << x;     // bottom-right
    EXPECT_TRUE(Near(At({x, 0, -2.5f}), red)) << x;         // top-left
    EXPECT_TRUE(Near(At({x + 1, 0, -2.5f}), blue)) << x;    // top-right
  }
  q->texture = nullptr;
}

}  // namespace
}  // namespace Varnok::Testing
