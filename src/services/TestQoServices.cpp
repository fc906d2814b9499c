/*
 * Draws a transparent overlay whose buttons call the bridges' current managers, next to a box with
 * the feed's counts. The managers are looked up again on each use and tested for null, so a bridge
 * that does not exist yet just leaves its button without effect.
 */
#include "services/TestQoServices.h"

#include <imgui.h>

#include "services/CompanyInfo.h"
#include "services/Newsfeed.h"
#include "services/Rate.h"

namespace services {

// Without a manager the text is "0 unread / 0 total", the same as with the inert backend.
std::string TestQoServices::CountsText() {
    auto* feed = NewsfeedManager::instance;
    const int unread = feed ? feed->UnreadNews() : 0;
    const int total = feed ? feed->TotalNews() : 0;
    return std::to_string(unread) + " unread / " + std::to_string(total) + " total";
}

void TestQoServices::OnGUI() {
    // ImGui calls need a current context, so nothing is drawn before one exists.
    if (!ImGui::GetCurrentContext()) return;
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(520, 270));
    ImGui::SetNextWindowBgAlpha(0.0f);
    if (ImGui::Begin("TestQoServices", nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings)) {
        const ImVec2 size(200, 50);
        ImGui::SetCursorPos(ImVec2(10, 10));
        if (ImGui::Button("CompanyInfo", size))
            if (auto* c = CompanyInfoManager::Instance()) c->DisplayCorporateInfo();
        ImGui::SetCursorPos(ImVec2(300, 10));
        if (ImGui::Button("MoreGames", size))
            if (auto* c = CompanyInfoManager::Instance()) c->DisplayMoreGamesPage();
        ImGui::SetCursorPos(ImVec2(10, 100));
        if (ImGui::Button("Newsfeed", size))
            if (auto* n = NewsfeedManager::instance) n->ShowBoard();
        ImGui::SetCursorPos(ImVec2(300, 100));
        ImGui::BeginChild("counts", size, true);
        ImGui::TextUnformatted(CountsText().c_str());
        ImGui::EndChild();
        ImGui::SetCursorPos(ImVec2(10, 200));
        if (ImGui::Button("RateIt", size))
            if (auto* r = RateManager::instance) r->ShowPopupOnConditions();
    }
    // Outside the if because ImGui requires End after each Begin, even when Begin returned false.
    ImGui::End();
}

}  // namespace services
