// The token of a GPU context, made by the window that owns the context.
#pragma once

namespace zen {

// Shared by a GPU context and the GPU objects made in it; reads false once the context is
// gone, so textures and meshes outliving it skip their GL calls and upload again elsewhere.
struct ContextToken {
  bool alive = true;
};

}  // namespace zen
