#pragma once
// Runs a scene's tweens once per frame on unscaled time, so they go on while
// the game is paused (time scale 0). A tween added during a frame starts
// counting on the next one. Tweens handed to a sequence leave the manager.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {

class GameObject;
class Scene;

class TweenManager : public Component {
public:
    // The scene's manager; creates an object "Tweens" holding it when absent.
    static TweenManager& Of(Scene& scene);

    // Starts running the tween; returns it for chaining.
    template <class T>
    std::shared_ptr<T> Add(std::shared_ptr<T> tween) {
        AddTween(tween);
        return tween;
    }
    // Advances every running tween by dt seconds.
    void Advance(float dt);
    size_t activeCount() const;
    void KillAll(bool complete = false);
    // Tweens linked to the target (DOKill); returns how many were stopped.
    int KillTweensOf(const Alive* target, bool complete = false);

    void Awake() override;
    void OnDestroy() override;

private:
    void AddTween(std::shared_ptr<Tween> tween);
    void Tick();
    void Run(float dt, int64_t skipFrame);
    void Prune();

    std::vector<std::shared_ptr<Tween>> tweens_;
    int hook_ = 0;
};

// Tweens of a scene object's local scale and local position, run by its scene.
std::shared_ptr<Vector3Tween> TweenScale(GameObject* target, Vector3 to, float duration);
std::shared_ptr<Vector3Tween> TweenLocalPosition(GameObject* target, Vector3 to, float duration);
// Any float; link it to whatever owns the value (SetLink) so it stops with it.
std::shared_ptr<FloatTween> TweenFloat(Scene& scene, std::function<float()> get,
                                       std::function<void(float)> set, float to, float duration);
std::shared_ptr<Sequence> NewSequence(Scene& scene);

}  // namespace engine
