#pragma once
// Pages outside the game (the store page, support, the privacy policy) are
// opened through the platform's URL handler, never a shell command. The
// window build sets the opener (SDL's URL call); headless runs record the
// request in the log and in opened() so the driver and tests can see it.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ExternalPages {
public:
    using Opener = std::function<bool(const std::string& url)>;
    static void SetOpener(Opener opener);
    // Only http(s), mailto and market links are handed on; false when refused or failed.
    static bool Open(std::string_view url);
    static const std::vector<std::string>& opened();
    static void ClearOpened();
};

}  // namespace engine
