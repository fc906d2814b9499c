#pragma once
// A rect of a screen that shows a 3D object hierarchy (the skater and board
// carousels) through its own camera set-up; the renderer draws it into the
// rect through the drawer installed on the UI system. Particle nodes mark
// where a UI effect plays; they hold its name and playing state and draw
// nothing themselves.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Widget.h"

namespace engine {

struct ModelCamera {
    Vector3 position{0, 1, -5};
    Vector3 eulerAngles{0, 0, 0};  // degrees, as a transform's
    float fieldOfView = 30;        // vertical, degrees
    float nearClip = 0.1f;
    float farClip = 100;
    Color background = Color::clear();
    Vector3 lightDirection{-0.3f, -1, 0.5f};
};

class ModelView : public Widget {
public:
    ModelView() = default;
    const char* TypeName() const override { return "ModelView"; }

    ModelCamera camera;
    // The root of what is drawn; its hierarchy is posed by its own components.
    void SetRoot(GameObject* root) { root_ = root; }
    GameObject* root() const { return root_.get(); }

    void DrawSelf(UiDrawContext& ctx) const override;
    void DumpSelf(Vantor::Core::JsonObject& out) const override;

private:
    Ref<GameObject> root_;
};

class ParticleNode : public Widget {
public:
    ParticleNode() = default;
    const char* TypeName() const override { return "Particles"; }

    std::string effect;  // effect name for the renderer
    void Play();
    void Stop() { playing_ = false; }
    bool playing() const { return playing_; }
    int playCount() const { return plays_; }

    void DumpSelf(Vantor::Core::JsonObject& out) const override;

private:
    bool playing_ = false;
    int plays_ = 0;
};

}  // namespace engine
