/*
 * Sends the records whose Queue is not generated from a field table or needs an extra step.
 * ClientInit, Init and Session copy themselves into shared ownership and go to their fill, whose
 * completion calls QueueNow on that same copy. DailyMissionReset and ClientOrrinContent have no
 * fill step: they build their JSON text here and pass it straight to detail::QueueJson.
 */
#include "analytics/TessalyCustom.h"

#include <memory>

#include "analytics/Logger.h"
#include "analytics/TessalyFill.h"
#include "core/Json.h"

namespace Vantor::Analytics::TessalyCustom {

// The fill may finish later on another thread, so it gets a copy of its own.
void ClientInit::Queue() const {
    try {
        // The completion captures the shared copy, so it lives until the fill has finished, and
        // the caller may change or destroy its own record as soon as Queue returns.
        auto evt = std::make_shared<ClientInit>(*this);
        TessalyFill::RequestFillClientInit(evt, [evt] { evt->QueueNow(); });
    } catch (const std::exception& e) {
        Logger::Log(std::string("[ERROR] Error queueing the ClientInit event: ") + e.what());
    }
}

void Init::Queue() const {
    try {
        auto evt = std::make_shared<Init>(*this);
        TessalyFill::RequestFillInit(evt, [evt] { evt->QueueNow(); });
    } catch (const std::exception& e) {
        Logger::Log(std::string("[ERROR] Error queueing the Init event: ") + e.what());
    }
}

void Session::Queue() const {
    try {
        auto evt = std::make_shared<Session>(*this);
        TessalyFill::RequestFillSession(evt, [evt] { evt->QueueNow(); });
    } catch (const std::exception& e) {
        Logger::Log(std::string("[ERROR] Error queueing the Session event: ") + e.what());
    }
}

void DailyMissionReset::Queue() const {
    detail::QueueJson(kTypeName, "{}");
}

bool ClientOrrinContent::Validate() const {
    // Both lists are checked before returning, so two empty lists log two warnings.
    bool ok = true;
    if (clientContent_.empty()) {
        Logger::Log("[WARN ] Field ClientContent doesn't contain any item");
        ok = false;
    }
    if (orrinContent_.empty()) {
        Logger::Log("[WARN ] Field OrrinContent doesn't contain any item");
        ok = false;
    }
    return ok;
}

namespace {
void WriteItems(const std::vector<ClientOrrinContent::Item>& items, std::string& out) {
    out += '[';
    // An empty list gives "[]"; items (a, b) and (c, d) give
    // [{"trial-name":"a","group-name":"b"},{"trial-name":"c","group-name":"d"}].
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out += ',';
        out += "{\"trial-name\":";
        Vantor::Core::Json::WriteString(items[i].TrialName, out);
        out += ",\"group-name\":";
        Vantor::Core::Json::WriteString(items[i].GroupName, out);
        out += '}';
    }
    out += ']';
}
}  // namespace

std::string ClientOrrinContent::Serialize() const {
    // The text carries no enclosing braces; Queue adds them.
    std::string out = "\"client_content\":";
    WriteItems(clientContent_, out);
    out += ",\"orrin_content\":";
    WriteItems(orrinContent_, out);
    return out;
}

void ClientOrrinContent::Queue() const {
    try {
        Validate();
        detail::QueueJson(kTypeName, "{" + Serialize() + "}");
    } catch (const std::exception& e) {
        Logger::Log(std::string("[ERROR] Error queueing the ClientOrrinContent event: ") + e.what());
    }
}

}  // namespace Vantor::Analytics::TessalyCustom
