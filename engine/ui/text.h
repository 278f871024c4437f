#pragma once
// Text: the string a UI element shows, with its colour and size. Drawing is
// the renderer's business; this is the data it reads.
#include <string>

#include "engine/core/math.h"
#include "engine/scene/behaviour.h"

namespace Varnok::Engine {

class Text : public Behaviour {
  VARNOK_OBJECT(Text, Behaviour)
 public:
  std::string text;
  Color color{0.0f, 0.0f, 0.0f, 1.0f};
  int fontSize = 14;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("text", text);
    v("color", color);
    v("fontSize", fontSize);
  }
};

}  // namespace Varnok::Engine
