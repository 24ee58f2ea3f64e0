/*
 * Runs table-driven checks on the number-text helpers. formatGeneral writes a value to a count of
 * significant digits with a given separator, and formatFixed writes it to a fixed count of
 * decimals. parseDecimal and parseInt32 get well-formed, partial and out-of-range text. A round
 * trip checks that formatGeneral output reads back through parseDecimal, and degreesAndMinutes
 * splits a value into whole degrees and rounded minutes. SCOPED_TRACE names each case so a failure
 * shows which text it expected.
 */
#include "base/number_text.h"

#include <gtest/gtest.h>

#include <limits>

using namespace zelvano;

TEST(NumberText, GeneralFormat) {
    struct Case {
        double value;
        int precision;
        char16_t separator;
        const char* text;
    };
    // Exponent form starts once a value needs more digits than the precision: 123456789012345 has
    // 15 and stays plain, while 1e15 has 16 and becomes 1E15. Rounding to the precision also hides
    // binary error, so 0.1 + 0.2 prints 0,3, and 99999999995 at 10 digits carries to 1E11.
    const Case cases[] = {
        {37.5, 15, u',', "37,5"},
        {37, 15, u',', "37"},
        {0, 15, u',', "0"},
        {-0.5, 15, u',', "-0,5"},
        {0.1 + 0.2, 15, u',', "0,3"},
        {151.2153, 15, u',', "151,2153"},
        {-33.856812345678901, 15, u',', "-33,8568123456789"},
        {123456789012345, 15, u',', "123456789012345"},
        {1e15, 15, u',', "1E15"},
        {1.25e20, 15, u',', "1,25E20"},
        {0.00001, 15, u',', "0,00001"},
        {0.0000015, 15, u',', "1,5E-6"},
        {37.5, 10, u'.', "37.5"},
        {-33.856812345678, 10, u'.', "-33.85681235"},
        {99999999995, 10, u'.', "1E11"},
        {0.99999999999, 10, u'.', "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(formatGeneral(c.value, c.precision, QChar(c.separator)), QString::fromLatin1(c.text));
    }
}

TEST(NumberText, FixedFormat) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    // Rounding may carry into the integer part (9.9996 becomes 10,000), 2.5 at no decimals gives
    // 3, and a negative value that rounds to zero shows no minus sign.
    const Case cases[] = {
        {0, 3, "0,000"},
        {151.25, 6, "151,250000"},
        {-33.5, 3, "-33,500"},
        {9.9996, 3, "10,000"},
        {1234.5678, 3, "1234,568"},
        {0.0005, 3, "0,001"},
        {-0.0001, 3, "0,000"},
        {0.0456, 3, "0,046"},
        {2.5, 0, "3"},
        {-151.2153, 6, "-151,215300"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(formatFixed(c.value, c.decimals), QString::fromLatin1(c.text));
    }
    // With two arguments the separator is a comma, as every case above shows; here a third
    // argument makes it a point.
    EXPECT_EQ(formatFixed(37.5, 2, u'.'), QStringLiteral("37.50"));
}

TEST(NumberText, ParseDecimal) {
    struct Case {
        const char* text;
        char16_t separator;
        std::optional<double> value;
    };
    // Only the given separator counts as a decimal point. Surrounding blanks, a sign, an exponent
    // and a missing digit on one side of the separator are accepted; a lone separator, a second
    // separator, an exponent without digits and inf are refused.
    const Case cases[] = {
        {"37,5", u',', 37.5},          {"37.5", u',', std::nullopt}, {"37", u',', 37.0},
        {" -1,5E3 ", u',', -1500.0},   {"+2,", u',', 2.0},           {",5", u',', 0.5},
        {"", u',', std::nullopt},      {",", u',', std::nullopt},    {"x", u',', std::nullopt},
        {"1,2,3", u',', std::nullopt}, {"1E", u',', std::nullopt},   {"inf", u',', std::nullopt},
        {"37.5", u'.', 37.5},          {"37,5", u'.', std::nullopt}, {"-1e-3", u'.', -0.001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseDecimal(QString::fromLatin1(c.text), QChar(c.separator)), c.value);
    }
}

TEST(NumberText, ParseInt32) {
    struct Case {
        const char* text;
        std::optional<int> value;
    };
    // Leading blanks pass but a trailing one fails. The range is exactly a 32-bit int's, so
    // 2147483648 fails while -2147483648 parses.
    const Case cases[] = {
        {"12", 12},
        {"  -3", -3},
        {"+7", 7},
        {"x", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"1 ", std::nullopt},
        {"1.5", std::nullopt},
        {"2147483647", 2147483647},
        {"2147483648", std::nullopt},
        {"-2147483648", std::numeric_limits<int>::min()},
        {"99999999999999999999", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseInt32(QString::fromLatin1(c.text)), c.value);
    }
}

// What is written reads back to the same number.
TEST(NumberText, CommaFormRoundTrips) {
    for (double v : {0.0, 37.5, -151.21530000001, 85.05113, 1e-7, 12345678.125, -0.000123}) {
        SCOPED_TRACE(v);
        const auto back = parseDecimal(formatGeneral(v, 15, u','), u',');
        ASSERT_TRUE(back);
        // The tolerance is relative, so the zero case must read back exactly.
        EXPECT_NEAR(*back, v, std::abs(v) * 1e-14);
    }
}

// Minutes are rounded before they are shown, so a value just below a whole degree carries into it.
TEST(NumberText, DegreesAndMinutesNeverShowSixtyMinutes) {
    struct Case {
        double value;
        int decimals;
        QChar separator;
        long long degrees;
        const char* minutes;
    };
    // Minutes are the fraction times 60, rounded to the decimals: 0.99999 gives 59.9994 and shows
    // 59,999, while 0.999999 gives 59.99994, which rounds to 60 and carries into one degree.
    const Case cases[] = {
        {55.5, 3, u',', 55, "30,000"},          {55.99999999, 3, u',', 56, "0,000"},
        {55.99999999, 5, u'.', 56, "0.00000"},  {0.99999, 3, u',', 0, "59,999"},
        {0.999999, 3, u',', 1, "0,000"},        {179.99999999, 5, u'.', 180, "0.00000"},
        {37.60000001, 5, u'.', 37, "36.00000"}, {0, 3, u',', 0, "0,000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " " << c.decimals);
        const DegreesAndMinutes dm = degreesAndMinutes(c.value, c.decimals, c.separator);
        EXPECT_EQ(dm.degrees, c.degrees);
        EXPECT_EQ(dm.minutes, QString::fromLatin1(c.minutes));
    }
}
