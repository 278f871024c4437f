#pragma once
// The comments on serialised fields and their types, read from the headers
// at build time by tools/field_comments (the generated field_comments.cpp).
#include <vector>

#include "engine/core/schema.h"

namespace Varnok::App {

const std::vector<Engine::FieldComment>& FieldComments();

}  // namespace Varnok::App
