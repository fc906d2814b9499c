/*
 * Turns injected events into a per-frame state that game code polls. Inject calls only append to a
 * locked queue; BeginFrame, run by the hook that Attach adds, clears last frame's edges and
 * applies queued events in order until one has to wait. An event waits when its control already
 * changed this frame, so a press and release that arrive together show up in successive frames.
 * Everything behind a waiting event waits too, which preserves the order. The lock covers the
 * queue alone, so polling belongs on the thread that runs BeginFrame.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <deque>
#include <mutex>

#include "engine/core/Scene.h"

namespace engine {
namespace {

constexpr int kButtons = 3;
constexpr int kKeys = static_cast<int>(KeyCode::Count);

// One record serves all kinds; a scroll carries its delta in pos.
struct Event {
    enum class Kind { PointerDown, PointerUp, PointerMove, Scroll, Key, Text, Touch, ReleaseAll } kind;
    int code = 0;  // button, key or finger
    bool down = false;
    bool hasPosition = false;
    Vector2 pos;
    TouchPhase phase = TouchPhase::Began;
    std::string text;
};

struct State {
    std::mutex queueLock;  // the driver may inject from its own thread
    std::deque<Event> queue;

    // held lasts from press to release, while down and up are edges that live for one frame.
    std::array<bool, kButtons> held{}, down{}, up{};
    std::array<bool, kKeys> keyHeld{}, keyDown{}, keyUp{};
    Vector2 mouse;
    Vector2 scroll;
    std::string text;
    // Entry i pairs with entry i of touchStart, so both lists must grow and shrink together.
    std::vector<Touch> touches;
    std::vector<Vector2> touchStart;  // previous frame's position per touch, for the delta
    // Attach's hooks run only while their generation is current, so Detach never
    // has to reach into a scene that may already be gone.
    uint64_t generation = 0;
};

// A function-local static is built on first use, and C++ makes that initialisation thread-safe, so
// an early Inject from another thread finds a complete state.
State& S() {
    static State s;
    return s;
}

void Push(Event e) {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.queueLock);
    s.queue.push_back(std::move(e));
}

bool ValidButton(int b) {
    return b >= 0 && b < kButtons;
}
// Leaves out None and Count, so a key that passes can index the key arrays directly.
bool ValidKey(KeyCode k) {
    return k > KeyCode::None && k < KeyCode::Count;
}

// Applies one event; false when it must wait for the next frame because its
// control already changed this frame.
bool Apply(State& s, const Event& e) {
    switch (e.kind) {
        case Event::Kind::PointerMove:
            s.mouse = e.pos;
            return true;
        case Event::Kind::Scroll:
            s.scroll += e.pos;
            return true;
        case Event::Kind::Text:
            s.text += e.text;
            return true;
        case Event::Kind::PointerDown:
        case Event::Kind::PointerUp: {
            int b = e.code;
            // An unknown button counts as handled; returning false would leave it at the head of
            // the queue for good.
            if (!ValidButton(b)) return true;
            // Down, up, down injected together therefore take three frames, one edge in each.
            if (s.down[b] || s.up[b]) return false;
            if (e.hasPosition) s.mouse = e.pos;
            bool press = e.kind == Event::Kind::PointerDown;
            if (press == s.held[b]) return true;  // no change: a repeated press or a stray release
            s.held[b] = press;
            (press ? s.down : s.up)[b] = true;
            return true;
        }
        case Event::Kind::Key: {
            // No range check is needed because InjectKey queues valid keys only.
            auto k = static_cast<size_t>(e.code);
            if (s.keyDown[k] || s.keyUp[k]) return false;
            if (e.down == s.keyHeld[k]) return true;
            s.keyHeld[k] = e.down;
            (e.down ? s.keyDown : s.keyUp)[k] = true;
            return true;
        }
        case Event::Kind::ReleaseAll: {
            // Both checks come before any change, so the release happens as a whole or not at all.
            // A button or key pressed this frame delays it, which keeps its down and up edges in
            // separate frames.
            for (int b = 0; b < kButtons; ++b)
                if (s.held[b] && s.down[b]) return false;
            for (int k = 0; k < kKeys; ++k)
                if (s.keyHeld[k] && s.keyDown[k]) return false;
            for (int b = 0; b < kButtons; ++b)
                if (s.held[b]) s.held[b] = false, s.up[b] = true;
            for (int k = 0; k < kKeys; ++k)
                if (s.keyHeld[k]) s.keyHeld[k] = false, s.keyUp[k] = true;
            // Canceled touches stay listed for the rest of this frame and are erased by the next
            // BeginFrame.
            for (auto& t : s.touches)
                if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled)
                    t.phase = TouchPhase::Canceled;
            return true;
        }
        case Event::Kind::Touch: {
            auto it = std::find_if(s.touches.begin(), s.touches.end(),
                                   [&](const Touch& t) { return t.fingerId == e.code; });
            if (e.phase == TouchPhase::Began) {
                // An ended touch stays listed for its frame, so a finger id reused at once begins
                // one frame later.
                if (it != s.touches.end()) return false;  // the old touch with this id ends first
                Touch t;
                t.fingerId = e.code;
                t.position = e.pos;
                t.phase = TouchPhase::Began;
                s.touches.push_back(t);
                s.touchStart.push_back(e.pos);
                return true;
            }
            if (it == s.touches.end()) return true;  // never began: ignore
            // The late event is tried again next frame, finds the touch erased and is then
            // ignored.
            if (it->phase == TouchPhase::Ended || it->phase == TouchPhase::Canceled) return false;
            if (e.phase == TouchPhase::Moved || e.phase == TouchPhase::Stationary) {
                it->position = e.pos;
                // A touch that begins and moves in one frame still reads as Began, with its
                // position and delta up to date.
                if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
                return true;
            }
            if (it->phase == TouchPhase::Began) return false;  // let the begin be seen on its own
            it->position = e.pos;
            it->phase = e.phase;
            return true;
        }
    }
    return true;
}

}  // namespace

std::string_view KeyName(KeyCode key) {
    // Indexed by the enum value, so the order must follow KeyCode exactly. A key added there
    // without a name here would leave a null pointer at the end.
    static const char* const names[kKeys] = {
        "None",       "Escape",    "Space",       "Return",  "Backspace", "Tab",    "Delete", "LeftArrow",
        "RightArrow", "UpArrow",   "DownArrow",   "Alpha0",  "Alpha1",    "Alpha2", "Alpha3", "Alpha4",
        "Alpha5",     "Alpha6",    "Alpha7",      "Alpha8",  "Alpha9",    "F1",     "F2",     "F3",
        "F4",         "F5",        "F6",          "F7",      "F8",        "F9",     "F10",    "F11",
        "F12",        "LeftShift", "LeftControl", "LeftAlt", "A",         "B",      "C",      "D",
        "E",          "F",         "G",           "H",       "I",         "J",      "K",      "L",
        "M",          "N",         "O",           "P",       "Q",         "R",      "S",      "T",
        "U",          "V",         "W",           "X",       "Y",         "Z"};
    int i = static_cast<int>(key);
    return i >= 0 && i < kKeys ? names[i] : "None";
}

KeyCode KeyFromName(std::string_view name) {
    auto lower = [](std::string_view v) {
        std::string out(v);
        for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return out;
    };
    // Both sides are compared in lower case, so "SPACE" and "space" find the same key.
    std::string n = lower(name);
    if (n == "back") return KeyCode::Escape;
    if (n == "esc") return KeyCode::Escape;
    if (n == "enter") return KeyCode::Return;
    // A bare digit maps by offset, "7" to Alpha0 + 7, which relies on the ten digit keys being
    // consecutive.
    if (n.size() == 1 && n[0] >= '0' && n[0] <= '9')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (n[0] - '0'));
    for (int i = 1; i < kKeys; ++i)
        if (lower(KeyName(static_cast<KeyCode>(i))) == n) return static_cast<KeyCode>(i);
    return KeyCode::None;
}

bool Input::GetMouseButtonDown(int b) {
    return ValidButton(b) && S().down[b];
}
bool Input::GetMouseButton(int b) {
    return ValidButton(b) && S().held[b];
}
bool Input::GetMouseButtonUp(int b) {
    return ValidButton(b) && S().up[b];
}
Vector2 Input::mousePosition() {
    return S().mouse;
}
Vector2 Input::mouseScrollDelta() {
    return S().scroll;
}

int Input::touchCount() {
    return static_cast<int>(S().touches.size());
}
Touch Input::GetTouch(int index) {
    const auto& t = S().touches;
    // An index outside the list yields a default Touch instead of reading past the end.
    return index >= 0 && index < static_cast<int>(t.size()) ? t[static_cast<size_t>(index)] : Touch{};
}
// The reference is to the live list, whose contents change with the next BeginFrame; copy it to
// keep a frame's touches.
const std::vector<Touch>& Input::touches() {
    return S().touches;
}

bool Input::GetKeyDown(KeyCode k) {
    return ValidKey(k) && S().keyDown[static_cast<size_t>(k)];
}
bool Input::GetKey(KeyCode k) {
    return ValidKey(k) && S().keyHeld[static_cast<size_t>(k)];
}
bool Input::GetKeyUp(KeyCode k) {
    return ValidKey(k) && S().keyUp[static_cast<size_t>(k)];
}

// Looks at mouse buttons and keys; touches do not count.
bool Input::anyKey() {
    const State& s = S();
    return std::find(s.held.begin(), s.held.end(), true) != s.held.end() ||
           std::find(s.keyHeld.begin(), s.keyHeld.end(), true) != s.keyHeld.end();
}

bool Input::anyKeyDown() {
    const State& s = S();
    return std::find(s.down.begin(), s.down.end(), true) != s.down.end() ||
           std::find(s.keyDown.begin(), s.keyDown.end(), true) != s.keyDown.end();
}

const std::string& Input::inputString() {
    return S().text;
}

void Input::InjectPointerDown(float x, float y, int button) {
    Push({Event::Kind::PointerDown, button, true, true, {x, y}, TouchPhase::Began, {}});
}
void Input::InjectPointerMove(float x, float y) {
    Push({Event::Kind::PointerMove, 0, false, true, {x, y}, TouchPhase::Began, {}});
}
void Input::InjectPointerUp(int button) {
    // Carries no position, so the release happens wherever the pointer was last.
    Push({Event::Kind::PointerUp, button, false, false, {}, TouchPhase::Began, {}});
}
void Input::InjectPointerUp(float x, float y, int button) {
    Push({Event::Kind::PointerUp, button, false, true, {x, y}, TouchPhase::Began, {}});
}
void Input::InjectScroll(float dx, float dy) {
    Push({Event::Kind::Scroll, 0, false, false, {dx, dy}, TouchPhase::Began, {}});
}
void Input::InjectKey(KeyCode key, bool down) {
    // Apply indexes the key arrays without checking, so bad keys have to stop here.
    if (!ValidKey(key)) return;
    Push({Event::Kind::Key, static_cast<int>(key), down, false, {}, TouchPhase::Began, {}});
}
void Input::InjectText(std::string_view utf8) {
    if (utf8.empty()) return;
    Push({Event::Kind::Text, 0, false, false, {}, TouchPhase::Began, std::string(utf8)});
}
void Input::InjectTouch(int fingerId, TouchPhase phase, float x, float y) {
    Push({Event::Kind::Touch, fingerId, false, true, {x, y}, phase, {}});
}
void Input::InjectReleaseAll() {
    Push({Event::Kind::ReleaseAll, 0, false, false, {}, TouchPhase::Began, {}});
}

namespace {
// The delta spans the whole frame however many moves arrived: a touch going from x = 100 through
// 104 to 110 reports 10. A touch that began this frame is measured from where it began.
void FinishFrame(State& s) {
    for (size_t i = 0; i < s.touches.size(); ++i)
        s.touches[i].deltaPosition = s.touches[i].position - s.touchStart[i];
}
}  // namespace

void Input::BeginFrame() {
    State& s = S();
    // Only the edges are cleared; held buttons and keys carry over until their release is applied.
    s.down.fill(false);
    s.up.fill(false);
    s.keyDown.fill(false);
    s.keyUp.fill(false);
    s.scroll = {};
    s.text.clear();
    // Touches that ended last frame are gone; the rest stand still until moved.
    for (size_t i = s.touches.size(); i-- > 0;) {
        if (s.touches[i].phase == TouchPhase::Ended || s.touches[i].phase == TouchPhase::Canceled) {
            // Walking from the back means an erase shifts only entries already visited.
            s.touches.erase(s.touches.begin() + static_cast<long>(i));
            s.touchStart.erase(s.touchStart.begin() + static_cast<long>(i));
        } else {
            s.touches[i].phase = TouchPhase::Stationary;
            s.touchStart[i] = s.touches[i].position;
        }
    }

    // Most frames bring no events: an empty deque still costs an allocation.
    {
        std::lock_guard<std::mutex> lock(s.queueLock);
        // The deltas still need updating here, so that those of last frame return to zero.
        if (s.queue.empty()) return FinishFrame(s);
    }
    std::deque<Event> events;
    {
        std::lock_guard<std::mutex> lock(s.queueLock);
        // Taking the whole queue in one swap lets the events be applied without the lock, so
        // injecting threads hardly wait.
        events.swap(s.queue);
    }
    while (!events.empty()) {
        // Stops at the first refusal even if later events concern other controls, since applying
        // those first would change the order.
        if (!Apply(s, events.front())) break;
        events.pop_front();
    }
    if (!events.empty()) {
        // Whatever waits goes back in front of anything injected meanwhile.
        std::lock_guard<std::mutex> lock(s.queueLock);
        // Newer events join behind the leftovers, and the swap then makes the joined list the
        // queue.
        for (auto& e : s.queue) events.push_back(std::move(e));
        s.queue.swap(events);
    }
    FinishFrame(s);
}

void Input::Attach(Scene& scene) {
    // Raising the generation silences the hook of any earlier Attach; otherwise two live scenes
    // would both start frames and wipe each other's edges.
    uint64_t gen = ++S().generation;
    // Before any other input hook, so they see this frame's state.
    scene.AddHook(
        Phase::Input,
        [gen] {
            // gen was captured by value, so an outdated hook may stay in its scene and simply do
            // nothing.
            if (S().generation == gen) Input::BeginFrame();
        },
        -1000);
}

void Input::Detach() {
    ++S().generation;
}

// Held controls drop without an up edge. The generation is left alone, so an attached scene goes
// on starting frames.
void Input::Reset() {
    State& s = S();
    {
        std::lock_guard<std::mutex> lock(s.queueLock);
        s.queue.clear();
    }
    s.held.fill(false);
    s.down.fill(false);
    s.up.fill(false);
    s.keyHeld.fill(false);
    s.keyDown.fill(false);
    s.keyUp.fill(false);
    s.mouse = {};
    s.scroll = {};
    s.text.clear();
    s.touches.clear();
    s.touchStart.clear();
}

// Counts events not yet applied, including those held back for a later frame.
size_t Input::pendingEvents() {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.queueLock);
    return s.queue.size();
}

}  // namespace engine
