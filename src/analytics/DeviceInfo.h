#pragma once
// What the device fill asks of the platform, behind one seam so that tests can
// inject their own device. LinuxDeviceInfo reads the real machine; the
// application facts (package id, version, screen) come from the
// app at start-up.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Vantor::Analytics {

enum class PlatformKind {
    MacEditor,
    Mac,
    Windows,
    WindowsEditor,
    IPhone,
    Android,
    Linux,
    Web,
    WindowsStoreX86,
    WindowsStoreX64,
    WindowsStoreArm,
    PlayStation4,
    XboxOne,
    AppleTv,
    Other,
};

class DeviceInfo {
public:
    // (advertising id, tracking enabled, error text); may arrive on any thread.
    using AdvertisingIdAnswer = std::function<void(std::string id, bool trackingEnabled, std::string error)>;

    virtual ~DeviceInfo() = default;

    virtual PlatformKind Platform() const = 0;
    virtual std::string PackageId() const = 0;
    virtual std::string AppVersion() const = 0;
    virtual std::string DeviceName() const = 0;  // user-visible name
    virtual std::string DeviceModel() const = 0;
    virtual std::string ProcessorType() const = 0;
    virtual int ProcessorCount() const = 0;
    virtual int64_t SystemMemoryMb() const = 0;
    virtual std::string OperatingSystem() const = 0;
    // The raw locale of the system language ("zh_CN.UTF-8", "de", "C", "").
    virtual std::string SystemLocale() const = 0;
    virtual int ScreenWidth() const = 0;   // pixels
    virtual int ScreenHeight() const = 0;  // pixels
    virtual float ScreenDpi() const = 0;   // 0 when unknown
    // False when the platform has no such request; otherwise answer is called
    // later (or at once) by the platform.
    virtual bool RequestAdvertisingIdentifier(AdvertisingIdAnswer answer) = 0;
};

class LinuxDeviceInfo : public DeviceInfo {
public:
    struct Application {
        std::string packageId;
        std::string version;
        int screenWidth = 0;
        int screenHeight = 0;
        float screenDpi = 0.0f;
    };

    LinuxDeviceInfo();
    explicit LinuxDeviceInfo(Application app);

    PlatformKind Platform() const override { return PlatformKind::Linux; }
    std::string PackageId() const override { return app_.packageId; }
    std::string AppVersion() const override { return app_.version; }
    std::string DeviceName() const override;
    std::string DeviceModel() const override;
    std::string ProcessorType() const override;
    int ProcessorCount() const override;
    int64_t SystemMemoryMb() const override;
    std::string OperatingSystem() const override;
    std::string SystemLocale() const override;
    int ScreenWidth() const override { return app_.screenWidth; }
    int ScreenHeight() const override { return app_.screenHeight; }
    float ScreenDpi() const override { return app_.screenDpi; }
    // Desktop Linux has no advertising identifier.
    bool RequestAdvertisingIdentifier(AdvertisingIdAnswer) override { return false; }

    // Parsers of the system files, exposed for tests on fixed texts.
    static std::string ProcessorFromCpuInfo(const std::string& cpuinfo);
    static int64_t MemoryMbFromMemInfo(const std::string& meminfo);
    // "NAME VERSION_ID" (or PRETTY_NAME) of an os-release text; "" if neither.
    static std::string DistributionFromOsRelease(const std::string& osRelease);
    // LC_ALL, then LC_MESSAGES, then LANG: the first one set and not empty.
    static std::string LocaleFromEnvironment(const char* lcAll, const char* lcMessages, const char* lang);

private:
    Application app_;
};

}  // namespace Vantor::Analytics
