// MeshSource: implemented by components that make a mesh of their own (the spline track's
// mesh generator, for example). A MeshRenderer set to MeshKind::Custom draws the mesh of the
// mesh source it finds on its object (or on the object its `meshSource` setting names).
#pragma once

#include "platform/render/mesh_data.h"

namespace engine {

class MeshSource {
public:
    virtual ~MeshSource() = default;
    // The current mesh. The source raises its `version` whenever it changes it.
    virtual const MeshData& Mesh() const = 0;
};

}  // namespace engine
