/*
 * Runs line-based test scripts against a scene. Run strips comments, splits each line into words
 * and hands them to Execute, which advances frames, checks values or calls a command added from
 * outside. Values are found by dotted path in named branches, which are functions that build JSON
 * on demand, and Compare tests them against a literal from the script. A failed check is
 * remembered and the script goes on, whereas a ScriptError ends it. Time passes in fixed steps of
 * kFrameSeconds, so waits and timeouts are counted in frames and not on a wall clock.
 */
#include "app/Driver.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "core/Json.h"
#include "engine/core/WallClock.h"

using Vantor::Core::Json;
using Vantor::Core::JsonValue;

namespace app {
namespace {
const char* const kOps[] = {"==", "!=", "<=", ">=", "<", ">", "contains"};

bool IsOp(std::string_view s) {
    for (auto* op : kOps)
        if (s == op) return true;
    return false;
}

// A century: far beyond any script's need, and frame counts and clock ticks
// made from it stay well inside int64.
constexpr double kMaxScriptSeconds = 100.0 * 365.25 * 86400.0;

// Accepts a word only if all of it is a finite number that is not negative; "5s" is refused
// because parsing stops before the s. The finiteness test is needed because from_chars also reads
// "inf" and "nan".
double ParseSeconds(const std::string& word) {
    double v = 0;
    auto [p, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    if (ec != std::errc() || p != word.data() + word.size() || !std::isfinite(v) || v < 0)
        throw ScriptError{"not a number of seconds: '" + word + "'"};
    if (v > kMaxScriptSeconds)
        throw ScriptError{"seconds out of range: '" + word + "' (at most " +
                          std::to_string(static_cast<int64_t>(kMaxScriptSeconds)) + ")"};
    return v;
}

// Whole numbers only: "2.5" is refused because parsing stops at the point.
int64_t ParseCount(const std::string& word) {
    int64_t v = 0;
    auto [p, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    if (ec != std::errc() || p != word.data() + word.size() || v < 0)
        throw ScriptError{"not a frame count: '" + word + "'"};
    return v;
}

std::string Text(const JsonValue& v) {
    return Json::Serialize(v);
}
}  // namespace

// Splits at spaces and tabs. A word that begins with a quote runs to the closing quote and keeps
// both quotes, so ParseLiteral can later read it as a JSON string: expect a.b == "x y" gives four
// words, the last being "x y" with its quotes. A backslash inside quotes skips the next character,
// so an escaped quote does not end the word.
std::vector<std::string> SplitWords(std::string_view line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= line.size()) break;
        size_t start = i;
        if (line[i] == '"') {
            ++i;
            while (i < line.size() && line[i] != '"') i += line[i] == '\\' ? 2 : 1;
            // Steps over the closing quote. The clamp covers an unclosed quote, or a final
            // backslash that moved i past the end.
            i = std::min(i + 1, line.size());
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        }
        words.emplace_back(line.substr(start, i - start));
    }
    return words;
}

// Reads the word as JSON where possible, so 5, true and "5" in quotes become a number, a bool and
// a string. Anything else, such as MainMenu, is taken as a plain string and needs no quotes.
JsonValue ParseLiteral(std::string_view word) {
    JsonValue v;
    if (Json::TryDeserialize(word, v)) return v;
    return JsonValue(std::string(word));
}

// Applies one operator to two values. Numbers and strings are reduced to -1, 0 or 1, which the
// operators then test; other kinds, or a mix of kinds, know only == and !=, and any ordering
// between them is false.
bool Compare(const JsonValue& a, std::string_view op, const JsonValue& b) {
    if (op == "contains") {
        if (a.IsString() && b.IsString()) return a.AsString().find(b.AsString()) != std::string::npos;
        // An unquoted 15 in a script arrives as a number, so its text is searched for instead:
        // "lane 15" contains 15.
        if (a.IsString()) return a.AsString().find(Text(b)) != std::string::npos;
        if (const auto* arr = a.AsArray()) {
            // Elements are matched by Compare itself, so numbers in an array follow the same rules
            // as a direct ==.
            for (auto& e : *arr)
                if (Compare(e, "==", b)) return true;
            return false;
        }
        if (const auto* obj = a.AsObject()) return b.IsString() && obj->Contains(b.AsString());
        return false;
    }
    int cmp;
    if (a.IsNumber() && b.IsNumber()) {
        if (a.IsInt() && b.IsInt())
            cmp = a.AsInt() < b.AsInt() ? -1 : (a.AsInt() > b.AsInt() ? 1 : 0);
        else
            cmp = a.AsDouble() < b.AsDouble() ? -1 : (a.AsDouble() > b.AsDouble() ? 1 : 0);
    } else if (a.IsString() && b.IsString()) {
        cmp = a.AsString().compare(b.AsString());
        cmp = cmp < 0 ? -1 : (cmp > 0 ? 1 : 0);
    } else if (op == "==" || op == "!=") {
        bool eq = a == b;
        return op == "==" ? eq : !eq;
    } else {
        return false;  // no order between these kinds
    }
    if (op == "==") return cmp == 0;
    if (op == "!=") return cmp != 0;
    if (op == "<") return cmp < 0;
    if (op == "<=") return cmp <= 0;
    if (op == ">") return cmp > 0;
    if (op == ">=") return cmp >= 0;
    return false;
}

Driver::Driver(engine::Scene& scene, std::ostream& out, std::ostream& err)
    : scene_(scene), out_(out), err_(err) {}

void Driver::AddCommand(std::string name, Command command) {
    commands_[std::move(name)] = std::move(command);
}

// A branch whose name is already taken is replaced where it stands, so registering again neither
// duplicates it nor changes the order of the dump.
void Driver::AddBranch(std::string name, Branch branch) {
    for (auto& b : branches_)
        if (b.first == name) {
            b.second = std::move(branch);
            return;
        }
    branches_.emplace_back(std::move(name), std::move(branch));
}

// Advances by one fixed step, through the frame runner if one is set and otherwise directly on the
// scene. A runner that returns false ends the script, but that frame is still counted.
void Driver::Frame() {
    if (runner_) {
        if (!runner_(kFrameSeconds)) quit_ = true;
    } else {
        scene_.Frame(kFrameSeconds);
    }
    ++frames_;
}

// Stops early once the driver or the scene has been asked to quit, so fewer than n frames may run.
void Driver::Frames(int64_t n) {
    for (int64_t i = 0; i < n && !quit_ && !scene_.quitRequested(); ++i) Frame();
}

JsonValue Driver::Dump() const {
    Vantor::Core::JsonObject o;
    o.Set("frame", JsonValue(static_cast<long long>(frames_)));
    o.Set("time", JsonValue(scene_.time().time));
    for (auto& [name, branch] : branches_) o.Set(name, branch());
    return JsonValue(std::move(o));
}

// Finds one value without building the whole dump. The part before the first dot names the branch
// and the rest is looked up inside it: board.record.score calls the branch board and searches it
// for record.score. Returns false, leaving out untouched, when either part is unknown.
bool Driver::Lookup(std::string_view path, JsonValue& out) const {
    std::string_view head = path.substr(0, path.find('.'));
    JsonValue root;
    if (head == "frame") {
        root = JsonValue(static_cast<long long>(frames_));
    } else if (head == "time") {
        root = JsonValue(scene_.time().time);
    } else {
        bool found = false;
        for (auto& [name, branch] : branches_)
            if (name == head) {
                root = branch();  // only the branch asked for is built
                found = true;
                break;
            }
        if (!found) return false;
    }
    if (head.size() == path.size()) {
        out = std::move(root);
        return true;
    }
    const JsonValue* v = root.FindPath(path.substr(head.size() + 1));
    if (!v) return false;
    // A copy is needed because v points into root, which ends with this call.
    out = *v;
    return true;
}

// Reads PATH OP VALUE starting at word index at. Malformed input throws, but an unknown path only
// sets known to false, and the caller decides what that means.
bool Driver::Evaluate(const std::vector<std::string>& w, size_t at, JsonValue& actual, bool& known) const {
    if (w.size() < at + 3) throw ScriptError{"expected: " + w[0] + " PATH OP VALUE"};
    if (!IsOp(w[at + 1])) throw ScriptError{"unknown operator '" + w[at + 1] + "'"};
    known = Lookup(w[at], actual);
    return known && Compare(actual, w[at + 1], ParseLiteral(w[at + 2]));
}

void Driver::Execute(const std::vector<std::string>& w) {
    const std::string& cmd = w[0];
    if (cmd == "frames") {
        if (w.size() != 2) throw ScriptError{"expected: frames N"};
        Frames(ParseCount(w[1]));
    } else if (cmd == "wait") {
        if (w.size() != 2) throw ScriptError{"expected: wait SECONDS"};
        // Rounds up to whole frames, so a wait is never cut short. The small subtraction absorbs
        // rounding errors: a quotient of 3.0000000000000004 would otherwise cost a fourth frame,
        // while 3.2 still gives 4.
        Frames(static_cast<int64_t>(std::ceil(ParseSeconds(w[1]) / kFrameSeconds - 1e-9)));
    } else if (cmd == "until") {
        double timeout = 60;
        if (w.size() == 6 && w[4] == "timeout")
            timeout = ParseSeconds(w[5]);
        else if (w.size() != 4)
            throw ScriptError{"expected: until PATH OP VALUE [timeout SECONDS]"};
        int64_t limit = static_cast<int64_t>(std::ceil(timeout / kFrameSeconds - 1e-9));
        JsonValue actual;
        bool known = false;
        // The condition is tested before the first frame and again after the last one. With a
        // limit of 3 there are up to four tests and three frames, and a condition that already
        // holds costs no frame.
        for (int64_t i = 0;; ++i) {
            if (Evaluate(w, 1, actual, known)) return;
            if (i >= limit || quit_ || scene_.quitRequested()) break;
            Frame();
        }
        // A timeout marks the script as failed but does not stop it. A path that does not exist
        // yet is waited for like any other condition.
        failed_ = true;
        err_ << where_ << ": until " << w[1] << " " << w[2] << " " << w[3] << " timed out after " << timeout
             << " s; actual " << (known ? Text(actual) : "<no such path>") << "\n";
    } else if (cmd == "expect") {
        if (w.size() != 4) throw ScriptError{"expected: expect PATH OP VALUE"};
        JsonValue actual;
        bool known = false;
        if (Evaluate(w, 1, actual, known)) return;
        // Here an unknown path is an error that ends the script, unlike in until, where it may
        // still appear.
        if (!known) throw ScriptError{"unknown path '" + w[1] + "'"};
        failed_ = true;
        err_ << where_ << ": expect " << w[1] << " " << w[2] << " " << w[3] << " failed; actual "
             << Text(actual) << "\n";
    } else if (cmd == "dump") {
        if (w.size() > 2) throw ScriptError{"expected: dump [PATH]"};
        if (w.size() == 1) {
            out_ << Text(Dump()) << "\n";
        } else {
            JsonValue v;
            if (!Lookup(w[1], v)) throw ScriptError{"unknown path '" + w[1] + "'"};
            Vantor::Core::JsonObject o;
            // The whole dotted path becomes a single key, so dump board.record prints an object
            // whose only key is "board.record".
            o.Set(w[1], std::move(v));
            out_ << Text(JsonValue(std::move(o))) << "\n";
        }
        out_.flush();
    } else if (cmd == "clock") {
        // Forward, or back as a player who sets the device clock back.
        if (w.size() != 2 || w[1].size() < 2 || (w[1][0] != '+' && w[1][0] != '-'))
            throw ScriptError{"expected: clock +SECONDS or clock -SECONDS"};
        // The sign is cut off first because from_chars takes no leading plus. What remains must
        // not be negative, so "+-5" is refused.
        const double s = ParseSeconds(w[1].substr(1));
        engine::WallClock::Advance(w[1][0] == '+' ? s : -s);
    } else if (cmd == "pause" || cmd == "resume") {
        if (w.size() != 1) throw ScriptError{"expected: " + cmd};
        scene_.Pause(cmd == "pause");
    } else if (cmd == "quit") {
        if (w.size() != 1) throw ScriptError{"expected: quit"};
        scene_.Quit();
        quit_ = true;
    } else if (auto it = commands_.find(cmd); it != commands_.end()) {
        // Added commands are looked up last, so they cannot replace a built-in one. They receive
        // the arguments without the command's own name.
        it->second(std::vector<std::string>(w.begin() + 1, w.end()));
    } else {
        throw ScriptError{"unknown command '" + cmd + "'"};
    }
}

// Returns 0 when all checks passed, 1 when at least one failed, and 2 as soon as a line raises a
// ScriptError. The quit and failure marks belong to the driver and are not reset here, so they
// carry over to a later Run on the same driver.
int Driver::Run(std::string_view script, const std::string& fileName) {
    std::istringstream in{std::string(script)};
    std::string line;
    int number = 0;
    while (!quit_ && std::getline(in, line)) {
        ++number;
        if (auto hash = line.find('#'); hash != std::string::npos) {
            // A '#' inside quotes belongs to the value.
            bool inQuotes = false;
            for (size_t i = 0; i < line.size(); ++i) {
                if (line[i] == '"') inQuotes = !inQuotes;
                if (line[i] == '#' && !inQuotes) {
                    line.resize(i);
                    break;
                }
            }
        }
        // Lines ending in CR LF keep the CR after getline. SplitWords does not treat it as a
        // space, so it would stick to the last word.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        auto words = SplitWords(line);
        if (words.empty()) continue;
        // Set before the line runs, because the failure messages in Execute use it as their
        // prefix.
        where_ = fileName + ":" + std::to_string(number);
        try {
            Execute(words);
        } catch (const ScriptError& e) {
            err_ << where_ << ": " << e.message << "\n";
            return 2;
        }
    }
    return failed_ ? 1 : 0;
}

// Reads the whole script before running it. An unreadable file returns 2, the same status as a
// script error.
int Driver::RunFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        err_ << path << ": cannot read the script\n";
        return 2;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return Run(ss.str(), path);
}

}  // namespace app
