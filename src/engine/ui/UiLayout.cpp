/*
 * Turns parsed JSON into a tree of widgets. Node picks a class from "type" and Apply fills it from
 * the node's keys, then calls Node for each child, so the two recurse down the tree; BuildInto
 * enters at Apply with a widget that exists already. Each object is read through a Reader, which
 * notes the keys asked for and warns about the others when it is destroyed. A bad value or child
 * is logged and loading goes on. The LayoutBinder functions at the end record what a screen's code
 * did not find in its layout.
 */
#include "engine/ui/UiLayout.h"

#include <set>
#include <string>

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ModelView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UiStyle.h"
#include "engine/ui/UiSystem.h"

namespace engine {

using Vantor::Core::JsonArray;
using Vantor::Core::JsonObject;
using Vantor::Core::JsonValue;

namespace {

// Typed access to one JSON object. The readers return true when a value was stored and false when
// the key is absent or of the wrong kind; only the second case is logged. The plain and vector
// readers then leave `out` as it was, so callers can pass a member that already holds its default.
class Reader {
public:
    // The object is held by reference and the source name as a view, so both must outlive the
    // Reader; the path is its own copy.
    Reader(const JsonObject& o, std::string_view source, std::string path)
        : o_(o), source_(source), path_(std::move(path)) {}
    ~Reader() {
        // Runs after all lookups are done, so a misspelt key is reported here. A known key with a
        // bad value was marked by Get and is not reported a second time.
        for (auto& [k, v] : o_)
            if (!used_.count(k)) Warn("unknown key \"" + k + "\"");
    }
    void Warn(const std::string& what) const {
        Log::Warning("UI layout " + std::string(source_) + ": " + path_ + ": " + what);
    }
    // Marks the key as used even when it is absent or the caller drops the result. Apply relies on
    // this to accept keys that are read elsewhere.
    const JsonValue* Get(const char* key) {
        used_.insert(key);
        return o_.Find(key);
    }
    bool Bool(const char* key, bool& out) {
        const JsonValue* v = Get(key);
        if (!v) return false;
        if (!v->IsBool()) return Bad(key, "true or false");
        out = v->AsBool();
        return true;
    }
    bool Float(const char* key, float& out) {
        const JsonValue* v = Get(key);
        if (!v) return false;
        if (!v->IsNumber()) return Bad(key, "a number");
        out = static_cast<float>(v->AsDouble());
        return true;
    }
    bool Int(const char* key, int& out) {
        const JsonValue* v = Get(key);
        if (!v) return false;
        if (!v->IsNumber()) return Bad(key, "a number");
        out = static_cast<int>(v->AsInt());
        return true;
    }
    bool String(const char* key, std::string& out) {
        const JsonValue* v = Get(key);
        if (!v) return false;
        if (!v->IsString()) return Bad(key, "a text");
        out = v->AsString();
        return true;
    }
    bool Vec2(const char* key, Vector2& out) {
        const JsonValue* v = Get(key);
        if (!v) return false;
        const JsonArray* a = v->AsArray();
        // The size is checked before the elements are indexed, so a short list is refused and not
        // read past its end. A list of three is refused too.
        if (!a || a->size() != 2 || !(*a)[0].IsNumber() || !(*a)[1].IsNumber()) return Bad(key, "[x, y]");
        out = {static_cast<float>((*a)[0].AsDouble()), static_cast<float>((*a)[1].AsDouble())};
        return true;
    }
    bool Vec3(const char* key, Vector3& out) {
        const JsonValue* v = Get(key);
        if (!v) return false;
        const JsonArray* a = v->AsArray();
        if (!a || a->size() != 3 || !(*a)[0].IsNumber() || !(*a)[1].IsNumber() || !(*a)[2].IsNumber())
            return Bad(key, "[x, y, z]");
        out = {static_cast<float>((*a)[0].AsDouble()), static_cast<float>((*a)[1].AsDouble()),
               static_cast<float>((*a)[2].AsDouble())};
        return true;
    }
    bool Colour(const char* key, Color& out) {
        const JsonValue* v = Get(key);
        if (!v) return false;
        // Resolve parses a text starting with "#" as hex and looks up anything else in the
        // palette, so "gold" works only while Style.json defines it.
        if (!v->IsString() || !UiStyle::Get().Resolve(v->AsString(), out))
            return Bad(key, "a colour of UI/Style.json, \"#RRGGBB\" or \"#RRGGBBAA\"");
        return true;
    }
    bool Alignment(const char* key, Align& out) {
        const JsonValue* v = Get(key);
        if (!v) return false;
        if (!v->IsString() || !AlignFromName(v->AsString(), out))
            return Bad(key, "an alignment such as \"MiddleCenter\"");
        return true;
    }
    // Returns false in every case, so a reader can log and fail in one statement. Code outside the
    // class calls it just for the log line.
    bool Bad(const char* key, const char* want) {
        Warn(std::string("\"") + key + "\" should be " + want);
        return false;
    }
    const std::string& path() const { return path_; }

private:
    const JsonObject& o_;
    std::string_view source_;
    std::string path_;
    // Each key passed to Get, whether the object has it or not; the destructor checks the object's
    // keys against it.
    std::set<std::string, std::less<>> used_;
};

// Null for an unknown type, which Node reports. The match is exact, so "button" is unknown. A new
// widget class needs a line here and, for keys of its own, a cast block in Apply.
std::unique_ptr<Widget> Make(const std::string& type) {
    if (type == "Widget" || type == "Panel") return std::make_unique<Widget>();
    if (type == "Image") return std::make_unique<Image>();
    if (type == "Label") return std::make_unique<Label>();
    if (type == "Button") return std::make_unique<Button>();
    if (type == "Toggle") return std::make_unique<Toggle>();
    if (type == "InputField") return std::make_unique<InputField>();
    if (type == "ScrollView") return std::make_unique<ScrollView>();
    if (type == "HorizontalLayout") return std::make_unique<HorizontalLayout>();
    if (type == "VerticalLayout") return std::make_unique<VerticalLayout>();
    if (type == "ModelView") return std::make_unique<ModelView>();
    if (type == "Particles") return std::make_unique<ParticleNode>();
    return nullptr;
}

void ReadImage(Reader& r, Image& img) {
    r.String("sprite", img.sprite);
    r.Colour("color", img.color);
    r.Colour("materialColor", img.materialColor);
    r.Float("cornerRadius", img.cornerRadius);
    // The presence of the key is what sets `filled`: an empty object is enough and gives a
    // horizontal fill with amount 1.
    if (const JsonValue* f = r.Get("fill")) {
        const JsonObject* fo = f->AsObject();
        if (!fo) {
            r.Bad("fill", "an object");
            // "fill" is the last key read here, so leaving early skips no other key.
            return;
        }
        Reader fr(*fo, "", r.path() + ".fill");
        img.filled = true;
        std::string method = "Horizontal";
        fr.String("method", method);
        img.fillMethod = method == "Radial360"  ? FillMethod::Radial360
                         : method == "Vertical" ? FillMethod::Vertical
                                                : FillMethod::Horizontal;
        // The value has already fallen back to Horizontal above; this only tells whoever wrote the
        // layout.
        if (method != "Radial360" && method != "Vertical" && method != "Horizontal")
            fr.Warn("unknown fill method \"" + method + "\"");
        fr.Int("origin", img.fillOrigin);
        fr.Bool("clockwise", img.fillClockwise);
        float amount = 1;
        fr.Float("amount", amount);
        img.SetFillAmount(amount);
    }
}

// Adds one click handler per text in the list, in list order. A leading "." sends the command to
// the button's own screen, anything else to the actions registered with the UI system. An entry
// that is not a text is logged and skipped, and the rest still load.
void ReadActions(Reader& r, const char* key, Button& b, UiSystem& sys) {
    const JsonValue* v = r.Get(key);
    if (!v) return;
    const JsonArray* a = v->AsArray();
    if (!a) {
        r.Bad(key, "a list of action names");
        return;
    }
    for (auto& item : *a) {
        if (!item.IsString()) {
            r.Bad(key, "a list of action names");
            continue;
        }
        // A copy, captured by value below: the JSON document is usually gone by the time of a
        // click.
        std::string spec = item.AsString();
        b.actions.push_back(spec);
        UiSystem* s = &sys;
        if (!spec.empty() && spec[0] == '.') {
            // A command of the screen the button is on, handled by its code.
            Button* button = &b;
            b.AddClickHandler([button, spec] {
                // The root is searched on each click because it is not known yet while loading: a
                // child is added to its parent only after Apply has finished with it.
                Widget* root = button;
                while (root->parent()) root = root->parent();
                // ".open:shop" has its colon at 5, so the name is the 4 characters from index 1,
                // "open", and the argument is "shop". Without a colon the name is all that follows
                // the dot and the argument is empty. Only the first colon splits.
                size_t colon = spec.find(':');
                std::string name = spec.substr(1, colon == std::string::npos ? std::string::npos : colon - 1);
                std::string arg = colon == std::string::npos ? std::string() : spec.substr(colon + 1);
                if (!root->HandleAction(name, arg))
                    Log::Warning("UI: screen \"" + root->name + "\" has no command \"" + name + "\"");
            });
            continue;
        }
        // Looked up at click time, so actions may be registered after loading.
        b.AddClickHandler([s, spec] { s->RunAction(spec); });
    }
}

// Declared ahead because Apply and Node call each other.
std::unique_ptr<Widget> Node(const JsonValue& node, std::string_view source, UiSystem& sys,
                             const std::string& parentPath);

// Reads a node's keys into `w` and builds its children. `into`: the node is
// the root of a screen whose widget the game made (its own class), so the
// node keeps the widget's name and must not ask for another type.
void Apply(Widget& w, const JsonObject& o, std::string_view source, UiSystem& sys,
           const std::string& parentPath, bool root, bool into) {
    // Looked up without a Reader, since the Reader needs the path and the path needs the name. The
    // key is marked as used right after the Reader is made.
    const JsonValue* nameV = o.Find("name");
    std::string name = nameV && nameV->IsString() ? nameV->AsString() : std::string();
    if (into && name.empty()) name = w.name;
    std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    // Lives until Apply returns, so this node's unknown keys are logged after the problems of its
    // children.
    Reader r(o, source, path.empty() ? "(unnamed)" : path);
    r.Get("name");
    // When `root` is false these two keys stay unread, and the Reader reports them as unknown.
    if (root) {
        r.Get("layer");      // the screen's, read by the UI system
        r.Get("templates");  // kept by the UI system for Instantiate
    }
    if (name.empty()) r.Warn("widget without a name");
    // The widget exists already, so its type can be checked but not chosen. A wrong one is logged
    // and the other keys are still read.
    if (into) {
        std::string type;
        if (r.String("type", type) && type != "Widget" && type != "Panel")
            r.Warn("a screen built by the game is a \"Widget\", not \"" + type + "\"");
    } else {
        r.Get("type");  // read by Node
        w.name = name;
    }
    RectTransform& rt = w.rect;
    Vector2 anchor;
    // "anchor" sets both corners to one point. The two specific keys are read after it, so either
    // of them can override its own corner.
    if (r.Vec2("anchor", anchor)) rt.anchorMin = rt.anchorMax = anchor;
    r.Vec2("anchorMin", rt.anchorMin);
    r.Vec2("anchorMax", rt.anchorMax);
    // `true` stretches with no inset given, a number such as 8 is passed as the inset, and `false`
    // is accepted and does nothing. The keys read below, such as "pos" and "size", are applied
    // later and so have the last word.
    if (const JsonValue* st = r.Get("stretch")) {
        if (st->IsBool() && st->AsBool())
            w.Stretch();
        else if (st->IsNumber())
            w.Stretch(static_cast<float>(st->AsDouble()));
        else if (!st->IsBool())
            r.Bad("stretch", "true or an inset");
    }
    r.Vec2("pivot", rt.pivot);
    r.Vec2("pos", rt.anchoredPosition);
    r.Vec2("size", rt.sizeDelta);
    // A number scales x and y alike and leaves z at 1, so 1.5 gives {1.5, 1.5, 1}. In a list z may
    // be left out: [2, 3] gives {2, 3, 1}.
    if (const JsonValue* sc = r.Get("scale")) {
        const JsonArray* a = sc->AsArray();
        if (sc->IsNumber()) {
            float s = static_cast<float>(sc->AsDouble());
            rt.localScale = {s, s, 1};
        } else if (a && (a->size() == 2 || a->size() == 3) && (*a)[0].IsNumber() && (*a)[1].IsNumber()) {
            rt.localScale = {static_cast<float>((*a)[0].AsDouble()), static_cast<float>((*a)[1].AsDouble()),
                             a->size() == 3 ? static_cast<float>((*a)[2].AsDouble()) : 1.0f};
        } else {
            r.Bad("scale", "a number or [x, y]");
        }
    }
    r.Float("rotation", rt.rotation);
    // SetActive is called even when the key is absent, so a layout that does not mention "active"
    // also activates a root the game made hidden.
    bool active = true;
    r.Bool("active", active);
    w.SetActive(active);
    r.Bool("raycastTarget", w.raycastTarget);
    r.Bool("blocking", w.blocksBeneath);

    // Separate ifs and not an else chain: a widget that casts to several of these classes reads
    // the keys of each.
    if (auto* img = dynamic_cast<Image*>(&w)) ReadImage(r, *img);
    if (auto* b = dynamic_cast<Button*>(&w)) {
        r.Bool("interactable", b->interactable);
        r.Bool("tintOnPress", b->tintOnPress);
        r.Colour("pressedTint", b->pressedTint);
        ReadActions(r, "onClick", *b, sys);
    }
    if (auto* l = dynamic_cast<Label*>(&w)) {
        std::string s;
        // `s` can serve both keys because a setter runs only when its own read succeeded. With
        // both present, the term is set last.
        if (r.String("text", s)) l->SetText(s);
        if (r.String("term", s)) l->SetTerm(s);
        if (const JsonValue* p = r.Get("params")) {
            if (const JsonObject* po = p->AsObject()) {
                // Parameters are handed over as text, so the number 5 becomes "5".
                for (auto& [k, v] : *po)
                    l->SetParameter(k, v.IsString() ? v.AsString() : std::to_string(v.AsInt()));
            } else {
                r.Bad("params", "an object");
            }
        }
        r.Alignment("align", l->alignment);
        r.Colour("color", l->color);
        r.Float("fontSize", l->fontSize);
        r.Bool("plain", l->plain);
        r.Bool("wrap", l->wrap);
        r.Bool("bestFit", l->bestFit);
        r.Float("minFontSize", l->minFontSize);
    }
    if (auto* in = dynamic_cast<InputField*>(&w)) {
        r.Bool("interactable", in->interactable);
        std::string s;
        if (r.String("text", s)) in->SetText(s);
        r.String("placeholder", in->placeholder);
        r.Bool("placeholderIsTerm", in->placeholderIsTerm);
        r.Int("characterLimit", in->characterLimit);
        r.Colour("textColor", in->textColor);
        r.Float("fontSize", in->fontSize);
        r.Alignment("align", in->alignment);
    }
    if (auto* sv = dynamic_cast<ScrollView*>(&w)) {
        r.Bool("horizontal", sv->horizontal);
        r.Bool("vertical", sv->vertical);
        r.Float("sensitivity", sv->scrollSensitivity);
        r.Bool("inertia", sv->inertia);
    }
    if (auto* lg = dynamic_cast<LayoutGroup*>(&w)) {
        r.Float("spacing", lg->spacing);
        if (const JsonValue* p = r.Get("padding")) {
            const JsonArray* a = p->AsArray();
            // One number covers all four sides: 8 gives {8, 8, 8, 8}. A list needs exactly four
            // entries, so one of two is refused.
            if (p->IsNumber()) {
                float v = static_cast<float>(p->AsDouble());
                lg->padding = {v, v, v, v};
            } else if (a && a->size() == 4) {
                lg->padding = {static_cast<float>((*a)[0].AsDouble()), static_cast<float>((*a)[1].AsDouble()),
                               static_cast<float>((*a)[2].AsDouble()),
                               static_cast<float>((*a)[3].AsDouble())};
            } else {
                r.Bad("padding", "a number or [left, right, top, bottom]");
            }
        }
        r.Alignment("childAlignment", lg->childAlignment);
        r.Bool("controlChildSize", lg->controlChildCrossSize);
        r.Bool("fitContent", lg->fitContent);
    }
    if (auto* mv = dynamic_cast<ModelView*>(&w)) {
        if (const JsonValue* c = r.Get("camera")) {
            if (const JsonObject* co = c->AsObject()) {
                // The nested object has its own Reader, so an unknown key in it is reported under
                // a path such as "Shop/Preview.camera".
                Reader cr(*co, source, path + ".camera");
                cr.Vec3("position", mv->camera.position);
                cr.Vec3("euler", mv->camera.eulerAngles);
                cr.Float("fov", mv->camera.fieldOfView);
                cr.Float("near", mv->camera.nearClip);
                cr.Float("far", mv->camera.farClip);
                cr.Colour("background", mv->camera.background);
            } else {
                r.Bad("camera", "an object");
            }
        }
    }
    if (auto* pn = dynamic_cast<ParticleNode*>(&w)) r.String("effect", pn->effect);

    // A toggle's keys are read here but applied after the children are built, because its graphics
    // are looked up among them.
    std::string onGraphic, offGraphic;
    bool isOn = false;
    auto* toggle = dynamic_cast<Toggle*>(&w);
    if (toggle) {
        r.String("onGraphic", onGraphic);
        r.String("offGraphic", offGraphic);
        r.Bool("isOn", isOn);
    }
    // Node returns null for a child it cannot build; that child is left out and its siblings still
    // load.
    if (const JsonValue* ch = r.Get("children")) {
        if (const JsonArray* a = ch->AsArray()) {
            for (auto& c : *a)
                if (auto child = Node(c, source, sys, path)) w.AddChild(std::move(child));
        } else {
            r.Bad("children", "a list");
        }
    }
    // Find can succeed only now that the children are attached. An empty name means no graphic and
    // gives no warning; a name that is not found gives one and is passed on as null.
    if (toggle) {
        Widget* on = onGraphic.empty() ? nullptr : w.Find(onGraphic);
        Widget* off = offGraphic.empty() ? nullptr : w.Find(offGraphic);
        if (!onGraphic.empty() && !on) r.Warn("no child \"" + onGraphic + "\" for onGraphic");
        if (!offGraphic.empty() && !off) r.Warn("no child \"" + offGraphic + "\" for offGraphic");
        toggle->SetIsOn(isOn, false);
        toggle->SetGraphics(on, off);
    }
}

// Builds one node with everything below it, or logs and returns null. A rejected node takes its
// children with it, as they are only read by Apply.
std::unique_ptr<Widget> Node(const JsonValue& node, std::string_view source, UiSystem& sys,
                             const std::string& parentPath) {
    const JsonObject* o = node.AsObject();
    if (!o) {
        Log::Warning("UI layout " + std::string(source) + ": " + parentPath + ": a widget must be an object");
        return nullptr;
    }
    // A missing "type", or one that is not a text, gives a plain Widget; only a text that Make
    // does not know is an error.
    std::string type = "Widget";
    if (const JsonValue* t = o->Find("type"); t && t->IsString()) type = t->AsString();
    std::unique_ptr<Widget> w = Make(type);
    if (!w) {
        const JsonValue* nameV = o->Find("name");
        std::string name = nameV && nameV->IsString() ? nameV->AsString() : std::string("(unnamed)");
        // There is no Reader yet, so the message is put together here in the same form as
        // Reader::Warn.
        Log::Warning("UI layout " + std::string(source) + ": " +
                     (parentPath.empty() ? name : parentPath + "/" + name) + ": unknown widget type \"" +
                     type + "\"");
        return nullptr;
    }
    Apply(*w, *o, source, sys, parentPath, parentPath.empty(), false);
    return w;
}
}  // namespace

// The empty parent path makes Node treat this as a root, which lets it carry "layer" and
// "templates".
std::unique_ptr<Widget> UiLayout::Build(const JsonValue& node, std::string_view source, UiSystem& sys) {
    return Node(node, source, sys, "");
}

// The screen's path starts each logged path and, when it is not empty, keeps the template from
// being read as a root.
std::unique_ptr<Widget> UiLayout::BuildTemplate(const JsonValue& node, std::string_view source,
                                                std::string_view screenPath, UiSystem& sys) {
    return Node(node, source, sys, std::string(screenPath));
}

// Fails only when the node is not an object, and then `root` is untouched. Bad keys are logged and
// still count as success.
bool UiLayout::BuildInto(Widget& root, const JsonValue& node, std::string_view source, UiSystem& sys) {
    const JsonObject* o = node.AsObject();
    if (!o) {
        Log::Warning("UI layout " + std::string(source) + ": a screen must be an object");
        return false;
    }
    Apply(root, *o, source, sys, "", true, true);
    return true;
}

// The log line gets the common prefix, while the kept one starts with the source, so problems()
// can be read without the log.
void LayoutBinder::Problem(const std::string& what) {
    std::string line = source_ + ": " + what;
    Log::Warning("UI layout " + line);
    problems_.push_back(line);
}

// Words the message in one of two ways: widget "Footer/ok" is not a Button, when something else
// has that path, or no widget "Footer/ok" (a Button), when nothing has.
void LayoutBinder::Missing(std::string_view path, bool wrongType, Widget& standIn) {
    std::string line = source_ + ": " + (wrongType ? "widget \"" : "no widget \"") + std::string(path) +
                       "\"" + (wrongType ? " is not a " : " (a ") + standIn.TypeName() +
                       (wrongType ? "" : ")");
    standIn.name = std::string(path) + " (missing)";
    Log::Warning("UI layout " + line);
    problems_.push_back(line);
}

}  // namespace engine
