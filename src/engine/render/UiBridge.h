#pragma once
// Hooks the UI toolkit into the window: its screens are drawn in the UI pass
// (ImGui's background list, so debug panels stay on top) with the merged UI
// font at the size each text needs, sprites load as GPU textures, and each 3D model view's hierarchy is
// drawn from its own camera into a texture the size of its rect.
//
// Model-view hierarchies are drawn whatever their layer; keep them off the
// main camera with its culling mask (or place them out of its sight).
namespace engine {

class UiSystem;

// Returns the overlay id (Renderer::RemoveOverlay undoes the drawing part).
int ConnectUi(UiSystem& ui);

}  // namespace engine
