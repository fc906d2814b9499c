/*
 * Lets a test run the fill against a scripted device and observe when and how often it completes.
 * FillScope installs a FakeDevice and a configuration into TessalyFill's static state, and its
 * destructor drains the background tasks before putting the defaults back. The test passes
 * CompletionProbe's callback as the completion, then waits on the probe or reads its call count.
 * Because the device and configuration are process-wide, two scopes must not overlap.
 */
#pragma once
// A device the fill tests control, and a completion that counts its calls.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <string>

#include "analytics/BackgroundTasks.h"
#include "analytics/DeviceInfo.h"
#include "analytics/TessalyFill.h"

namespace Vantor::Analytics::Testing {

// Tests set the public fields directly, and each getter returns its field through Read(), which
// counts the access. The fields have no lock, so set them before a fill can read them on another
// thread.
class FakeDevice : public DeviceInfo {
public:
    // Unsupported refuses the request at once; Deferred accepts it and stays silent until the test
    // calls Answer().
    enum class AdvertisingId { Unsupported, Deferred };

    PlatformKind platform = PlatformKind::Linux;
    std::string packageId = "com.zorvane.halfpipe";
    std::string version = "2.4.1";
    std::string name = "Den PC";
    std::string model = "Box";
    std::string processor = "Fake CPU 3000";
    int cores = 6;
    int64_t memoryMb = 15'872;
    std::string os = "Linux 6.1.0 Test OS 12";
    std::string locale = "zh_CN.UTF-8";
    int width = 1920, height = 1080;
    float dpi = 96.0f;
    AdvertisingId advertisingId = AdvertisingId::Unsupported;

    // Every platform value read, for "nothing was asked" checks.
    mutable std::atomic<int> reads{0};
    // Counts refused requests too, and is separate from reads, which covers only the getters.
    std::atomic<int> advertisingRequests{0};

    PlatformKind Platform() const override { return Read(platform); }
    std::string PackageId() const override { return Read(packageId); }
    std::string AppVersion() const override { return Read(version); }
    std::string DeviceName() const override { return Read(name); }
    std::string DeviceModel() const override { return Read(model); }
    std::string ProcessorType() const override { return Read(processor); }
    int ProcessorCount() const override { return Read(cores); }
    int64_t SystemMemoryMb() const override { return Read(memoryMb); }
    std::string OperatingSystem() const override { return Read(os); }
    std::string SystemLocale() const override { return Read(locale); }
    int ScreenWidth() const override { return Read(width); }
    int ScreenHeight() const override { return Read(height); }
    float ScreenDpi() const override { return Read(dpi); }

    bool RequestAdvertisingIdentifier(AdvertisingIdAnswer answer) override {
        ++advertisingRequests;
        if (advertisingId == AdvertisingId::Unsupported) return false;
        std::lock_guard lock(mutex_);
        // A later request replaces the stored callback, so Answer() reaches only the latest one.
        answer_ = std::move(answer);
        return true;
    }
    // The platform's deferred answer (any thread; may be called repeatedly).
    void Answer(const std::string& id, bool tracking, const std::string& error = {}) {
        // The callback is copied under the lock and called after its release, so it may request
        // the identifier again without deadlocking on this non-recursive mutex. The original stays
        // stored, which is what makes repeated answers possible.
        AdvertisingIdAnswer answer;
        {
            std::lock_guard lock(mutex_);
            answer = answer_;
        }
        // With no accepted request yet the callback is empty, and the call does nothing.
        if (answer) answer(id, tracking, error);
    }

private:
    template <class T>
    T Read(const T& v) const {
        ++reads;
        return v;
    }
    std::mutex mutex_;
    AdvertisingIdAnswer answer_;
};

// Counts completion calls; tests wait for the first with a generous bound.
class CompletionProbe {
public:
    TessalyFill::Completion Callback() {
        // The callback shares ownership of the state, so a completion that arrives after the probe
        // is destroyed still has a valid mutex and counter.
        return [state = state_] {
            std::lock_guard lock(state->mutex);
            ++state->calls;
            state->changed.notify_all();
        };
    }
    bool WaitForCall(std::chrono::milliseconds bound = std::chrono::seconds(10)) const {
        std::unique_lock lock(state_->mutex);
        // The predicate is tested before sleeping, so a completion that came earlier is not
        // missed. False means the bound ran out; true means at least one call, so use Calls() to
        // check for exactly one.
        return state_->changed.wait_for(lock, bound, [&] { return state_->calls > 0; });
    }
    int Calls() const {
        std::lock_guard lock(state_->mutex);
        return state_->calls;
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        int calls = 0;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// Waits until every background task posted so far has run.
inline bool DrainBackgroundTasks() {
    // Shared with the posted task, which may still run after this function has given up waiting.
    auto done = std::make_shared<std::promise<void>>();
    auto future = done->get_future();
    BackgroundTasks::Shared().Post([done] { done->set_value(); });
    // False after ten seconds without the marker task running. The marker vouches for earlier
    // tasks only as long as tasks run one after another in the order posted.
    return future.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
}

// Installs a fake device and a configuration for one test, and restores the
// real device and the default configuration afterwards.
class FillScope {
public:
    explicit FillScope(TessalyFillConfig config = {}) : device(std::make_shared<FakeDevice>()) {
        // The device goes in before the configuration and the session reset, so whatever follows
        // already sees the fake.
        TessalyFill::SetDeviceInfo(device);
        TessalyFill::Configure(std::move(config));
        TessalyFill::ResetSessionBegin();
    }
    ~FillScope() {
        // Must come first: tasks still pending would otherwise run against the real device and the
        // default configuration.
        DrainBackgroundTasks();
        TessalyFill::SetDeviceInfo(nullptr);
        TessalyFill::Configure({});
        TessalyFill::ResetSessionBegin();
    }
    // Shared with TessalyFill, so a test can change the fields, read the counters or call Answer()
    // while the scope is active.
    std::shared_ptr<FakeDevice> device;
};

}  // namespace Vantor::Analytics::Testing
