#pragma once
// Term tables per language and the current language. A term is the key game
// code and layouts use (often the English sentence itself); its text may carry
// named placeholders such as "{VALUE}" or "{HOURS}", filled by TranslateWith.
//
// Tables are JSON files, one per language: {"code":"en","name":"English",
// "terms":{"term":"text",...}} (see assets/Localization/README.md). A term
// missing from the current table reads as the term itself and is logged once.
// Main thread only, like the rest of the UI.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// Named parameters in the order they were set; a later Set of the same name replaces it.
class LocalParams {
public:
    void Set(std::string_view name, std::string value);
    const std::string* Find(std::string_view name) const;
    bool Remove(std::string_view name);
    void Clear() { items_.clear(); }
    bool empty() const { return items_.empty(); }
    size_t size() const { return items_.size(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    bool operator==(const LocalParams&) const = default;

private:
    std::vector<std::pair<std::string, std::string>> items_;
};

struct LanguageInfo {
    std::string code;  // "en", "zh"
    std::string name;  // "English", "Chinese"
};

class Localization {
public:
    // Loads every *.json table in the folder (sorted by file name); returns how
    // many loaded. Bad files are logged and skipped. An empty folder argument
    // means $SKATE_ASSETS/Localization, else ./assets/Localization.
    static int LoadFolder(std::string folder = {});
    // One table from its text; false (logged with `source`) when malformed.
    // A table whose code is already loaded replaces it.
    static bool LoadTable(std::string_view json, std::string_view source = "table");
    // Adds or replaces one term in a loaded language (tests, tools).
    static void SetTerm(std::string_view code, std::string_view term, std::string_view text);

    // The text of `term` in the current language; the term itself when absent.
    static std::string Translate(std::string_view term);
    // False when the current language has no text for it.
    static bool TryTranslate(std::string_view term, std::string& out);
    // Translate, then replace each "{NAME}" whose NAME is a parameter.
    static std::string TranslateWith(std::string_view term, const LocalParams& params);
    // Placeholder substitution alone (texts that are not terms).
    static std::string ApplyParams(std::string_view text, const LocalParams& params);

    static const std::vector<LanguageInfo>& Languages();
    // By name ("English") or code ("en", case-insensitive; "en-US" finds "en").
    static bool HasLanguage(std::string_view nameOrCode);
    // False, and nothing changes, when the language is not loaded.
    static bool SetCurrentLanguage(std::string_view nameOrCode);
    static const std::string& CurrentLanguage();      // name; empty before any table loads
    static const std::string& CurrentLanguageCode();  // code

    // Rises by one at every change of language or of loaded texts, so cached
    // translations can tell they are stale.
    static uint64_t generation();
    // Called after the current language changed. Returns an id for RemoveListener.
    static int AddLanguageChangedListener(std::function<void()> listener);
    static void RemoveListener(int id);

    // Every distinct character of every loaded text, in UTF-8 (font atlas ranges).
    static std::string UsedCharacters();
    // What the current language can show: its texts, every table's language
    // name (the language choice lists them) and the term names.
    static std::string LanguageCharacters();

    // Drops tables, the current language and the logged-once set (tests).
    // Listeners stay: they belong to live objects that remove themselves.
    static void Reset();
};

}  // namespace engine
