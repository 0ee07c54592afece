#pragma once
// fw::Date: a point in time shown in local time, with the framework's short, long and SQL text forms.
// The current time can be fixed for tests (SetNowForTesting), since catalog and log names hold the date.

#include <cstdint>
#include <string>

namespace fw {

class Date {
public:
    Date(); // now (or the fixed test time)
    static Date FromUnix(int64_t seconds, int32_t nanoseconds = 0);
    static Date FromLocal(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

    int Year() const;
    int Month() const; // 1-12
    int Day() const;   // 1-31
    int Hour() const;
    int Minute() const;
    int Second() const;

    std::string ShortDate() const;   // the locale's short date form
    std::string LongDate() const;    // the locale's long date form
    std::string ShortTime() const;   // the locale's short time form
    std::string LongTime() const;    // the locale's long time form
    std::string SQLDate() const;     // YYYY-MM-DD
    std::string SQLDateTime() const; // YYYY-MM-DD HH:MM:SS
    // SQLDateTime added to out, without a string of its own.
    void AppendSQLDateTime(std::string& out) const;

    int64_t UnixSeconds() const { return seconds_; }
    int32_t Nanoseconds() const { return nanos_; }

    // Fix "now" for tests; ClearNowForTesting returns to the real clock.
    static void SetNowForTesting(int64_t unixSeconds);
    static void ClearNowForTesting();

private:
    struct NoClock {};
    explicit Date(NoClock) {}

    int64_t seconds_ = 0;
    int32_t nanos_ = 0;
};

} // namespace fw
