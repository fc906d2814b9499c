#pragma once
// Pointer, touch and key state in the style game code reads it:
// Input::GetMouseButtonDown(0) is true for exactly the frame the press
// arrived in, GetMouseButton(0) while held, GetMouseButtonUp(0) for the frame
// of the release. Positions are pixels from the bottom-left of the screen.
//
// Events come from the window (SDL), the headless driver or tests through the
// Inject calls and are queued; once per frame, at the start of the scene's
// frame (Attach), the queue is applied. A press and its release arriving in
// the same frame are spread over two frames, so a quick tap is never missed
// and no frame sees a button both go down and come up.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Scene;

enum class KeyCode : int {
    None = 0,
    Escape,  // also the Android back key
    Space,
    Return,
    Backspace,
    Tab,
    Delete,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    LeftShift,
    LeftControl,
    LeftAlt,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Count
};

// The key's name as the driver and logs write it ("Escape", "Alpha1", "F11", "A").
std::string_view KeyName(KeyCode key);
// From a name, case-insensitive; "back" is Escape and a single digit its Alpha key.
KeyCode KeyFromName(std::string_view name);

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;       // pixels from the bottom-left
    Vector2 deltaPosition;  // since the previous frame
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
};

class Input {
public:
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 mousePosition();
    static Vector2 mouseScrollDelta();  // wheel steps of this frame, y up

    static int touchCount();
    static Touch GetTouch(int index);  // a default touch when out of range
    static const std::vector<Touch>& touches();

    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKey();                     // a key or mouse button held
    static bool anyKeyDown();                 // a key or mouse button pressed this frame
    static const std::string& inputString();  // UTF-8 text typed this frame

    // Injection (window, headless driver, tests). Button 0 is the primary pointer.
    static void InjectPointerDown(float x, float y, int button = 0);
    static void InjectPointerMove(float x, float y);
    static void InjectPointerUp(int button = 0);
    static void InjectPointerUp(float x, float y, int button = 0);
    static void InjectScroll(float dx, float dy);
    // Repeats of a held key are ignored: one down per press.
    static void InjectKey(KeyCode key, bool down);
    static void InjectText(std::string_view utf8);
    static void InjectTouch(int fingerId, TouchPhase phase, float x, float y);
    // Releases everything held (focus lost).
    static void InjectReleaseAll();

    // Applies the queued events: the start of a frame.
    static void BeginFrame();
    // Runs BeginFrame at the start of every frame of that scene; attaching to
    // another scene or Detach ends the earlier attachment.
    static void Attach(Scene& scene);
    static void Detach();
    // Forgets every state and queued event (tests, scene reset).
    static void Reset();
    static size_t pendingEvents();
};

}  // namespace engine
