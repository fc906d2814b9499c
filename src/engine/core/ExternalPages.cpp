/*
 * Filters links by scheme, records the accepted ones and hands them to the opener that was set.
 */
#include "engine/core/ExternalPages.h"

#include "engine/core/Log.h"

namespace engine {
namespace {
struct State {
    ExternalPages::Opener opener;
    std::vector<std::string> opened;
};
State& S() {
    static State s;
    return s;
}

bool Allowed(std::string_view url) {
    for (std::string_view scheme : {"https://", "http://", "mailto:", "market://"})
        if (url.substr(0, scheme.size()) == scheme) return true;
    return false;
}
}  // namespace

void ExternalPages::SetOpener(Opener opener) {
    S().opener = std::move(opener);
}

bool ExternalPages::Open(std::string_view url) {
    if (!Allowed(url) || url.find_first_of("\r\n") != std::string_view::npos) {
        Log::Warning("External page refused: " + std::string(url));
        return false;
    }
    std::string u(url);
    S().opened.push_back(u);
    // Only the latest 100 requests are kept; the oldest is dropped first.
    if (S().opened.size() > 100) S().opened.erase(S().opened.begin());
    Log::Write("Open page " + u);
    // Without an opener the request is still recorded and logged, but the result is false.
    return S().opener ? S().opener(u) : false;
}

const std::vector<std::string>& ExternalPages::opened() {
    return S().opened;
}

void ExternalPages::ClearOpened() {
    S().opened.clear();
}

}  // namespace engine
