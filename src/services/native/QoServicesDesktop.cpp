// The desktop "qoservices" module. Rate-us: the prompt conditions (sessions
// started, active time, days between prompts, positive experiences, prompts
// per version) over a small state file, with the prompt drawn by the game
// through the custom-prompt callback. News feed: a local JSON feed file with
// read marks kept beside the rate state. Company pages: opened through SDL's
// URL call. Callbacks fire from the module's own thread, as a platform
// service's would.
#include <SDL.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/Json.h"
#include "services/QoServicesApi.h"

// extern "C" keeps the names unmangled, so a lookup by plain name finds them; default visibility
// keeps them exported even when the build hides symbols.
#define QO_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using Clock = std::chrono::steady_clock;

// Callbacks leave on one module thread, in the order they were posted.
class CallbackThread {
public:
    // Queues the call and returns without waiting for it. The thread is started by the first post,
    // so a run that posts nothing creates none.
    void Post(std::function<void()> f) {
        std::lock_guard lock(mutex_);
        if (!thread_.joinable()) thread_ = std::thread([this] { Loop(); });
        queue_.push_back(std::move(f));
        wake_.notify_one();
    }
    // Sets the stop flag and waits for the thread. Calls already queued still run first, because
    // Loop leaves only once the queue is empty.
    ~CallbackThread() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        if (thread_.joinable()) thread_.join();
    }

private:
    void Loop() {
        std::unique_lock lock(mutex_);
        while (true) {
            // The condition covers both wake reasons and spurious wake-ups. With stop set and two
            // calls queued, the loop runs both and returns on the third pass.
            wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
            if (queue_.empty()) return;
            auto f = std::move(queue_.front());
            queue_.pop_front();
            // The callback runs without the lock, so it may post further callbacks; holding the
            // mutex here would deadlock such a call.
            lock.unlock();
            f();
            lock.lock();
        }
    }
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    std::thread thread_;
    bool stop_ = false;
};

struct Message {
    std::string id, title, body;
    bool urgent = false;
};

// Everything the module remembers, guarded by the one mutex. The helpers that take a State do not
// lock, so their caller must already hold it; the mutex is not recursive, and locking again inside
// them would hang.
struct State {
    std::mutex mutex;
    std::string dataFolder;
    std::string feedFile;
    bool openPages = true;
    std::string pages[5];  // support, more games, corporate, privacy, terms
    bool logs = false;

    // Rate-us.
    bool rateStarted = false, rateEnabled = true;
    // Thresholds set by the rate start call. The values here put no demand on sessions or
    // experiences and allow one prompt per version.
    uint32_t questionLimit = 1, minSessions = 0, minExperiences = 0;
    double minActiveSeconds = 0, minDays = 0;
    // Active time uses the steady clock, which ignores changes to the system time. The last prompt
    // is kept in Unix seconds instead, because it must still make sense in a later run.
    Clock::time_point sessionStart = Clock::now();
    int64_t sessions = 0, experiences = 0, shownThisVersion = 0;
    double lastPromptUnix = 0;
    std::string version;
    bool promptUp = false;
    qo_callback willAppear = nullptr, didAppear = nullptr, willDisappear = nullptr, didDisappear = nullptr;
    qo_prompt_callback prompt = nullptr;

    // News feed.
    bool feedRunning = false, boardUp = false;
    std::vector<Message> messages;
    // Holds ids rather than marks on the messages, so read state survives a reload of the feed and
    // can be kept for messages no longer in it.
    std::set<std::string> read;
    int32_t minSessionDuration = 0, urgentDelay = 0;
    qo_callback boardWill = nullptr, boardDid = nullptr, boardWillGo = nullptr, boardDidGo = nullptr;
    qo_uint_callback availability = nullptr, unreadChanged = nullptr;
};

State& S() {
    static State s;
    return s;
}
CallbackThread& Callbacks() {
    static CallbackThread t;
    return t;
}

// Copies the pointer into the queue, so replacing a callback later does not change a notice
// already posted. An unset callback is skipped.
void Fire(qo_callback cb) {
    if (cb) Callbacks().Post([cb] { cb(); });
}
void FireUint(qo_uint_callback cb, uint32_t v) {
    if (cb) Callbacks().Post([cb, v] { cb(v); });
}

