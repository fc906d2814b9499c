#pragma once
// Clips by resource name, read from WAV files under the assets root and kept
// once loaded (their samples from the first play on, see AudioClip::OpenWav).
// A bare name looks in "Sfx/"; a name with a folder ("Sfx/x", "Music/y") is
// taken relative to the root. A clip that cannot be read is
// logged once by name and reads as null from then on.
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"

namespace engine {

class ClipLibrary {
public:
    // Defaults to $SKATE_ASSETS, else "assets".
    ClipLibrary();

    void SetAssetsRoot(std::string root);
    const std::string& assetsRoot() const { return root_; }

    std::shared_ptr<const AudioClip> Get(std::string_view name);
    // Registers a clip made in memory under its name (tests, generated tones).
    void Add(std::shared_ptr<const AudioClip> clip);
    void Clear();

    // The file a name resolves to, or "" when the name may not be used as a
    // path (absolute, "..", backslashes).
    std::string PathFor(std::string_view name) const;

private:
    std::string root_;
    std::mutex mutex_;
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips_;
    std::set<std::string, std::less<>> missing_;
};

}  // namespace engine
