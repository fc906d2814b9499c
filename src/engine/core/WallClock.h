#pragma once
// Wall clocks behind one seam. Times are .NET-style ticks: 100 ns units since
// 0001-01-01 00:00, which is what stored time stamps and analytics use.
#include <cstdint>
#include <functional>

namespace engine {

struct CivilTime {
    int year, month, day;      // month 1-12, day 1-31
    int hour, minute, second;  // 0-23, 0-59, 0-59
    int64_t subsecondTicks;    // 0 .. 9,999,999
};

struct DateTime {
    static constexpr int64_t kTicksPerSecond = 10'000'000;
    static constexpr int64_t kTicksPerMillisecond = 10'000;
    static constexpr int64_t kTicksPerDay = 86'400 * kTicksPerSecond;
    // Ticks of 1970-01-01 00:00.
    static constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;
    // Ticks of 9999-12-31 23:59:59.9999999, the largest valid value.
    static constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;

    int64_t ticks = 0;

    static DateTime FromUnixSeconds(double seconds);
    static DateTime FromCivil(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    double ToUnixSeconds() const;
    CivilTime Civil() const;
    // Results beyond the valid range stop at its ends; NaN adds nothing.
    DateTime AddSeconds(double s) const;
    double SecondsSince(DateTime earlier) const {
        return static_cast<double>(ticks - earlier.ticks) / kTicksPerSecond;
    }
    // Midnight of the same day.
    DateTime Date() const { return {ticks - ticks % kTicksPerDay}; }
    auto operator<=>(const DateTime&) const = default;
};

class WallClock {
public:
    using Source = std::function<DateTime()>;

    static DateTime UtcNow();
    static DateTime LocalNow();           // UtcNow shifted by the local offset
    static int64_t LocalOffsetSeconds();  // the zone's offset at UtcNow()
    static int64_t LocalOffsetSecondsAt(DateTime utc);

    // Tests and the headless driver: replace the UTC source (null restores the
    // system clock), fix the local offset, or move both clocks forward.
    static void SetUtcSource(Source source);
    static void SetLocalOffsetSeconds(int64_t offset);
    static void ClearLocalOffset();
    static void Advance(double seconds);
    static void ResetAdvance();
};

// Restores the system clock when it goes out of scope.
class FixedWallClock {
public:
    explicit FixedWallClock(DateTime utc, int64_t localOffsetSeconds = 0);
    ~FixedWallClock();
    void Set(DateTime utc) { now_ = utc; }
    void Advance(double s) { now_ = now_.AddSeconds(s); }

private:
    DateTime now_;
};

}  // namespace engine
