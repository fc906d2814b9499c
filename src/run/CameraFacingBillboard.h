#pragma once
// Keeps a sprite or label in the world turned to the camera, half a unit in
// front of (toward -z from) its parent.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/gfx/Camera.h"

class CameraFacingBillboard : public engine::Component {
public:
    engine::Ref<engine::Camera> camera;  // unset: the main camera

    void Face(const engine::Camera& cam);
    void Update() override;
};