// An empty result means no data folder is configured; SaveState then writes nothing.
std::string StatePath(const State& s, const char* name) {
    return s.dataFolder.empty() ? std::string() : s.dataFolder + "/" + name;
}

// "key value" lines; read marks as "read ID".
void LoadState(State& s) {
    // A file that cannot be opened ends the loop at once, leaving the values the caller set
    // beforehand. The caller therefore resets the fields first.
    std::ifstream in(StatePath(s, "qoservices.state"));
    std::string key;
    while (in >> key) {
        if (key == "sessions") in >> s.sessions;
        else if (key == "experiences") in >> s.experiences;
        else if (key == "lastPrompt") in >> s.lastPromptUnix;
        else if (key == "shown") {
            std::string version;
            int64_t n = 0;
            in >> version >> n;
            // The prompt count applies to one version. A file with "shown 1.0 1" read by version
            // 1.1 leaves the count as it was, so the per-version limit starts afresh.
            if (version == s.version) s.shownThisVersion = n;
        } else if (key == "read") {
            std::string id;
            in >> id;
            s.read.insert(id);
        } else {
            // Drops the rest of an unknown line, so its words are not mistaken for keys.
            std::string rest;
            std::getline(in, rest);
        }
    }
}

void SaveState(const State& s) {
    const std::string path = StatePath(s, "qoservices.state");
    if (path.empty()) return;
    std::ostringstream out;
    // An empty version is written as "-" because the reader expects two words after the key; a
    // blank would make it take the count for the version.
    out << "sessions " << s.sessions << "\nexperiences " << s.experiences << "\nlastPrompt " << s.lastPromptUnix
        << "\nshown " << (s.version.empty() ? "-" : s.version) << " " << s.shownThisVersion << "\n";
    for (const auto& id : s.read) out << "read " << id << "\n";
    // The text goes to a temporary file that then replaces the old one by rename, so a write that
    // fails at the check leaves the previous state file untouched. The inner block closes the
    // stream, and with it flushes the text, before the rename.
    const std::string temp = path + ".tmp";
    {
        std::ofstream f(temp, std::ios::trunc);
        f << out.str();
        if (!f) return;
    }
    std::rename(temp.c_str(), path.c_str());
}

double UnixNow() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Ids must be one word for the state file.
bool PlainId(const std::string& id) {
    // An id such as "my id" would be saved as "read my id" and come back as the id "my" followed
    // by an unknown key. The length is capped at 128 bytes.
    if (id.empty() || id.size() > 128) return false;
    for (char c : id)
        if (c <= ' ' || c == 127) return false;
    return true;
}

void LoadFeed(State& s) {
    // Cleared before anything can fail, so a missing or malformed file gives an empty feed and not
    // the previous one.
    s.messages.clear();
    std::ifstream in(s.feedFile, std::ios::binary);
    if (!in) return;  // no feed: nothing shown, nothing counted
    std::stringstream ss;
    ss << in.rdbuf();
    Vantor::Core::JsonValue root;
    if (!Vantor::Core::Json::TryDeserialize(ss.str(), root)) return;
    const auto* list = root.Find("messages");
    if (!list || !list->IsArray()) return;
    for (const auto& m : *list->AsArray()) {
        const auto* id = m.Find("id");
        // An entry without a usable id is skipped and the rest still load, since read marks depend
        // on the id. A missing title or body stays empty, and a missing urgent flag means not
        // urgent.
        if (!id || !id->IsString() || !PlainId(id->AsString())) continue;
        Message msg;
        msg.id = id->AsString();
        if (const auto* t = m.Find("title"); t && t->IsString()) msg.title = t->AsString();
        if (const auto* b = m.Find("body"); b && b->IsString()) msg.body = b->AsString();
        if (const auto* u = m.Find("urgent"); u && u->IsBool()) msg.urgent = u->AsBool();
        s.messages.push_back(std::move(msg));
    }
}

// Counts afresh from the messages and the read set. With a (urgent), b and c loaded and b read,
// the result is 2, or 1 when only urgent ones are asked for.
uint32_t Unread(const State& s, bool urgentOnly) {
    uint32_t n = 0;
    for (const auto& m : s.messages)
        if (!s.read.count(m.id) && (!urgentOnly || m.urgent)) ++n;
    return n;
}

