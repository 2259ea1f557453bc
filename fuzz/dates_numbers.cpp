// Dates and numbers read from outside: texts through the date parser in the patterns the app
// reads, each text read written back as the same text, times in seconds through the checked
// conversion and the market-zone helpers, and number texts through Decimal and the zh_CN number
// helpers, with Decimal's own promises checked: its text reads back to the same value, and
// arithmetic never traps.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/decimal.h"
#include "base/number_parse.h"
#include "fuzz_support.h"
#include "intl/date_text.h"
#include "intl/number_text.h"

namespace {

constexpr std::string_view kPatterns[] = {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm:ss:SSS",
                                          "yyyy-MM-dd HH:mm:ss.SSS", "yyyy-MM-dd", "HH:mm"};

void checkDecimal(const fc::Decimal& d) {
    const std::string text = d.toString();
    auto back = fc::Decimal::parse(text);
    if (!back || (d.isNaN() ? !back->isNaN() : !(*back == d))) __builtin_trap();
    (void)d.toDouble();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace fc;
    fuzz::ByteReader in(data, size);
    const auto selector = in.byte();
    const std::int64_t integer = in.int64();
    const double real = in.real();
    const std::string first = in.line(128);
    const std::string second = in.line(128);

    // Dates.
    const fc::DateFormatter formatter(kPatterns[selector % std::size(kPatterns)]);
    if (auto t = formatter.parse(first); t && formatter.format(*t) != first) __builtin_trap();
    if (auto t = checkedTimeFromSeconds(real)) (void)formatDate(*t, "yyyy-MM-dd HH:mm:ss.SSS");
    (void)Time::isSameHourMinute(real, static_cast<double>(integer));
    (void)Time::durationText(integer);

    // Numbers.
    auto a = Decimal::parse(first);
    auto b = parseLocalizedDecimal(second);
    if (a) checkDecimal(*a);
    if (b) checkDecimal(*b);
    if (a && b) {
        checkDecimal(*a + *b);
        checkDecimal(*a - *b);
        checkDecimal(*a * *b);
        (void)(*a <=> *b);
    }
    if (a) checkDecimal(a->rounded(static_cast<int>(integer % 1000), RoundingMode{selector % 3}));
    checkDecimal(Decimal::fromDouble(real));
    checkDecimal(Decimal::fromInt(integer));
    checkDecimal(makeDecimalNumber(first));
    (void)doubleFromText(second);
    (void)roundDecimalString(integer, first);
    (void)formatNumber(real, integer % 32, selector % 32);
    if (a) (void)formatNumber(*a, selector % 20 - 2, integer % 20);
    (void)detail::isPlainNumberText(first);
    return 0;
}
