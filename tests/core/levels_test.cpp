/*
 * Checks the level helpers against fixed tables: the exact bit patterns of the sentinel floats,
 * conversions between text and numbers, the masks used by the number and level formatters, file
 * name splitting and the growing pass counter. Each test runs a table of cases through one
 * function and streams the input into the failure message, so a failing row names itself. With the
 * default settings the expectations use a comma as decimal separator and a dot for thousands. The
 * one test that changes the program's separators saves them first and puts them back before any
 * expectation runs, so later tests see the saved settings.
 */
#include "core/levels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Copies the float's bytes into an integer so sentinels are compared by exact bit pattern, not by
// float equality; memcpy avoids reading the float through a cast pointer.
uint32_t Bits(float v) {
    uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

TEST(Levels, SentinelsAreTheExactFloatsStoredOnFile) {
    const struct {
        float value;
        uint32_t bits;
    } cases[] = {
        {LevelNone, 0xC8F42420},         {LevelBlocked, 0xC8F42440},  {LevelReqUndefined, 0xC8F42460},
        {LevelReqUnlimited, 0xC8F42480}, {LevelReqEmpty, 0xC8F424A0}, {LevelOff, 0xC8F424C0},
        {LevelError, 0xC8F424E0},        {LevelRepeat, 0xC8F42500},
    };
    // Every sentinel must keep its stored bit pattern and also be rejected by IsRealLevel; the two
    // checks after the loop show that ordinary values, a large negative one and zero among them,
    // still count as real levels.
    for (const auto& c : cases) {
        EXPECT_EQ(Bits(c.value), c.bits) << c.value;
        EXPECT_FALSE(IsRealLevel(c.value)) << c.value;
    }
    EXPECT_TRUE(IsRealLevel(-500000.0f));
    EXPECT_TRUE(IsRealLevel(0.0f));
}

TEST(Levels, IntToText) {
    const struct {
        int n;
        const char* text;
    } cases[] = {{0, "0"}, {7, "7"}, {123456, "123456"}, {-1, ""}, {-500001, ""}};
    // Negative numbers give an empty text, not a minus sign, as the -1 and -500001 rows show.
    for (const auto& c : cases) EXPECT_EQ(IntToText(c.n), c.text) << c.n;
}

TEST(Levels, TextToIntGivesTheDefaultForAnythingButAnInteger) {
    const struct {
        const char* text;
        int expected;
    } cases[] = {
        {"42", 42},  {"-3", -3},  {" 15 ", 15}, {"", 99},
        {"abc", 99}, {"4,5", 99}, {"12x", 99},  {"99999999999", 99},
    };
    // The default 99 comes back for empty text, letters, a comma, trailing characters and a value
    // too large for an int; spaces around the digits are accepted, as " 15 " gives 15.
    for (const auto& c : cases) EXPECT_EQ(TextToInt(c.text, 99), c.expected) << '"' << c.text << '"';
}

TEST(Levels, FormatNumberLeavesNegativeValuesEmpty) {
    const struct {
        const char* mask;
        double value;
        const char* expected;
    } cases[] = {
        {"0.##", 2.675, "2,68"},           {"##0.##", 12.5, "12,5"}, {"#0.00", 0.0, "0,00"},
        {"#,##0", 1234567.0, "1.234.567"}, {"0.##", -1.0, ""},       {"0.##", -0.0001, ""},
        {"#0.00", -500001.0, ""},
    };
    // A mask digit "0" is always printed and "#" only when needed: 2.675 with "0.##" rounds to
    // "2,68", 12.5 with "##0.##" drops the trailing zero, and "#,##0" groups thousands with dots.
    // Any value below zero, even -0.0001, formats as empty text.
    for (const auto& c : cases)
        EXPECT_EQ(FormatNumber(c.mask, c.value), c.expected) << c.mask << ' ' << c.value;
}

TEST(Levels, TextToFloatGivesTheDefaultForAnythingButANumber) {
    const struct {
        const char* text;
        float expected;
    } cases[] = {
        {"12,5", 12.5f},      {"-3", -3.0f},      {"0", 0.0f},          {"", LevelNone},
        {"12.5", LevelNone},  {"abc", LevelNone}, {"1,2,3", LevelNone}, {"1e39", LevelNone},
        {"-1e39", LevelNone}, {"*", LevelNone},
    };
    // Only comma-decimal text converts; a dot, letters, two commas, a lone "*" and magnitudes
    // beyond float range such as 1e39 fall back to the default, and the last check shows the
    // default is whatever the caller passes.
    for (const auto& c : cases) EXPECT_EQ(TextToFloat(c.text, LevelNone), c.expected) << '"' << c.text << '"';
    EXPECT_EQ(TextToFloat("", 7.0f), 7.0f);
}

TEST(Levels, TextToFloatLenientKeepsDigitsAndTheSeparator) {
    const struct {
        const char* text;
        float expected;
    } cases[] = {
        {"95,5 dBuV", 95.5f}, {"12 dB", 12.0f}, {"dB", 0.0f},
        {"", 0.0f},           {"-3", 3.0f},  // the minus sign is not kept
        {"1.234,5", 1234.5f},                // the thousands dot goes
        {"a1b2c3", 123.0f},                  // runs of removed characters
        {"€ 7,25", 7.25f},
    };
    // Every character but digits and the decimal separator is dropped before conversion, so units,
    // currency signs and the thousands dot vanish, and text with no digits at all gives 0.
    for (const auto& c : cases) EXPECT_EQ(TextToFloatLenient(c.text), c.expected) << '"' << c.text << '"';
}

TEST(Levels, TextToFloatLenientFollowsTheProgramsSeparator) {
    // FormatSettings returns the program-wide settings by reference; both results are taken before
    // the saved copy is put back, and the expectations come only after that, so no later test sees
    // the swapped separators.
    TFormatSettings& fs = FormatSettings();
    const TFormatSettings saved = fs;
    fs.DecimalSeparator = '.';
    fs.ThousandSeparator = ',';
    const float dot = TextToFloatLenient("1,234.5 MHz");
    const float comma = TextToFloatLenient("12,5");
    fs = saved;
    EXPECT_EQ(dot, 1234.5f);
    // With '.' as decimal separator the comma is just a dropped character, so "12,5" reads as 125.
    EXPECT_EQ(comma, 125.0f);
}

TEST(Levels, TextToFloatLenientPassesOnATextWithTwoSeparators) {
    // When more than one decimal separator is left after stripping, the conversion throws
    // EConvertError instead of returning a value.
    EXPECT_THROW(TextToFloatLenient("1,2,3"), EConvertError);
    EXPECT_THROW(TextToFloatLenient("versione 1,2 e 3,4"), EConvertError);
}

TEST(Levels, ParseLevelTakesTheTypedSentinels) {
    const struct {
        const char* text;
        float expected;
    } cases[] = {
        {"", LevelNone}, {"*", LevelBlocked}, {"<", LevelRepeat}, {"12,5", 12.5f},
        {"-4", -4.0f},   {"x", LevelNone},    {"**", LevelNone},  {"12 dB", LevelNone},
    };
    // Only the exact texts "", "*" and "<" map to sentinels; anything else must parse as a
    // comma-decimal number or it gives LevelNone, so "**" and "12 dB" are not accepted here as
    // they would be by the lenient parser.
    for (const auto& c : cases) EXPECT_EQ(ParseLevel(c.text), c.expected) << '"' << c.text << '"';
}

TEST(Levels, FormatLevelShowsTheTypedSentinelsWhateverTheMask) {
    const struct {
        float value;
        const char* mask;
        const char* expected;
    } cases[] = {
        {LevelNone, "#0.00", ""},    {LevelBlocked, "#0.00", "*"},    {LevelRepeat, "#0.00", "<"},
        {LevelRepeat, "0", "<"},     {LevelReqEmpty, "0", "-500005"},  // other sentinels are plain numbers
                                                                       // here
        {12.345f, "#0.00", "12,35"}, {-3.0f, "#0.#", "-3"},
    };
    // LevelNone, LevelBlocked and LevelRepeat print as "", "*" and "<" whatever the mask, while
    // every other value, LevelReqEmpty included, goes through the mask as a number; 12.345f with
    // "#0.00" is expected as "12,35".
    for (const auto& c : cases)
        EXPECT_EQ(FormatLevel(c.value, c.mask), c.expected) << c.value << ' ' << c.mask;
}

// The figures of one sentence: one decimal each, two each where one would
// show two different figures alike; equal figures read alike.
TEST(Levels, FormatFiguresGivesTheFiguresOfASentenceTheSameDecimals) {
    // 113.5 and 113.48 would both read "113,5" with one decimal, so both take two; in the third
    // row 25.04 and 25.0 collide at one decimal, so all four take two; 20.0 and 3.2 differ at one
    // decimal and keep it, and the equal 12.0 and 12.0 force nothing.
    const struct {
        std::vector<double> values;
        std::vector<std::string> expected;
    } cases[] = {
        {{106.5, 104.9}, {"106,5", "104,9"}},
        {{113.5, 113.48}, {"113,50", "113,48"}},
        {{75.0, 50.0, 25.04, 25.0}, {"75,00", "50,00", "25,04", "25,00"}},
        {{20.0, 3.2}, {"20,0", "3,2"}},
        {{12.0, 12.0}, {"12,0", "12,0"}},
        {{110.3}, {"110,3"}},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatFigures(c.values), c.expected) << c.expected.front();
}

TEST(Levels, ParseAndFormatLevelAreInverseOnTheTypedSentinels) {
    // Formatting what ParseLevel returns gives back the text it was parsed from, for each of the
    // three typed sentinels.
    for (const char* text : {"", "*", "<"}) EXPECT_EQ(FormatLevel(ParseLevel(text), "0.##"), text);
}

// A level past its limit never reads as the limit: two decimals at most, more
// only where those would show the two alike.
TEST(Levels, FormatPastLimitNeverShowsTheLevelAsItsLimit) {
    // 64.75 against 65 fits in two decimals and the limit prints bare; 64.996 at two decimals
    // would round to "65,00" and look equal to the limit, so both take three and the limit reads
    // "65,000"; 65.004 is past the limit from above and gets the same treatment; 64.1 needs only
    // one decimal.
    const struct {
        double level, limit;
        std::vector<std::string> expected;
    } cases[] = {
        {64.75, 65.0, {"64,75", "65"}},       {80.02, 80.0, {"80,02", "80"}},
        {64.996, 65.0, {"64,996", "65,000"}}, {64.998, 65.0, {"64,998", "65,000"}},
        {65.004, 65.0, {"65,004", "65,000"}}, {64.1, 65.0, {"64,1", "65"}},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatPastLimit(c.level, c.limit), c.expected) << c.level;
}

TEST(Levels, FileNamesWithEitherSeparator) {
    const struct {
        const char* path;
        const char* base;
        const char* directory;
    } cases[] = {
        {"C:\\Librerie\\Varne.alb", "Varne", "C:\\Librerie\\"},
        {"/home/utente/librerie/Varne.alb", "Varne", "/home/utente/librerie/"},
        {"C:\\dati/misto\\Casa.ant", "Casa", "C:\\dati/misto\\"},
        {"Varne.alb", "Varne", "Varne.alb"},
        {"Varne", "Varne", "Varne"},
        {"archivio.tar.gz", "archivio.tar", "archivio.tar.gz"},
        {"/dati/vecchi.progetti/Casa", "Casa", "/dati/vecchi.progetti/"},
        {"C:\\v1.2\\Lib", "Lib", "C:\\v1.2\\"},
        {"/dati/", "", "/dati/"},
        {"", "", ""},
    };
    // Both '\' and '/' act as separators, even mixed in one path. The base name loses the
    // directory and only the last extension, and a dot inside a directory name is not taken for
    // one. With no separator at all, FileDirectory returns the whole path, extension included; a
    // trailing separator leaves an empty base name.
    for (const auto& c : cases) {
        EXPECT_EQ(FileBaseName(c.path), c.base) << c.path;
        EXPECT_EQ(FileDirectory(c.path), c.directory) << c.path;
    }
}

TEST(Levels, TextBeforeCaret) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {{"ABC123^2", "ABC123"}, {"ABC123", "ABC123"}, {"^x", ""}, {"a^b^c", "a"}, {"", ""}};
    // Text up to the first caret is kept: no caret keeps everything, a leading caret gives empty
    // text, and later carets are ignored.
    for (const auto& c : cases) EXPECT_EQ(TextBeforeCaret(c.text), c.expected) << c.text;
}

TEST(Levels, PassNumbersOnlyGrow) {
    // The counter is shared by the whole process, so the first value depends on earlier calls;
    // only a start of at least 1 and a step of exactly one per call are required, and ASSERT stops
    // at the first gap.
    const uint32_t first = NextPassNumber();
    EXPECT_GE(first, 1u);
    uint32_t last = first;
    for (int i = 0; i < 1000; ++i) {
        const uint32_t next = NextPassNumber();
        ASSERT_EQ(next, last + 1);
        last = next;
    }
}

}  // namespace
