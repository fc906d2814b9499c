/*
 * Turns the object against the camera's view direction rather than toward its position, so
 * billboards across the screen stay parallel, then re-pins a parented one in world space.
 */
#include "run/CameraFacingBillboard.h"

#include "engine/core/GameObject.h"

void CameraFacingBillboard::Face(const engine::Camera& cam) {
    engine::Transform& t = transform();
    engine::Quaternion camRot = cam.transform().rotation();
    t.LookAt(t.position() + camRot * engine::Vector3::back(), camRot * engine::Vector3::up());
    if (engine::Transform* parent = t.parent())
        t.setPosition(parent->position() + engine::Vector3(0, 0, -0.5f));
}

void CameraFacingBillboard::Update() {
    engine::Camera* cam = camera ? camera.get() : engine::Camera::main();
    if (cam) Face(*cam);
}
