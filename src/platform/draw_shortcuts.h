#pragma once
// Ways to draw the same picture with less work for a software rasteriser, which pays
// for every pixel of every draw: a flat plane that fills the whole view (the water) is
// the clear colour rather than a draw, and what lies below it is clipped away rather
// than hidden by the depth test; a mesh wholly behind an opaque rectangle of the
// interface, or wholly off the view, is not drawn. The pure geometry is here; the
// renderer's use of it is in draw_shortcuts.cpp.

#include "engine/math.h"
#include "platform/render_look.h"
#include "platform/screen_box.h"

namespace platform {

// Whether the plane mesh placed by `model` (the unit square in its XZ plane, facing +Y)
// shows its face at every pixel of the view of `viewProjection`, between its near and
// far planes: then nothing behind it can show.
bool PlaneFillsView(const engine::Mat4& model, const engine::Mat4& viewProjection);

// That plane in the world as (normal, offset), positive on the side it faces, set a
// hair below its face so that what lies on it stays.
engine::Vec4 PlaneAbove(const engine::Mat4& model);

// The colour the flat mesh program gives a face of the mesh placed by `model` whose
// own normal is `normal`, in `albedo`, under the look's light.
engine::Vec3 FlatLitColour(const engine::Vec4& albedo, const engine::Mat4& model,
                           engine::Vec3 normal, const RenderLook& look);

}  // namespace platform
