#pragma once
// Debug overlay (development builds only) that exercises the three service
// bridges: company info, more games, the news board with its counts, and the
// rate-us prompt. Each control is 200 x 50 at a fixed place.
#include <string>

#include "engine/core/Component.h"

namespace services {

class TestQoServices : public engine::Component {
public:
    void OnGUI() override;
    // The counts box's text, as drawn.
    static std::string CountsText();
};

}  // namespace services
