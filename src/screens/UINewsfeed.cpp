/*
 * Shows a list of news items in a fixed set of slots that Bind has looked up by numbered path, so
 * Bind must run before Open, which writes through those stored widgets.
 */
#include "screens/UINewsfeed.h"

#include "screens/ButtonSquash.h"

namespace screens {

void UINewsfeed::Bind(engine::LayoutBinder& layout) {
    UIDialogue::Bind(layout);
    for (size_t i = 0; i < kSlots; ++i) {
        const std::string base = "dialogue/item" + std::to_string(i);
        slots[i].root = layout.Bind(base);
        slots[i].title = layout.Bind<engine::Label>(base + "/titleText");
        slots[i].body = layout.Bind<engine::Label>(base + "/bodyText");
        slots[i].urgent = layout.Bind(base + "/urgentTag");
    }
    emptyText = layout.Bind<engine::Label>("dialogue/emptyText");
    moreText = layout.Bind<engine::Label>("dialogue/moreText");
    layout.Bind<engine::Button>("dialogue/ButtonClose");
    OnCommand("ButtonClose", [this](const std::string&) { ButtonClose(); });
    ButtonSquash::AttachAll(*this);
}

void UINewsfeed::Open(const std::vector<NewsItem>& items) {
    emptyText->SetActive(items.empty());
    for (size_t i = 0; i < kSlots; ++i) {
        // With two items, slots 0 and 1 are filled while 2 and 3 are hidden with their old text
        // left in place.
        const bool used = i < items.size();
        slots[i].root->SetActive(used);
        if (!used) continue;
        slots[i].title->SetText(items[i].title);
        slots[i].body->SetText(items[i].body);
        slots[i].urgent->SetActive(items[i].urgent);
    }
    moreText->SetActive(items.size() > kSlots);
    // Six items over four slots give 2. The size test also keeps this unsigned subtraction from
    // wrapping on a shorter list.
    if (items.size() > kSlots) moreText->SetParameter("VALUE", std::to_string(items.size() - kSlots));
    ShowDialogue();
}

}  // namespace screens
