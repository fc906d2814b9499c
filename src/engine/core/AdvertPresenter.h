#pragma once
// The platform's rewarded advert presenter: the game asks it to show an
// advert by placement name with a kind number, and hears back exactly once
// how it went. A device build puts the platform's presenter behind this; the
// desktop edition shows its own modal advert.
#include <functional>
#include <string>

namespace engine {

enum class AdvertOutcome {
    Completed,  // watched to the end: the reward is due
    Closed,     // closed early: nothing is due
    NoFill,     // no advert to show
};

struct AdvertRequest {
    std::string placement;  // "WatchADs", "WatchToGetGems", "WatchToGetStarterPack"
    int kind = 0;
};

class AdvertPresenter {
public:
    using Done = std::function<void(AdvertOutcome)>;
    virtual ~AdvertPresenter() = default;
    // Shows the advert; `done` runs once, at once or on a later frame.
    virtual void Show(const AdvertRequest& request, Done done) = 0;
};

}  // namespace engine