// The caller holds the state mutex. All conditions must hold together, and a prompt already on
// screen refuses another.
bool RateConditionsLocked(const State& s) {
    if (!s.rateStarted || !s.rateEnabled || s.promptUp) return false;
    const double active = std::chrono::duration<double>(Clock::now() - s.sessionStart).count();
    // With a limit of 1, two sessions and 100 seconds, a first launch is refused (1 < 2); the
    // second passes once 100 seconds have gone by. After that prompt 1 < 1 fails, so the version
    // gets no other. A last prompt of 0 means there was none, which skips the day check; 2 days
    // would demand 172800 seconds.
    return s.shownThisVersion < static_cast<int64_t>(s.questionLimit) &&
           s.sessions >= static_cast<int64_t>(s.minSessions) && active >= s.minActiveSeconds &&
           s.experiences >= static_cast<int64_t>(s.minExperiences) &&
           (s.lastPromptUnix <= 0 || UnixNow() - s.lastPromptUnix >= s.minDays * 86400.0);
}

// Takes the prompt down and posts both disappear notices. The flag is tested and cleared under the
// lock, so a second answer to the same prompt returns early and posts nothing.
void ClosePrompt() {
    qo_callback will = nullptr, did = nullptr;
    {
        std::lock_guard lock(S().mutex);
        if (!S().promptUp) return;
        S().promptUp = false;
        will = S().willDisappear;
        did = S().didDisappear;
    }
    Fire(will);
    Fire(did);
}

// Both answers do the same here: they close the prompt, and the state keeps no record of which one
// was given.
void PromptRate() { ClosePrompt(); }
void PromptCancel() { ClosePrompt(); }

// Checks the conditions and claims the prompt under one lock, so of two competing calls the second
// finds promptUp set and gets 0. The notices and the drawing request share one queue, so the game
// hears will-appear and did-appear before it is asked to draw.
qo_bool ShowPrompt() {
    qo_callback will = nullptr, did = nullptr;
    qo_prompt_callback prompt = nullptr;
    {
        std::lock_guard lock(S().mutex);
        State& s = S();
        if (!RateConditionsLocked(s)) return 0;
        s.promptUp = true;
        // Counted and saved before the game draws anything, so quitting with the prompt open still
        // uses up this version's allowance and starts the wait in days.
        ++s.shownThisVersion;
        s.lastPromptUnix = UnixNow();
        SaveState(s);
        will = s.willAppear;
        did = s.didAppear;
        prompt = s.prompt;
    }
    Fire(will);
    Fire(did);
    // No platform dialog on a desktop: the game draws the prompt itself.
    if (prompt) Callbacks().Post([prompt] { prompt(&PromptRate, &PromptCancel); });
    return 1;
}

// The index must be 0 to 4, the order in which the pages were stored. Address and switch are
// copied under the lock, so opening the page does not hold up other calls into the module.
void OpenPage(int index) {
    std::string url;
    bool open = false;
    {
        std::lock_guard lock(S().mutex);
        url = S().pages[index];
        open = S().openPages;
    }
    if (url.empty()) return;
    if (open) SDL_OpenURL(url.c_str());
}

std::string Copy(const char* s) { return s ? std::string(s) : std::string(); }

}  // namespace

// Desktop set-up: where the module keeps its state, the feed file, whether
// pages really open (headless runs only record them) and the five page
// addresses. The strings are copied.
QO_EXPORT void qo_desktop_configure(const char* dataFolder, const char* feedFile, uint32_t openPages,
                                    const char* appVersion) {
    std::lock_guard lock(S().mutex);
    State& s = S();
    s.dataFolder = Copy(dataFolder);
    s.feedFile = Copy(feedFile);
    s.openPages = openPages != 0;
    // Folder and version have to be set before LoadState runs: one locates the file, the other
    // decides whether the saved prompt count applies.
    s.version = Copy(appVersion);
    // A configure is a launch: the state file says what earlier ones left.
    s.read.clear();
    s.rateStarted = s.feedRunning = s.boardUp = s.promptUp = false;
    // LoadState changes only the keys it finds, so without this reset a new data folder would
    // inherit the numbers of the previous one.
    s.sessions = s.experiences = s.shownThisVersion = 0;
    s.lastPromptUnix = 0;
    LoadState(s);
}

