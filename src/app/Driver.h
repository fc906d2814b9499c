#pragma once
// The headless driver: runs a script of one command per line against a scene
// on a virtual clock (exactly 1/60 s of unscaled time per frame).
//
//   frames N | wait SECONDS | until PATH OP VALUE [timeout SECONDS]
//   dump [PATH] | expect PATH OP VALUE | clock +SECONDS | clock -SECONDS | pause | resume | quit
//
// OP is one of == != < <= > >= contains. PATH is a dotted path into the dump,
// whose top level holds "frame", "time" and the branches subsystems add.
// Subsystems extend it with AddCommand / AddBranch.
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/JsonValue.h"
#include "engine/core/Scene.h"

namespace app {

struct ScriptError {
    std::string message;
};

class Driver {
public:
    static constexpr double kFrameSeconds = 1.0 / 60.0;

    Driver(engine::Scene& scene, std::ostream& out, std::ostream& err);

    // A command gets its words after the name; it reports a script error by
    // throwing ScriptError (the driver adds file and line).
    using Command = std::function<void(const std::vector<std::string>& args)>;
    using Branch = std::function<Vantor::Core::JsonValue()>;
    void AddCommand(std::string name, Command command);
    void AddBranch(std::string name, Branch branch);

    // Exit status: 0 all expectations held, 1 one failed, 2 script or start-up error.
    int RunFile(const std::string& path);
    int Run(std::string_view script, const std::string& fileName);

    void Frame();
    void Frames(int64_t n);
    // Runs one frame of exactly kFrameSeconds; the default steps the scene, a
    // window replaces it with its own step (events, frame, drawing). A runner
    // that returns false ends the script (the window was closed).
    using FrameRunner = std::function<bool(double seconds)>;
    void SetFrameRunner(FrameRunner runner) { runner_ = std::move(runner); }
    // The whole dump, or the value at a dotted path (false when absent).
    Vantor::Core::JsonValue Dump() const;
    bool Lookup(std::string_view path, Vantor::Core::JsonValue& out) const;

    engine::Scene& scene() { return scene_; }
    int64_t framesRun() const { return frames_; }

private:
    bool Evaluate(const std::vector<std::string>& words, size_t at, Vantor::Core::JsonValue& actual,
                  bool& known) const;
    void Execute(const std::vector<std::string>& words);

    engine::Scene& scene_;
    std::ostream& out_;
    std::ostream& err_;
    std::map<std::string, Command, std::less<>> commands_;
    std::vector<std::pair<std::string, Branch>> branches_;
    FrameRunner runner_;
    int64_t frames_ = 0;
    bool failed_ = false;
    bool quit_ = false;
    std::string where_;  // "file:line" of the command running
};

// Value comparison used by expect/until: numbers numerically, strings as text.
bool Compare(const Vantor::Core::JsonValue& actual, std::string_view op,
             const Vantor::Core::JsonValue& expected);
// A script literal: JSON when it parses (5, 1.5, "a b", true, null), else the bare word as text.
Vantor::Core::JsonValue ParseLiteral(std::string_view word);
// Splits a line into words; "quoted words" stay one word (quotes kept).
std::vector<std::string> SplitWords(std::string_view line);

}  // namespace app
