/*
 * Supplies wall-clock time in UTC and local form and converts ticks to and from calendar dates.
 * Time comes from a replaceable source or the system clock, plus an adjustable advance; the local
 * offset is either pinned or taken from the system's zone. These settings are shared by the whole
 * process and read and written under one mutex. FixedWallClock pins both time and offset for as
 * long as it exists.
 */
#include "engine/core/WallClock.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>
#include <mutex>

namespace engine {
namespace {
struct ClockState {
    std::mutex mutex;
    WallClock::Source source;
    bool fixedOffset = false;
    int64_t offset = 0;
    double advance = 0;
};
ClockState& State() {
    static ClockState s;
    return s;
}

// Days from 0001-01-01 to y-m-d in the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // January and February count as the end of the previous year, which puts the leap day last.
    // For 2000-03-01, era is 5 and doe 0, giving 5 * 146097 - 719468 = 11017 days after
    // 1970-01-01.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const int64_t daysFrom1970 = era * 146097 + static_cast<int64_t>(doe) - 719468;
    return daysFrom1970 + DateTime::kUnixEpochTicks / DateTime::kTicksPerDay;
}
}  // namespace

DateTime DateTime::FromUnixSeconds(double seconds) {
    return DateTime{kUnixEpochTicks}.AddSeconds(seconds);
}

// A float beyond int64 converts with undefined behaviour, so the sum is
// checked in doubles first.
DateTime DateTime::AddSeconds(double s) const {
    if (std::isnan(s)) return *this;
    double sum = static_cast<double>(ticks) + s * kTicksPerSecond;
    if (sum <= 0) return {0};
    if (sum >= static_cast<double>(kMaxTicks)) return {kMaxTicks};
    // Only the delta passes through a double. Present-day tick counts are too large for a double
    // to hold exactly, so returning the sum would lose ticks.
    return {ticks + static_cast<int64_t>(s * kTicksPerSecond)};
}

// Fields are not checked; the month must be 1 to 12. Hours, minutes and seconds simply add up, so
// hour 24 gives midnight of the next day.
DateTime DateTime::FromCivil(int year, int month, int day, int hour, int minute, int second) {
    int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    return {days * kTicksPerDay + (hour * 3600LL + minute * 60LL + second) * kTicksPerSecond};
}

double DateTime::ToUnixSeconds() const {
    return static_cast<double>(ticks - kUnixEpochTicks) / kTicksPerSecond;
}

CivilTime DateTime::Civil() const {
    // Expects ticks of zero or more; negative ones would leave a negative time of day.
    int64_t days = ticks / kTicksPerDay;
    int64_t rem = ticks % kTicksPerDay;
    // civil_from_days, shifted to the 1970 epoch.
    int64_t z = days - kUnixEpochTicks / kTicksPerDay + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    // mp counts months from March, so 10 means January, and the year is raised by one for January
    // and February.
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    CivilTime c{};
    c.year = static_cast<int>(y + (m <= 2));
    c.month = static_cast<int>(m);
    c.day = static_cast<int>(d);
    int64_t secs = rem / kTicksPerSecond;
    c.hour = static_cast<int>(secs / 3600);
    c.minute = static_cast<int>(secs / 60 % 60);
    c.second = static_cast<int>(secs % 60);
    c.subsecondTicks = rem % kTicksPerSecond;
    return c;
}

DateTime WallClock::UtcNow() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    DateTime base;
    if (s.source) {
        // Called with the mutex held, so a source must not call back into WallClock functions that
        // take the lock.
        base = s.source();
    } else {
        auto now = std::chrono::system_clock::now().time_since_epoch();
        base.ticks = DateTime::kUnixEpochTicks +
                     std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() / 100;
    }
    return base.AddSeconds(s.advance);
}

int64_t WallClock::LocalOffsetSeconds() {
    return LocalOffsetSecondsAt(UtcNow());
}

int64_t WallClock::LocalOffsetSecondsAt(DateTime utc) {
    {
        auto& s = State();
        std::lock_guard lock(s.mutex);
        // The lock covers only this block; the zone lookup below runs without it.
        if (s.fixedOffset) return s.offset;
    }
    // The zone's offset at that instant, not at the system's now: a pinned or
    // advanced clock may sit on the other side of a daylight-saving change.
    const int64_t unixTicks = utc.ticks - DateTime::kUnixEpochTicks;
    // Rounds down before 1970 as well: one tick before the epoch gives second -1, where plain
    // division would give 0.
    const int64_t seconds = unixTicks >= 0
                                ? unixTicks / DateTime::kTicksPerSecond
                                : -((-unixTicks + DateTime::kTicksPerSecond - 1) / DateTime::kTicksPerSecond);
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (!localtime_r(&t, &local)) return 0;
    return local.tm_gmtoff;
}

DateTime WallClock::LocalNow() {
    // One reading serves both the time and its offset, so they cannot fall on different sides of
    // an offset change.
    const DateTime utc = UtcNow();
    return utc.AddSeconds(static_cast<double>(LocalOffsetSecondsAt(utc)));
}

// An empty source brings back the system clock.
void WallClock::SetUtcSource(Source source) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.source = std::move(source);
}

void WallClock::SetLocalOffsetSeconds(int64_t offset) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // A separate flag, because 0 is a valid pinned offset.
    s.fixedOffset = true;
    s.offset = offset;
}

void WallClock::ClearLocalOffset() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.fixedOffset = false;
}

void WallClock::Advance(double seconds) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Calls add up, and a negative value moves the clock back.
    s.advance += seconds;
}

void WallClock::ResetAdvance() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.advance = 0;
}

// The source captures this, so the object must stay at its address while installed. Clearing the
// advance makes the clock begin exactly at utc.
FixedWallClock::FixedWallClock(DateTime utc, int64_t localOffsetSeconds) : now_(utc) {
    WallClock::SetUtcSource([this] { return now_; });
    WallClock::SetLocalOffsetSeconds(localOffsetSeconds);
    WallClock::ResetAdvance();
}

// Goes back to the system clock and zone rather than to settings made earlier, so lifetimes of two
// such objects must not overlap.
FixedWallClock::~FixedWallClock() {
    WallClock::SetUtcSource(nullptr);
    WallClock::ClearLocalOffset();
    WallClock::ResetAdvance();
}

}  // namespace engine
