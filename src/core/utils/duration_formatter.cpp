#include "core/utils/duration_formatter.h"

#include <array>
#include <cmath>
#include <map>

namespace zz {
namespace {

/// Seconds, minutes, hours and days; %1 stands for the number.
using Units = std::array<const char16_t*, 4>;

const Units& unitsOf(AppLocale locale) {
    static const std::map<AppLocale, Units> units{
        {AppLocale::ar, {u"%1 ثانية", u"%1 دقيقة", u"%1 ساعة", u"%1 يوم"}},
        {AppLocale::bn, {u"%1 সেকেন্ড", u"%1 মিনিট", u"%1 ঘণ্টা", u"%1 দিন"}},
        {AppLocale::de, {u"%1 Sek.", u"%1 Min.", u"%1 Std.", u"%1 T."}},
        {AppLocale::en, {u"%1 s", u"%1 min", u"%1 h", u"%1 d"}},
        {AppLocale::es, {u"%1 s", u"%1 min", u"%1 h", u"%1 d"}},
        {AppLocale::fa, {u"%1 ثانیه", u"%1 دقیقه", u"%1 ساعت", u"%1 روز"}},
        {AppLocale::fr, {u"%1 s", u"%1 min", u"%1 h", u"%1 j"}},
        {AppLocale::hi, {u"%1 सेकंड", u"%1 मिनट", u"%1 घंटे", u"%1 दिन"}},
        {AppLocale::id, {u"%1 dtk", u"%1 mnt", u"%1 jam", u"%1 hari"}},
        {AppLocale::it, {u"%1 s", u"%1 min", u"%1 h", u"%1 g"}},
        {AppLocale::ja, {u"%1秒", u"%1分", u"%1時間", u"%1日"}},
        {AppLocale::ko, {u"%1초", u"%1분", u"%1시간", u"%1일"}},
        {AppLocale::nl, {u"%1 s", u"%1 min", u"%1 u", u"%1 d"}},
        {AppLocale::pl, {u"%1 s", u"%1 min", u"%1 godz.", u"%1 dni"}},
        {AppLocale::pt, {u"%1 s", u"%1 min", u"%1 h", u"%1 d"}},
        {AppLocale::ru, {u"%1 с", u"%1 мин", u"%1 ч", u"%1 дн"}},
        {AppLocale::th, {u"%1 วินาที", u"%1 นาที", u"%1 ชั่วโมง", u"%1 วัน"}},
        {AppLocale::tr, {u"%1 sn", u"%1 dk", u"%1 sa", u"%1 gün"}},
        {AppLocale::uk, {u"%1 с", u"%1 хв", u"%1 год", u"%1 дн."}},
        {AppLocale::ur, {u"%1 سیکنڈ", u"%1 منٹ", u"%1 گھنٹے", u"%1 دن"}},
        {AppLocale::vi, {u"%1 giây", u"%1 phút", u"%1 giờ", u"%1 ngày"}},
        {AppLocale::zh, {u"%1 秒", u"%1 分钟", u"%1 小时", u"%1 天"}},
    };
    const auto found = units.find(locale);
    return found != units.end() ? found->second : units.at(AppLocale::en);
}

} // namespace

QString approximateDuration(std::chrono::seconds duration, AppLocale locale) {
    constexpr std::array<qint64, 4> unitSeconds{1, 60, 3'600, 86'400};
    const qint64 total = duration.count();
    std::size_t unit = unitSeconds.size() - 1;
    while (unit > 0 && total < unitSeconds[unit])
        --unit;
    const qint64 count = std::llround(double(total) / double(unitSeconds[unit]));
    // One pass, so that nothing in the number is read as a placeholder.
    return QString::fromUtf16(unitsOf(locale)[unit]).replace(QStringLiteral("%1"), QString::number(count));
}

} // namespace zz
