/*
 * Turns terms into text of the current language, with the tables, the current choice and the
 * listeners held in one shared State. LoadFolder hands each file's text to LoadTable, which checks
 * it, stores it as a table and picks a current language if there is none yet. Translate asks
 * TryTranslate for the text and falls back to the term, and TranslateWith passes that result
 * through ApplyParams. Loads and language changes raise generation, while listeners are called
 * only when a current language is set.
 */
#include "engine/locale/Localization.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "core/Json.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Utf8.h"

namespace engine {

namespace {

struct Table {
    LanguageInfo info;
    std::unordered_map<std::string, std::string> terms;
};

// current is an index into tables, or -1 for no language. It stays valid because a load appends a
// table or replaces one in place, and Reset clears both together. generation starts at 1, so a
// cache that starts at 0 counts as stale.
struct State {
    std::vector<Table> tables;
    std::vector<LanguageInfo> languages;
    int current = -1;
    uint64_t generation = 1;
    std::vector<std::pair<int, std::function<void()>>> listeners;
    int nextListener = 1;
    std::unordered_set<std::string> loggedMissing;
    std::string empty;
};

// Built on the first call, so it also works for code that runs during static initialisation.
State& S() {
    static State s;
    return s;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // tolower is undefined for negative values other than EOF, and char may be signed, hence the
    // cast to unsigned char first.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Returns the index in tables, or -1. The whole key is tried against codes and names before any
// regional cut, so a loaded "zh-TW" wins over "zh".
int FindLanguage(std::string_view nameOrCode) {
    auto& s = S();
    std::string key = Lower(nameOrCode);
    if (key.empty()) return -1;
    for (size_t i = 0; i < s.tables.size(); ++i)
        if (Lower(s.tables[i].info.code) == key || Lower(s.tables[i].info.name) == key)
            return static_cast<int>(i);
    // A regional code ("en-US", "zh_CN") finds its base language.
    size_t cut = key.find_first_of("-_");
    if (cut != std::string::npos) {
        // "en-US" becomes "en-us", the cut is at 2 and the base is "en". The base is compared with
        // codes only, not with names.
        std::string base = key.substr(0, cut);
        for (size_t i = 0; i < s.tables.size(); ++i)
            if (Lower(s.tables[i].info.code) == base) return static_cast<int>(i);
    }
    return -1;
}

void RebuildLanguages() {
    auto& s = S();
    s.languages.clear();
    for (auto& t : s.tables) s.languages.push_back(t.info);
}

// Calls listeners in the order they were added. Additions and removals made during a round count
// from the next round.
void NotifyLanguageChanged() {
    // A copy: a listener may add or remove listeners.
    auto listeners = S().listeners;
    for (auto& [id, fn] : listeners)
        if (fn) fn();
}

// Appends the code points of a UTF-8 text; bad bytes are skipped.
void CollectCodePoints(std::string_view text, std::set<uint32_t>& out) {
    // Decode reports through len how many bytes it used, and the loop moves on by that amount.
    for (size_t i = 0, len = 1; i < text.size(); i += len) {
        uint32_t cp = utf8::Decode(text, i, &len);
        if (cp != utf8::kReplacement) out.insert(cp);
    }
}

}  // namespace

void LocalParams::Set(std::string_view name, std::string value) {
    // Replacing a value keeps its place in the list. Equality compares items in order, so the same
    // pairs set in another order are not equal.
    for (auto& [n, v] : items_)
        if (n == name) {
            v = std::move(value);
            return;
        }
    items_.emplace_back(std::string(name), std::move(value));
}

// The pointer leads into the vector, so a later Set, Remove or Clear can invalidate it.
const std::string* LocalParams::Find(std::string_view name) const {
    for (auto& [n, v] : items_)
        if (n == name) return &v;
    return nullptr;
}

bool LocalParams::Remove(std::string_view name) {
    auto it = std::find_if(items_.begin(), items_.end(), [&](auto& p) { return p.first == name; });
    if (it == items_.end()) return false;
    items_.erase(it);
    return true;
}

int Localization::LoadFolder(std::string folder) {
    namespace fs = std::filesystem;
    if (folder.empty()) folder = Assets::Root() + "/Localization";
    std::error_code ec;
    std::vector<fs::path> files;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".json") files.push_back(it->path());
    // An error partway through the listing also ends here, and the files found up to then are not
    // loaded.
    if (ec || files.empty()) {
        Log::Warning("Localization: no term tables in " + folder);
        return 0;
    }
    // Directory order is unspecified. Sorting makes the outcome repeatable: of two files with the
    // same code the later one wins, and the first good table sets the starting language.
    std::sort(files.begin(), files.end());
    int loaded = 0;
    for (auto& f : files) {
        std::ifstream in(f, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        if (in.bad() || !in.is_open()) {
            Log::Warning("Localization: cannot read " + f.string());
            continue;
        }
        if (LoadTable(ss.str(), f.string())) ++loaded;
    }
    return loaded;
}

bool Localization::LoadTable(std::string_view json, std::string_view source) {
    using Vantor::Core::Json;
    using Vantor::Core::JsonValue;
    JsonValue doc;
    if (!Json::TryDeserialize(json, doc) || !doc.IsObject()) {
        Log::Warning("Localization: " + std::string(source) + " is not a JSON object");
        return false;
    }
    const JsonValue* code = doc.Find("code");
    const JsonValue* terms = doc.Find("terms");
    if (!code || !code->IsString() || code->AsString().empty() || !terms || !terms->IsObject()) {
        Log::Warning("Localization: " + std::string(source) +
                     " needs a \"code\" text and a \"terms\" object");
        return false;
    }
    Table t;
    t.info.code = code->AsString();
    const JsonValue* name = doc.Find("name");
    // A missing, empty or non-text name falls back to the code, so a language has something to
    // show in a list.
    t.info.name = name && name->IsString() && !name->AsString().empty() ? name->AsString() : t.info.code;
    for (auto& [term, text] : *terms->AsObject()) {
        // One bad term is skipped and the rest of the table still loads.
        if (!text.IsString()) {
            Log::Warning("Localization: " + std::string(source) + ": term \"" + term + "\" is not a text");
            continue;
        }
        t.terms[term] = text.AsString();
    }
    auto& s = S();
    int at = -1;
    for (size_t i = 0; i < s.tables.size(); ++i)
        if (Lower(s.tables[i].info.code) == Lower(t.info.code)) at = static_cast<int>(i);
    if (at >= 0) {
        // Replacing in place keeps the indexes of the other tables, and so current, unchanged.
        s.tables[at] = std::move(t);
    } else {
        s.tables.push_back(std::move(t));
    }
    RebuildLanguages();
    ++s.generation;
    // True for the first table and for the first one after Reset. Later loads leave current alone
    // and call no listener; they show only in generation.
    if (s.current < 0) {
        int en = FindLanguage("en");
        s.current = en >= 0 ? en : 0;
        NotifyLanguageChanged();
    }
    return true;
}

void Localization::SetTerm(std::string_view code, std::string_view term, std::string_view text) {
    int i = FindLanguage(code);
    if (i < 0) return;
    S().tables[i].terms[std::string(term)] = std::string(text);
    // Raised even if the text is the same as before. Listeners are not called.
    ++S().generation;
}

// On false, out keeps its old value. An empty text in the table counts as a translation and
// returns true.
bool Localization::TryTranslate(std::string_view term, std::string& out) {
    auto& s = S();
    if (s.current < 0) return false;
    auto& terms = s.tables[s.current].terms;
    auto it = terms.find(std::string(term));
    if (it == terms.end()) return false;
    out = it->second;
    return true;
}

std::string Localization::Translate(std::string_view term) {
    std::string out;
    if (TryTranslate(term, out)) return out;
    auto& s = S();
    // insert reports true only for a new entry, which limits the log to one line per term. The set
    // is keyed by the term alone, so a term missing in two languages is logged for the first one
    // only.
    if (!term.empty() && s.loggedMissing.insert(std::string(term)).second)
        Log::Write("Localization: no translation of \"" + std::string(term) + "\" in " +
                   (s.current >= 0 ? s.tables[s.current].info.code : std::string("(no language)")));
    return std::string(term);
}

// Copies text to out piece by piece; i is the first position not yet copied. Inserted values are
// not scanned again, so a value containing "{N}" stays as it is. With N = 5, "{a{N}}" first looks
// up "a{N", finds nothing and keeps the brace, then finds "N" and ends as "{a5}".
std::string Localization::ApplyParams(std::string_view text, const LocalParams& params) {
    if (params.empty()) return std::string(text);
    std::string out;
    out.reserve(text.size() + 16);
    size_t i = 0;
    while (i < text.size()) {
        size_t open = text.find('{', i);
        if (open == std::string_view::npos) break;
        size_t close = text.find('}', open + 1);
        if (close == std::string_view::npos) break;
        out.append(text, i, open - i);
        if (const std::string* v = params.Find(text.substr(open + 1, close - open - 1))) {
            out += *v;
            i = close + 1;
        } else {
            // Not a parameter: keep the brace and look again right after it.
            out += '{';
            i = open + 1;
        }
    }
    // Copies the rest after the last placeholder, including an opening brace that has no closing
    // one.
    out.append(text, i, std::string_view::npos);
    return out;
}

std::string Localization::TranslateWith(std::string_view term, const LocalParams& params) {
    return ApplyParams(Translate(term), params);
}

const std::vector<LanguageInfo>& Localization::Languages() {
    return S().languages;
}

bool Localization::HasLanguage(std::string_view nameOrCode) {
    return FindLanguage(nameOrCode) >= 0;
}

bool Localization::SetCurrentLanguage(std::string_view nameOrCode) {
    int i = FindLanguage(nameOrCode);
    if (i < 0) return false;
    auto& s = S();
    // Choosing the current language again succeeds without raising generation or calling
    // listeners.
    if (i == s.current) return true;
    s.current = i;
    // current and generation change before the listeners run, so a listener that translates again
    // gets the new texts.
    ++s.generation;
    NotifyLanguageChanged();
    return true;
}

// The reference leads into the table, so copy the name if it must outlive a later load or Reset.
const std::string& Localization::CurrentLanguage() {
    auto& s = S();
    return s.current >= 0 ? s.tables[s.current].info.name : s.empty;
}

const std::string& Localization::CurrentLanguageCode() {
    auto& s = S();
    return s.current >= 0 ? s.tables[s.current].info.code : s.empty;
}

uint64_t Localization::generation() {
    return S().generation;
}

// Ids start at 1 and keep counting across Reset, so an old id does not come to name a newer
// listener.
int Localization::AddLanguageChangedListener(std::function<void()> listener) {
    auto& s = S();
    int id = s.nextListener++;
    s.listeners.emplace_back(id, std::move(listener));
    return id;
}

// An unknown id changes nothing.
void Localization::RemoveListener(int id) {
    auto& l = S().listeners;
    l.erase(std::remove_if(l.begin(), l.end(), [id](auto& p) { return p.first == id; }), l.end());
}

std::string Localization::UsedCharacters() {
    std::set<uint32_t> cps;
    for (auto& t : S().tables) {
        CollectCodePoints(t.info.name, cps);
        for (auto& [term, text] : t.terms) {
            CollectCodePoints(term, cps);  // shown as such when untranslated
            CollectCodePoints(text, cps);
        }
    }
    std::string out;
    // The set yields code points in rising order, each once. Those below 0x20, such as line
    // breaks, are left out.
    for (uint32_t cp : cps)
        if (cp >= 0x20) utf8::Append(cp, out);
    return out;
}

std::string Localization::LanguageCharacters() {
    const auto& s = S();
    std::set<uint32_t> cps;
    for (size_t i = 0; i < s.tables.size(); ++i) {
        const auto& t = s.tables[i];
        CollectCodePoints(t.info.name, cps);
        const bool current = static_cast<int>(i) == s.current;
        for (auto& [term, text] : t.terms) {
            // Terms are taken from every table, since a term missing from the current one is shown
            // as itself.
            CollectCodePoints(term, cps);
            if (current) CollectCodePoints(text, cps);
        }
    }
    std::string out;
    for (uint32_t cp : cps)
        if (cp >= 0x20) utf8::Append(cp, out);
    return out;
}

void Localization::Reset() {
    auto& s = S();
    s.tables.clear();
    s.languages.clear();
    s.current = -1;
    // Counts on instead of returning to 1, so translations cached before the reset do not match by
    // chance. Listeners are not called here.
    ++s.generation;
    s.loggedMissing.clear();
}

}  // namespace engine
