#pragma once
// The manager's stand-ins for screens and dialogs still to come, each from a
// shared layout: a full screen with its title and a way back
// (UI/UIPlaceholder.json), a dialog with its title and a close button
// (UI/UIEmptyDialogue.json), and a banner with a fixed text
// (UI/UINotification.json). Every state can be reached and left.
#include <string>
#include <string_view>

#include "game/GameUI.h"

class UIPlaceholder : public UIScreen {
public:
    explicit UIPlaceholder(std::string_view title) : title_(title) {}
    const char* TypeName() const override { return "UIPlaceholder"; }
    void Bind(engine::LayoutBinder& layout) override;
    bool OnBack() override;

private:
    // Back where the player came from, else the nearest screen that leads on.
    static void GoBack();
    std::string title_;
};

class UIEmptyDialogue : public UIDialogue {
public:
    explicit UIEmptyDialogue(std::string_view title) : title_(title) {}
    const char* TypeName() const override { return "UIEmptyDialogue"; }
    void Bind(engine::LayoutBinder& layout) override;
    bool OnBack() override;

private:
    // The dialog of a state (the pinata prize) hands on to the result.
    void Leave();
    std::string title_;
};

class UIBanner : public UINotification {
public:
    explicit UIBanner(std::string_view term) : term_(term) {}
    const char* TypeName() const override { return "UIBanner"; }
    void Bind(engine::LayoutBinder& layout) override;

private:
    std::string term_;
};
