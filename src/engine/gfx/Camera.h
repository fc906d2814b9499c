#pragma once
// A perspective camera at its object's transform, looking along the
// transform's forward (+z) with its up (+y); screen points are in pixels from
// the bottom-left with z the distance along the view direction.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/gfx/Matrix4.h"
#include "engine/gfx/RenderTexture.h"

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
    // Objects drawn: those whose layer's bit is set.
    uint32_t cullingMask = 0xFFFFFFFFu;
    // Drawing order among the cameras of one target, lowest first.
    float depth = 0;
    // Clear to the background colour before drawing; else only the depth is cleared.
    bool clearColor = true;
    // Part of the screen drawn into, as fractions from the bottom-left.
    Rect rect{0, 0, 1, 1};
    // Draw into this image instead of the screen.
    RenderTexturePtr targetTexture;

    bool DrawsLayer(int layer) const { return layer >= 0 && layer < 32 && ((cullingMask >> layer) & 1u); }

    // The enabled camera tagged "MainCamera", else the first enabled camera; null when none.
    static Camera* main();
    static const std::vector<Camera*>& allCameras();
    // Enabled cameras in drawing order: those with a target texture first, then by depth.
    static std::vector<Camera*> DrawOrder();

    // Size of the image drawn: the target texture, else the screen area of `rect`.
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    // World to the GL-style view space (looking down -z) and its projection.
    Matrix4 worldToCameraMatrix() const;
    Matrix4 projectionMatrix() const;

    // Screen points are pixels of the whole screen for a camera drawing to it
    // (its rect's offset included), else pixels of its target texture.
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;  // 0..1 across the image
    Ray ScreenPointToRay(Vector2 screen) const;

    // Bottom-left pixel of the camera's area on the screen.
    Vector2 PixelOffset() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

}  // namespace engine
