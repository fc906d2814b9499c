// Shows one location as a run would frame it: the scenery turned half a turn
// as the game places it, the ramp built from its file, a skater at the start.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/anim/AnimAssets.h"
#include "engine/anim/Animator.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Templates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/gfx/Camera.h"
#include "engine/physics3d/Physics3DTemplates.h"
#include "engine/render/WindowApp.h"
#include "run/RampBuilder.h"
#include "run/RunTemplates.h"

// Builds a scene from the command line and hands it to the window loop, whose result becomes the
// exit status. The asset root and component types are set up before the first template is
// instantiated. The ramp gives the start point that places both the skater and the camera, so a
// ramp that cannot be built ends the program with status 1, while scenery or a skater that fails
// to load is simply left out.
int main(int argc, char** argv) {
    if (argc < 2 || argv[1][0] == '-') {
        std::fprintf(stderr,
                     "usage: skate-ramp-preview LOCATION_PREFAB [--skater PREFAB] [--state STATE] [--close] "
                     "[window options]\n");
        return 2;
    }
    std::string location = argv[1];
    std::string skater = "CharAce";
    std::string state;  // an animator state to hold, e.g. "ChristAirMiddle"
    bool close = false;
    // Begins with the program name because the window parser is handed this list as an argc and
    // argv pair.
    std::vector<char*> rest{argv[0]};
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        // A flag given last, with no value after it, fails this test and falls through to the
        // window parser's list.
        if (a == "--skater" && i + 1 < argc)
            skater = argv[++i];
        else if (a == "--state" && i + 1 < argc)
            state = argv[++i];
        else if (a == "--close")
            close = true;
        else
            rest.push_back(argv[i]);
    }

    engine::WindowOptions options;
    options.title = "Ramp preview: " + location;
    std::string error;
    if (!engine::ParseWindowArgs(static_cast<int>(rest.size()), rest.data(), options, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    if (!engine::DisplayAvailable(!options.screenshotPath.empty())) {
        std::fprintf(stderr, "No display: run under xvfb-run -s \"-screen 0 1280x720x24\"\n");
        return 1;
    }
    engine::AnimAssets::SetRoot(engine::Assets::Root());
    RegisterRunTemplateTypes();
    engine::RegisterPhysics3DComponents();

    engine::Scene scene;
    if (engine::GameObject* env = engine::Templates::Instantiate(scene, "Prefabs/" + location))
        env->transform().setEulerAngles({0, 180, 0});
    Ramp* ramp = RampBuilder::BuildFromAsset(scene, location);
    if (!ramp) return 1;
    int lane = ramp->MiddleLane();
    engine::Vector3 start = ramp->GetStartingPoint(lane);
    if (engine::GameObject* figure = engine::Templates::Instantiate(scene, "Prefabs/" + skater)) {
        // The figure stands 0.25 below the start point; the camera below works from the unlowered
        // point.
        figure->transform().setPosition(start - engine::Vector3(0, 0.25f, 0));
        figure->transform().setEulerAngles({0, 180, 0});
        // The state is played only if one was named and the figure has an animator.
        if (auto* anim = figure->GetComponent<engine::Animator>(); anim && !state.empty()) anim->Play(state);
    }
    engine::GameObject* cam = scene.CreateObject("Main Camera");
    cam->setTag("MainCamera");
    if (close) {
        cam->transform().setPosition(start + engine::Vector3(0, 0.8f, -3.2f));
        cam->transform().setEulerAngles({5, 0, 0});
    } else {
        // Only the start's z moves this wider view: a start at z -10 puts the camera at z -25,
        // still at x 0 and height 4.5.
        cam->transform().setPosition({0, 4.5f, start.z - 15});
        cam->transform().setEulerAngles({6, 0, 0});
    }
    cam->AddComponent<engine::Camera>()->fieldOfView = 55;
    return engine::RunWindow(scene, options);
}
