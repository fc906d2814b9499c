#pragma once
// The company pages: customer support, more games, corporate information,
// privacy policy, terms and conditions. Screens call the manager, which
// forwards to its backend; the native backend asks the module to open the page
// (the desktop module uses the platform's URL handler).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace services {

class CompanyInfoImplementation {
public:
    virtual ~CompanyInfoImplementation() = default;
    virtual void Initialize() = 0;
    virtual void DisplayCustomerSupportPage() = 0;
    virtual void DisplayMoreGamesPage() = 0;
    virtual void DisplayCorporateInfo() = 0;
    virtual void DisplayPrivacyPolicy() = 0;
    virtual void DisplayTermsAndConditions() = 0;
};

class FakeCompanyInfoImplementation : public CompanyInfoImplementation {
public:
    void Initialize() override {}
    void DisplayCustomerSupportPage() override {}
    void DisplayMoreGamesPage() override {}
    void DisplayCorporateInfo() override {}
    void DisplayPrivacyPolicy() override {}
    void DisplayTermsAndConditions() override {}
};

class CApiCompanyInfoImplementation : public engine::Component, public CompanyInfoImplementation {
public:
    void Initialize() override {}
    void DisplayCustomerSupportPage() override;
    void DisplayMoreGamesPage() override;
    void DisplayCorporateInfo() override;
    void DisplayPrivacyPolicy() override;
    void DisplayTermsAndConditions() override;
};

class CompanyInfoManager : public engine::Component {
public:
    static CompanyInfoManager* Instance() { return instance; }
    CompanyInfoImplementation* implementation = nullptr;

    void Awake() override;
    void OnDestroy() override;
    void Initialize();

    void DisplayCustomerSupportPage();
    void DisplayMoreGamesPage();
    void DisplayCorporateInfo();
    void DisplayPrivacyPolicy();
    void DisplayTermsAndConditions();

    // The pages asked for, oldest first (for the driver).
    const std::vector<std::string>& asked() const { return asked_; }

private:
    static CompanyInfoManager* instance;
    std::unique_ptr<FakeCompanyInfoImplementation> fake_;
    std::vector<std::string> asked_;
};

}  // namespace services
