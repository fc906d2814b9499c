#include "engine/gfx/Camera.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/gfx/Screen.h"

namespace engine {
namespace {
std::vector<Camera*>& Registry() {
    static std::vector<Camera*> cameras;
    return cameras;
}
}  // namespace

Camera* Camera::main() {
    auto& all = Registry();
    for (Camera* c : all)
        if (c->isActiveAndEnabled() && c->gameObject()->tag() == "MainCamera") return c;
    for (Camera* c : all)
        if (c->isActiveAndEnabled()) return c;
    return nullptr;
}

const std::vector<Camera*>& Camera::allCameras() { return Registry(); }

void Camera::OnEnable() {
    auto& all = Registry();
    if (std::find(all.begin(), all.end(), this) == all.end()) all.push_back(this);
}

void Camera::OnDisable() {
    auto& all = Registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void Camera::OnDestroy() { OnDisable(); }

int Camera::pixelWidth() const { return pixelWidthOverride > 0 ? pixelWidthOverride : Screen::width(); }
int Camera::pixelHeight() const { return pixelHeightOverride > 0 ? pixelHeightOverride : Screen::height(); }
float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(std::max(pixelHeight(), 1)); }

Matrix4 Camera::worldToCameraMatrix() const {
    // Our camera looks along +z; GL view space looks down -z, hence the flip.
    Matrix4 world = Matrix4::TRS(transform().position(), transform().rotation(), Vector3::one());
    return Matrix4::Scale({1, 1, -1}) * world.Inverse();
}

Matrix4 Camera::projectionMatrix() const {
    return Matrix4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Vector3 view = worldToCameraMatrix().MultiplyPoint3x4(world);
    auto clip = projectionMatrix().Transform4(view);
    float w = clip[3];
    if (std::fabs(w) < 1e-12f) w = 1e-12f;
    return {clip[0] / w * 0.5f + 0.5f, clip[1] / w * 0.5f + 0.5f, -view.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    Vector3 v = WorldToViewportPoint(world);
    return {v.x * pixelWidth(), v.y * pixelHeight(), v.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    float ndcX = screen.x / pixelWidth() * 2.0f - 1.0f;
    float ndcY = screen.y / pixelHeight() * 2.0f - 1.0f;
    float t = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    // The point at depth z on the ray through that pixel, in our camera space (+z ahead).
    Vector3 local(ndcX * t * aspect() * screen.z, ndcY * t * screen.z, screen.z);
    return transform().position() + transform().rotation() * local;
}

Ray Camera::ScreenPointToRay(Vector2 screen) const {
    Vector3 nearPoint = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane});
    Vector3 dir = (nearPoint - transform().position()).normalized();
    return {nearPoint, dir};
}

}  // namespace engine
