// Store prices from the platform's localised list.
#include "content/Data.h"

namespace content {

std::string Data::GetLocalisedPrice(std::string_view iap_id) const {
    for (const auto& p : localisedPrices)
        if (p.inapp_id == iap_id) return p.price;
    return {};
}

void Data::InitPrices() {
    // Each item takes the first price listed for it; items without one keep theirs.
    auto apply = [this](auto& items) {
        for (auto& item : items)
            for (const auto& p : localisedPrices)
                if (p.inapp_id == item.iap_id) {
                    item.price = p.price;
                    break;
                }
    };
    apply(locations);
    apply(characters);
    apply(boards);
    if (onPricesChanged) onPricesChanged();
}

}  // namespace content