QO_EXPORT void qo_desktop_setPages(const char* support, const char* moreGames, const char* corporate,
                                   const char* privacy, const char* terms) {
    std::lock_guard lock(S().mutex);
    // This order is a contract with OpenPage, whose callers pass the positions as fixed numbers;
    // reordering it would open the wrong pages.
    const char* all[] = {support, moreGames, corporate, privacy, terms};
    for (int i = 0; i < 5; ++i) S().pages[i] = Copy(all[i]);
}

// The feed's messages as one JSON array into the caller's buffer; returns
// the length the whole text needs (without the NUL).
QO_EXPORT uint32_t qo_desktop_newsfeedMessages(char* buffer, uint32_t size) {
    std::string text;
    {
        std::lock_guard lock(S().mutex);
        Vantor::Core::JsonArray list;
        for (const auto& m : S().messages) {
            Vantor::Core::JsonObject o;
            o.Set("id", Vantor::Core::JsonValue(m.id));
            o.Set("title", Vantor::Core::JsonValue(m.title));
            o.Set("body", Vantor::Core::JsonValue(m.body));
            o.Set("urgent", Vantor::Core::JsonValue(m.urgent));
            o.Set("read", Vantor::Core::JsonValue(S().read.count(m.id) > 0));
            list.push_back(Vantor::Core::JsonValue(std::move(o)));
        }
        text = Vantor::Core::Json::Serialize(Vantor::Core::JsonValue(std::move(list)));
    }
    // A short buffer gets a cut but terminated text. With 100 bytes of text and a size of 64, 63
    // bytes and the NUL are written and 100 is returned, so the caller can retry with 101. A null
    // buffer just asks for the length.
    if (buffer && size > 0) {
        const size_t n = std::min<size_t>(text.size(), size - 1);
        std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n), buffer);
        buffer[n] = '\0';
    }
    return static_cast<uint32_t>(text.size());
}

// ---- Rate ----
QO_EXPORT void qo_rate_startWithDelegate(uint32_t questionLimitPerVersion, double minimumActiveTimePerSession,
                                         uint32_t minimumNumberOfSessionsStarted, double minimumDaysBetweenRatePopups,
                                         uint32_t minimumPostiveExperiences, const char*, const char*, const char*,
                                         const char*, qo_callback willAppear, qo_callback didAppear,
                                         qo_callback willDisappear, qo_callback didDisappear,
                                         qo_prompt_callback customPrompt, uint32_t) {
    std::lock_guard lock(S().mutex);
    State& s = S();
    s.questionLimit = questionLimitPerVersion;
    s.minActiveSeconds = minimumActiveTimePerSession;
    s.minSessions = minimumNumberOfSessionsStarted;
    s.minDays = minimumDaysBetweenRatePopups;
    s.minExperiences = minimumPostiveExperiences;
    s.willAppear = willAppear;
    s.didAppear = didAppear;
    s.willDisappear = willDisappear;
    s.didDisappear = didDisappear;
    s.prompt = customPrompt;
    // One session is counted per configure. Starting again replaces limits and callbacks but
    // neither adds a session nor restarts the active-time clock.
    if (!s.rateStarted) {
        ++s.sessions;  // this launch
        s.sessionStart = Clock::now();
        SaveState(s);
    }
    s.rateStarted = true;
}
// A snapshot that reserves nothing; ShowPrompt checks the conditions again when a prompt is
// requested.
QO_EXPORT qo_bool qo_rate_canShowRatePopup() {
    std::lock_guard lock(S().mutex);
    return RateConditionsLocked(S()) ? 1 : 0;
}
QO_EXPORT qo_bool qo_rate_showRatePopup() { return ShowPrompt(); }
QO_EXPORT qo_bool qo_rate_showRatePopupWithId(const char*) { return ShowPrompt(); }
QO_EXPORT qo_bool qo_rate_requestIgnoreAppOnBackgroundOnce() { return 0; }
QO_EXPORT void qo_rate_disable() {
    std::lock_guard lock(S().mutex);
    S().rateEnabled = false;
}
QO_EXPORT void qo_rate_enable() {
    std::lock_guard lock(S().mutex);
    S().rateEnabled = true;
}
QO_EXPORT void qo_rate_experienceCompleted() {
    std::lock_guard lock(S().mutex);
    // Saved at each step, so experiences add up over launches towards the required minimum.
    ++S().experiences;
    SaveState(S());
}
QO_EXPORT void qo_rate_setLogsEnabled(uint32_t on) {
    std::lock_guard lock(S().mutex);
    S().logs = on != 0;
}

