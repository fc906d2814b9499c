// The preference store opening any file as prefs.db: it either loads or moves
// the file aside, and the store it gives keeps a value through a save.
#include <cstdlib>

#include "FuzzTarget.h"
#include "engine/prefs/PreferenceStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    auto dir = fuzz::FreshFolder("prefs");
    std::string path = (dir / "prefs.db").string();
    fuzz::WriteFile(path, fuzz::Text(data, size));
    {
        engine::PreferenceStore store(path);
        for (const auto& e : store.Entries()) store.HasKey(e.key);
        store.SetInt("fuzzCheck", 7);
        if (store.IsPersistent() && !store.Save()) std::abort();
    }
    engine::PreferenceStore reopened(path);
    if (reopened.IsPersistent() && reopened.GetInt("fuzzCheck") != 7) std::abort();
    return 0;
}
