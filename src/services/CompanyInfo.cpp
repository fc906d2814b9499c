/*
 * Passes requests for company pages to one of two backends, chosen once in Initialize: native
 * module calls when the module is available, otherwise a fake that does nothing. Awake has to run
 * before a page is requested, because implementation is null until then.
 */
#include "services/CompanyInfo.h"

#include "engine/core/GameObject.h"
#include "services/QoModule.h"

namespace services {

CompanyInfoManager* CompanyInfoManager::instance = nullptr;

namespace {
// A function the module does not provide is skipped silently.
void Call(const char* name) {
    if (auto f = QoModule::Instance().Function<void (*)()>(name)) f();
}
}  // namespace

void CApiCompanyInfoImplementation::DisplayCustomerSupportPage() { Call("qo_displayCustomerSupportPage"); }
void CApiCompanyInfoImplementation::DisplayMoreGamesPage() { Call("qo_displayMoreGamesPage"); }
void CApiCompanyInfoImplementation::DisplayCorporateInfo() { Call("qo_displayCorporateInfo"); }
void CApiCompanyInfoImplementation::DisplayPrivacyPolicy() { Call("qo_displayPrivacyPolicy"); }
void CApiCompanyInfoImplementation::DisplayTermsAndConditions() { Call("qo_displayTermsAndConditions"); }

void CompanyInfoManager::Awake() {
    instance = this;
    if (auto* go = gameObject()) go->MarkPersistent();
    Initialize();
}

void CompanyInfoManager::Initialize() {
    // The native backend is a component on this game object; the fake is owned by fake_. In both
    // cases implementation is only a plain pointer to it.
    if (QoModule::Instance().Available() && gameObject()) {
        implementation = gameObject()->AddComponent<CApiCompanyInfoImplementation>();
    } else {
        fake_ = std::make_unique<FakeCompanyInfoImplementation>();
        implementation = fake_.get();
    }
    implementation->Initialize();
}

void CompanyInfoManager::OnDestroy() {
    // If another manager has since taken over the instance, it must stay registered.
    if (instance == this) instance = nullptr;
}

void CompanyInfoManager::DisplayCustomerSupportPage() {
    // Noted before forwarding, so the request is recorded even when the fake ignores it.
    asked_.emplace_back("support");
    implementation->DisplayCustomerSupportPage();
}
void CompanyInfoManager::DisplayMoreGamesPage() {
    asked_.emplace_back("moreGames");
    implementation->DisplayMoreGamesPage();
}
void CompanyInfoManager::DisplayCorporateInfo() {
    asked_.emplace_back("corporate");
    implementation->DisplayCorporateInfo();
}
void CompanyInfoManager::DisplayPrivacyPolicy() {
    asked_.emplace_back("privacy");
    implementation->DisplayPrivacyPolicy();
}
void CompanyInfoManager::DisplayTermsAndConditions() {
    asked_.emplace_back("terms");
    implementation->DisplayTermsAndConditions();
}

}  // namespace services