// ---- Newsfeed ----
QO_EXPORT void qo_newsfeed_start(const char*) {
    qo_uint_callback availability = nullptr, unread = nullptr;
    uint32_t count = 0, available = 0;
    {
        std::lock_guard lock(S().mutex);
        LoadFeed(S());
        S().feedRunning = true;
        availability = S().availability;
        unread = S().unreadChanged;
        available = S().messages.empty() ? 0 : 1;
        count = Unread(S(), false);
    }
    FireUint(availability, available);
    FireUint(unread, count);
}

namespace {
// Opens the board if the feed runs, none is up and there are messages; the urgent variant also
// needs an unread urgent one. The refusals leave state untouched and post nothing.
qo_bool ShowBoard(bool urgentOnly) {
    qo_callback will = nullptr, did = nullptr;
    qo_uint_callback unread = nullptr;
    {
        std::lock_guard lock(S().mutex);
        State& s = S();
        if (!s.feedRunning || s.boardUp || s.messages.empty()) return 0;
        if (urgentOnly && Unread(s, true) == 0) return 0;
        s.boardUp = true;
        // Opening marks the whole feed as read, not just the urgent part, even for the urgent
        // board. That is why the unread notice below can send a plain 0.
        for (const auto& m : s.messages) s.read.insert(m.id);
        SaveState(s);
        will = s.boardWill;
        did = s.boardDid;
        unread = s.unreadChanged;
    }
    Fire(will);
    Fire(did);
    FireUint(unread, 0);
    return 1;
}
}  // namespace

QO_EXPORT qo_bool qo_newsfeed_showBoard() { return ShowBoard(false); }
QO_EXPORT qo_bool qo_newsfeed_showUrgentBoard() { return ShowBoard(true); }
// Applies the same tests as ShowBoard(true). An unread urgent message implies a non-empty feed, so
// that test is not repeated.
QO_EXPORT qo_bool qo_newsfeed_canShowUrgentBoard() {
    std::lock_guard lock(S().mutex);
    return S().feedRunning && !S().boardUp && Unread(S(), true) > 0 ? 1 : 0;
}
QO_EXPORT qo_bool qo_newsfeed_isRunning() {
    std::lock_guard lock(S().mutex);
    return S().feedRunning ? 1 : 0;
}
QO_EXPORT uint32_t qo_newsfeed_unreadMessagesCount() {
    std::lock_guard lock(S().mutex);
    return Unread(S(), false);
}
QO_EXPORT uint32_t qo_newsfeed_unreadUrgentMessagesCount() {
    std::lock_guard lock(S().mutex);
    return Unread(S(), true);
}
QO_EXPORT uint32_t qo_newsfeed_messagesCount() {
    std::lock_guard lock(S().mutex);
    return static_cast<uint32_t>(S().messages.size());
}
QO_EXPORT int32_t qo_newsfeed_minimumSessionDuration() {
    std::lock_guard lock(S().mutex);
    return S().minSessionDuration;
}
QO_EXPORT int32_t qo_newsfeed_urgentMessagesDelay() {
    std::lock_guard lock(S().mutex);
    return S().urgentDelay;
}
QO_EXPORT void qo_newsfeed_setMinimumSessionDuration(int32_t v) {
    std::lock_guard lock(S().mutex);
    S().minSessionDuration = v;
}
QO_EXPORT void qo_newsfeed_setUrgentMessagesDelay(int32_t v) {
    std::lock_guard lock(S().mutex);
    S().urgentDelay = v;
}
QO_EXPORT void qo_newsfeed_setPayingUser(uint32_t) {}
QO_EXPORT void qo_newsfeed_setSandBox(uint32_t) {}
QO_EXPORT void qo_newsfeed_setLogsEnabled(uint32_t) {}
QO_EXPORT void qo_newsfeed_setShowBadge(uint32_t) {}
QO_EXPORT void qo_newsfeed_dismissBoard() {
    qo_callback will = nullptr, did = nullptr;
    {
        std::lock_guard lock(S().mutex);
        // Dismissing when no board is up posts nothing, so disappear notices stay paired with an
        // earlier appearance.
        if (!S().boardUp) return;
        S().boardUp = false;
        will = S().boardWillGo;
        did = S().boardDidGo;
    }
    Fire(will);
    Fire(did);
}
// Forgets the read marks and saves that, so the next count calls treat the loaded messages as
// unread again. The rate figures in the same file are kept.
QO_EXPORT void qo_newsfeed_reset() {
    std::lock_guard lock(S().mutex);
    S().read.clear();
    SaveState(S());
}
// Generates one exported setter per callback. The assignment takes the lock because the start,
// show and dismiss calls read these fields under it; passing null turns a notice off.
#define QO_SET_CALLBACK(name, field, type)     \
    QO_EXPORT void name(type cb) {             \
        std::lock_guard lock(S().mutex);       \
        S().field = cb;                        \
    }
