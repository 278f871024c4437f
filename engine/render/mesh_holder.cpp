/*
 * Supplies MeshHolder's type definition; its accessors are inline in the class.
 */
#include "engine/render/mesh_holder.h"

#include "engine/core/type_impl.h"

namespace Varnok::Engine {

VARNOK_DEFINE_TYPE_NAMED(MeshHolder, "Varnok.Engine.MeshHolder")

}  // namespace Varnok::Engine
