/*
 * Registers script commands that inject touch, key and text events into the engine. Input is
 * attached to the driver's scene first; after that each command checks its words, converts them
 * and injects, and a malformed line ends in a ScriptError. Only tap and a key without down or up
 * run frames themselves, so after the others the script decides when time moves on.
 */
#include "app/InputCommands.h"

#include <charconv>

#include "app/Driver.h"
#include "engine/input/Input.h"

namespace app {
namespace {
// The whole word must be a number: 12.5 passes, while 12px stops the parser at p and throws, as
// does an empty word.
float Coordinate(const std::string& word) {
    float v = 0;
    auto [p, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    if (ec != std::errc() || p != word.data() + word.size())
        throw ScriptError{"not a coordinate: '" + word + "'"};
    return v;
}

std::string Unquote(const std::string& s) {
    // The size test keeps a lone quote, which is both front and back, from making size() - 2 wrap
    // around.
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
    return s;
}
}  // namespace

void AddInputCommands(Driver& driver) {
    engine::Input::Attach(driver.scene());
    driver.AddCommand("pointer", [](const std::vector<std::string>& a) {
        if (a.size() == 3 && a[0] == "down")
            engine::Input::InjectPointerDown(Coordinate(a[1]), Coordinate(a[2]));
        else if (a.size() == 3 && a[0] == "move")
            engine::Input::InjectPointerMove(Coordinate(a[1]), Coordinate(a[2]));
        else if (a.size() == 1 && a[0] == "up")
            engine::Input::InjectPointerUp();
        else
            throw ScriptError{"expected: pointer down X Y | pointer move X Y | pointer up"};
    });
    driver.AddCommand("tap", [&driver](const std::vector<std::string>& a) {
        if (a.size() != 2) throw ScriptError{"expected: tap X Y"};
        float x = Coordinate(a[0]), y = Coordinate(a[1]);
        engine::Input::InjectPointerDown(x, y);
        engine::Input::InjectPointerUp(x, y);
        driver.Frames(2);
    });
    driver.AddCommand("key", [&driver](const std::vector<std::string>& a) {
        if (a.empty() || a.size() > 2) throw ScriptError{"expected: key NAME [down|up]"};
        engine::KeyCode key = engine::KeyFromName(a[0]);
        if (key == engine::KeyCode::None) throw ScriptError{"unknown key '" + a[0] + "'"};
        if (a.size() == 2 && a[1] == "down") {
            engine::Input::InjectKey(key, true);
        } else if (a.size() == 2 && a[1] == "up") {
            engine::Input::InjectKey(key, false);
        } else if (a.size() == 1) {
            engine::Input::InjectKey(key, true);
            engine::Input::InjectKey(key, false);
            driver.Frames(2);
        } else {
            // Reached when the second word is neither down nor up, as in key NAME hold.
            throw ScriptError{"expected: key NAME [down|up]"};
        }
    });
    driver.AddCommand("type", [](const std::vector<std::string>& a) {
        if (a.empty()) throw ScriptError{"expected: type TEXT"};
        std::string text;
        // Quotes come off word by word before the join, so the words "a b" and c give a b c.
        for (size_t i = 0; i < a.size(); ++i) text += (i ? " " : "") + Unquote(a[i]);
        engine::Input::InjectText(text);
    });
}

}  // namespace app
