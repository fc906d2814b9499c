#pragma once
// A perspective camera at its object's transform, looking along the
// transform's forward (+z) with its up (+y); screen points are in pixels from
// the bottom-left with z the distance along the view direction.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/gfx/Matrix4.h"

namespace engine {

struct Ray {
    Vector3 origin;
    Vector3 direction;  // unit length
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    // Pixel size of the image; 0 follows Screen (the usual case).
    int pixelWidthOverride = 0;
    int pixelHeightOverride = 0;

    // The enabled camera tagged "MainCamera", else the first enabled camera; null when none.
    static Camera* main();
    static const std::vector<Camera*>& allCameras();

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    // World to the GL-style view space (looking down -z) and its projection.
    Matrix4 worldToCameraMatrix() const;
    Matrix4 projectionMatrix() const;

    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;  // 0..1 across the image
    Ray ScreenPointToRay(Vector2 screen) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

}  // namespace engine
