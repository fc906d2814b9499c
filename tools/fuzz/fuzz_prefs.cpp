// The preference store opening any file as prefs.db: it either loads or moves
// the file aside, and the store it gives keeps a value through a save. An input
// whose first byte is odd is instead a list of (offset, byte) patches over a
// real store, which reaches the damaged-but-SQLite files whole random bytes
// rarely do (a changed header byte, a bad page).
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "FuzzTarget.h"
#include "engine/prefs/PreferenceStore.h"

namespace {
const std::string& RealStore() {
    static const std::string bytes = [] {
        auto dir = fuzz::FreshFolder("prefs-base");
        std::string path = (dir / "prefs.db").string();
        {
            engine::PreferenceStore store(path);
            store.SetString("userId", "A0123456789abcdef0123456789abcdef");
            store.SetInt("coinsCount", 1234);
            store.SetFloat("boardRotationSpeed", 0.55f);
            for (int i = 0; i < 40; ++i) store.SetInt("lo" + std::to_string(i) + "unlocked", i % 2);
            store.Save();
        }
        {
            engine::PreferenceStore checkpointed(path);  // closing folds the log into the file
        }
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }();
    return bytes;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    std::string file;
    if (size > 0 && data[0] % 2 == 1) {
        file = RealStore();
        for (size_t i = 1; i + 2 < size && !file.empty(); i += 3) {
            size_t offset = (static_cast<size_t>(data[i]) << 8 | data[i + 1]) % file.size();
            file[offset] = static_cast<char>(data[i + 2]);
        }
    } else {
        file.assign(fuzz::Text(data, size));
    }
    auto dir = fuzz::FreshFolder("prefs");
    std::string path = (dir / "prefs.db").string();
    fuzz::WriteFile(path, file);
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