QO_SET_CALLBACK(qo_newsfeed_setNewsfeedBoardWillAppearCallback, boardWill, qo_callback)
QO_SET_CALLBACK(qo_newsfeed_setNewsfeedBoardDidAppearCallback, boardDid, qo_callback)
QO_SET_CALLBACK(qo_newsfeed_setNewsfeedBoardWillDisappearCallback, boardWillGo, qo_callback)
QO_SET_CALLBACK(qo_newsfeed_setNewsfeedBoardDidDisappearCallback, boardDidGo, qo_callback)
QO_SET_CALLBACK(qo_newsfeed_setNewsfeedAvailabilityChangedCallback, availability, qo_uint_callback)
QO_SET_CALLBACK(qo_newsfeed_setNewsfeedUnreadMessagesCountChangedCallback, unreadChanged, qo_uint_callback)

// ---- Company pages ----
QO_EXPORT void qo_displayCustomerSupportPage() { OpenPage(0); }
QO_EXPORT void qo_displayMoreGamesPage() { OpenPage(1); }
QO_EXPORT void qo_displayCorporateInfo() { OpenPage(2); }
QO_EXPORT void qo_displayPrivacyPolicy() { OpenPage(3); }
QO_EXPORT void qo_displayTermsAndConditions() { OpenPage(4); }

// ---- Consent service: no remote service on a desktop; every consent is
// answered as not relevant. ----
QO_EXPORT int32_t qo_gdpr_setupWithCustomToken(const char*, const char*, const char*, const char*) { return 1; }
QO_EXPORT int32_t qo_gdpr_setupWithAutoGeneratedToken(const char*, const char*, const char*, const char*, const char*) {
    return 1;
}
QO_EXPORT void qo_gdpr_setConsentStateDefaults(int32_t, int32_t, uint32_t, uint32_t, uint32_t) {}
// Answers through the callback thread like the other notices, so the caller gets control back
// without waiting for the callback.
QO_EXPORT void qo_gdpr_fetchCurrentConsents(uint32_t, qo_consents_callback cb) {
    if (!cb) return;
    Callbacks().Post([cb] {
        // Static, so the pointer handed to the callback does not refer to a stack array that
        // vanishes when this call ends.
        static const int32_t records[] = {0, 1, 0, 1, 1, 1, 1, 0, 1, 1};
        cb(0, records, 2);
    });
}
QO_EXPORT int32_t qo_gdpr_setUserAnswer(int32_t, uint32_t) { return 1; }
QO_EXPORT int32_t qo_gdpr_setKeywordForConsentType(int32_t, const char*) { return 1; }
QO_EXPORT void qo_gdpr_setFetchTimeout(double) {}
QO_EXPORT void qo_gdpr_setCachedDataValidityDuration(int32_t, int32_t) {}
QO_EXPORT void qo_gdpr_invalidateCachedData(int32_t) {}
QO_EXPORT void qo_gdpr_invalidateAllCachedData() {}
QO_EXPORT void qo_gdpr_forgetUser() {}
QO_EXPORT int32_t qo_gdpr_setExpirationTimeForAutoGeneratedTokens(int64_t) { return 1; }
QO_EXPORT void qo_gdpr_setDateOfBirthTimestampForAutoGeneratedTokens(int64_t) {}
