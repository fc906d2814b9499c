#pragma once
// The scene's directional light: it shines along its transform's forward.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Light : public Component {
public:
    Color color = Color::white();
    float intensity = 1.0f;
    // Light that reaches every surface regardless of direction.
    Color ambient{0.35f, 0.37f, 0.42f, 1};

    // The first enabled light; null when none (the renderer then uses a default).
    static Light* main();
    Vector3 direction() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

}  // namespace engine
