// fw::Date: local-time views of a point in time. The text forms are made only when asked for, so a
// catalog run that records dates pays for formatting only when it writes them.

#include "platform/core/Date.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>

namespace fw {

namespace {

// A test override shared by all threads: while it is set, the default constructor takes
// g_nowSeconds with zero nanoseconds instead of reading the clock.
std::atomic<bool> g_nowFixed{false};
std::atomic<int64_t> g_nowSeconds{0};

// If localtime_r fails, for example on a time it cannot convert, the fields fall back to
// 1970-01-01 00:00:00, so the accessors never read uninitialised fields.
struct tm LocalParts(int64_t seconds) {
    struct tm parts {};
    const time_t t = static_cast<time_t>(seconds);
    if (!localtime_r(&t, &parts)) {
        parts = {};
        parts.tm_year = 70;
        parts.tm_mday = 1;
    }
    return parts;
}

QDate QtDate(const struct tm& p) { return QDate(p.tm_year + 1900, p.tm_mon + 1, p.tm_mday); }
// tm_sec may be 60 for a leap second, which QTime does not accept, so it is capped at 59.
QTime QtTime(const struct tm& p) { return QTime(p.tm_hour, p.tm_min, p.tm_sec > 59 ? 59 : p.tm_sec); }

std::string Utf8(const QString& s) { return s.toStdString(); }

} // namespace

Date::Date() {
    if (g_nowFixed.load()) {
        seconds_ = g_nowSeconds.load();
        nanos_ = 0;
        return;
    }
    // Reads the real-time clock down to nanoseconds.
    struct timespec ts {};
    clock_gettime(CLOCK_REALTIME, &ts);
    seconds_ = ts.tv_sec;
    nanos_ = static_cast<int32_t>(ts.tv_nsec);
}

Date Date::FromUnix(int64_t seconds, int32_t nanoseconds) {
    // The NoClock constructor skips the clock read, since both fields are overwritten at once.
    Date d{NoClock{}};
    d.seconds_ = seconds;
    d.nanos_ = nanoseconds;
    return d;
}

Date Date::FromLocal(int year, int month, int day, int hour, int minute, int second) {
    struct tm parts {};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    // tm_isdst = -1 lets mktime decide whether daylight saving applies. mktime also normalises
    // out-of-range fields, so month 13 rolls into January of the next year.
    parts.tm_isdst = -1;
    return FromUnix(static_cast<int64_t>(mktime(&parts)));
}

// Each accessor converts the time afresh and caches nothing, so reading all six fields runs
// localtime_r six times.
int Date::Year() const { return LocalParts(seconds_).tm_year + 1900; }
int Date::Month() const { return LocalParts(seconds_).tm_mon + 1; }
int Date::Day() const { return LocalParts(seconds_).tm_mday; }
int Date::Hour() const { return LocalParts(seconds_).tm_hour; }
int Date::Minute() const { return LocalParts(seconds_).tm_min; }
int Date::Second() const { return LocalParts(seconds_).tm_sec; }

std::string Date::ShortDate() const {
    return Utf8(QLocale::system().toString(QtDate(LocalParts(seconds_)), QLocale::ShortFormat));
}
std::string Date::LongDate() const {
    return Utf8(QLocale::system().toString(QtDate(LocalParts(seconds_)), QLocale::LongFormat));
}
std::string Date::ShortTime() const {
    return Utf8(QLocale::system().toString(QtTime(LocalParts(seconds_)), QLocale::ShortFormat));
}
std::string Date::LongTime() const {
    return Utf8(QLocale::system().toString(QtTime(LocalParts(seconds_)), QLocale::LongFormat));
}

std::string Date::SQLDate() const {
    const struct tm p = LocalParts(seconds_);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", p.tm_year + 1900, p.tm_mon + 1, p.tm_mday);
    return buf;
}

std::string Date::SQLDateTime() const {
    std::string text;
    AppendSQLDateTime(text);
    return text;
}

void Date::AppendSQLDateTime(std::string& out) const {
    const struct tm p = LocalParts(seconds_);
    const int year = p.tm_year + 1900;
    // The fixed 19 bytes hold exactly "YYYY-MM-DD HH:MM:SS" for four-digit years; 2024 is written
    // as two(0, 20) and then two(2, 24).
    if (year >= 0 && year <= 9999) {
        // The usual case, written digit by digit: a catalog may hold two dates for every item.
        char buf[19];
        // Writes the last two decimal digits of v, so a value of 100 or more still gives two
        // digits.
        auto two = [&buf](int at, int v) {
            buf[at] = static_cast<char>('0' + v / 10 % 10);
            buf[at + 1] = static_cast<char>('0' + v % 10);
        };
        two(0, year / 100);
        two(2, year % 100);
        buf[4] = '-';
        two(5, p.tm_mon + 1);
        buf[7] = '-';
        two(8, p.tm_mday);
        buf[10] = ' ';
        two(11, p.tm_hour);
        buf[13] = ':';
        two(14, p.tm_min);
        buf[16] = ':';
        two(17, p.tm_sec);
        // buf has no terminating NUL, so the length is passed explicitly.
        out.append(buf, sizeof buf);
        return;
    }
    // Negative years and years above 9999 go through snprintf, whose output can be wider than 19
    // characters.
    char buf[48];
    const int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year, p.tm_mon + 1, p.tm_mday,
                                p.tm_hour, p.tm_min, p.tm_sec);
    // snprintf returns the length it wanted, so capping it at sizeof buf - 1 appends only what was
    // actually written.
    if (n > 0) out.append(buf, std::min(static_cast<size_t>(n), sizeof buf - 1)); // as snprintf cut it
}

void Date::SetNowForTesting(int64_t unixSeconds) {
    g_nowSeconds.store(unixSeconds);
    // The seconds are stored before the flag, so a thread that sees the flag set (sequentially
    // consistent atomics) also reads the new seconds.
    g_nowFixed.store(true);
}

void Date::ClearNowForTesting() { g_nowFixed.store(false); }

} // namespace fw
