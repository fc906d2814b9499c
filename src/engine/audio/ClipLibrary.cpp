/*
 * Finds clips by name and remembers both hits and misses. Key reduces the spellings of a name to
 * one form, which serves as the map key and as the path below the root. Get looks in clips_, then
 * in missing_, and only then goes to the file. The mutex covers both containers and is held while
 * a file is opened, so other callers wait meanwhile.
 */
#include "engine/audio/ClipLibrary.h"

#include <cstdlib>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
// "coin", "coin.wav" and "Sfx/coin" all become "Sfx/coin"; "Music/theme.wav" becomes
// "Music/theme".
std::string Key(std::string_view name) {
    std::string key(name);
    if (key.find('/') == std::string::npos) key = "Sfx/" + key;
    if (key.size() > 4 && key.compare(key.size() - 4, 4, ".wav") == 0) key.resize(key.size() - 4);
    return key;
}
}  // namespace

ClipLibrary::ClipLibrary() : root_(Assets::Root()) {}

void ClipLibrary::SetAssetsRoot(std::string root) {
    std::lock_guard lock(mutex_);
    root_ = std::move(root);
    // Files already found stay; names that were missing may exist under the new root.
    missing_.clear();
}

std::string ClipLibrary::PathFor(std::string_view name) const {
    std::string key = Key(name);
    if (!Assets::IsSafeRelativePath(key)) return {};
    return root_ + "/" + key + ".wav";
}

std::shared_ptr<const AudioClip> ClipLibrary::Get(std::string_view name) {
    std::string key = Key(name);
    std::lock_guard lock(mutex_);
    if (auto it = clips_.find(key); it != clips_.end()) return it->second;
    if (missing_.count(key)) return nullptr;
    // PathFor takes no lock, which lets it be called here with the mutex already held.
    std::string path = PathFor(name);
    std::string error = "not a valid clip name";
    std::shared_ptr<AudioClip> clip;
    // The clip is named by the last part of the key: "Music/theme" gives "theme".
    if (!path.empty()) clip = AudioClip::OpenWav(path, key.substr(key.rfind('/') + 1), &error);
    if (!clip) {
        missing_.insert(key);
        Log::Warning("Audio clip \"" + key + "\" could not be loaded: " + error);
        return nullptr;
    }
    clips_.emplace(key, clip);
    return clip;
}

void ClipLibrary::Add(std::shared_ptr<const AudioClip> clip) {
    if (!clip) return;
    std::lock_guard lock(mutex_);
    std::string key = Key(clip->name());
    // A name that failed earlier would otherwise remain in missing_ beside its new clip.
    missing_.erase(key);
    clips_[key] = std::move(clip);
}

// Clips still held elsewhere, such as by a playing voice, live on through their shared pointers.
void ClipLibrary::Clear() {
    std::lock_guard lock(mutex_);
    clips_.clear();
    missing_.clear();
}

}  // namespace engine
