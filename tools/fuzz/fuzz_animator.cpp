// The animator controller loader, and a controller it accepts driven for a
// few frames with every parameter poked.
#include "FuzzTarget.h"
#include "engine/anim/AnimAssets.h"
#include "engine/anim/AnimController.h"
#include "engine/anim/AnimatorInstance.h"

// Parses the input straight from memory; a rejected one ends the run at once, while an accepted
// one drives a single animator instance that is given new parameter values before each of its 30
// updates.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    std::string error;
    auto controller = engine::AnimAssets::ParseController(fuzz::Text(data, size), "fuzz", &error,
                                                          /*loadMissingClips=*/false);
    if (!controller) return 0;
    engine::AnimatorInstance animator(controller);
    for (int frame = 0; frame < 30; ++frame) {
        for (const auto& p : controller->parameters) {
            switch (p.type) {
                case engine::AnimParamType::Float:
                    // Climbs in steps of 0.37 from 0 to 10.73 at frame 29.
                    animator.SetFloat(p.name, static_cast<float>(frame) * 0.37f);
                    break;
                case engine::AnimParamType::Int:
                    animator.SetInteger(p.name, frame % 9);
                    break;
                case engine::AnimParamType::Bool:
                    animator.SetBool(p.name, frame % 2 == 0);
                    break;
                case engine::AnimParamType::Trigger:
                    // Set on frames 0, 3, 6 and so on, leaving two updates between without a new
                    // set.
                    if (frame % 3 == 0) animator.SetTrigger(p.name);
                    break;
            }
        }
        // Frame 7 takes one five-second step among sixtieths.
        animator.Update(frame == 7 ? 5.0f : 1.0f / 60.0f);
    }
    return 0;
}
