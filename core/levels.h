#pragma once
// Level values and their sentinels, text conversions of numbers and file
// names, and the program-wide pass counter.
#include <cstdint>
#include <vector>

#include "platform/sysutils.h"

// A level value is a 32-bit float in dB. Sentinels are exact floats far below
// any real value: a value is real when it is greater than LevelNone.
constexpr float LevelNone = -500001.0f;          // no value; typed as ""
constexpr float LevelBlocked = -500002.0f;       // band not passed / channel not handled; typed "*"
constexpr float LevelReqUndefined = -500003.0f;  // required window met an attenuation without value
constexpr float LevelReqUnlimited = -500004.0f;  // required window without limit (band blocked on the way)
constexpr float LevelReqEmpty = -500005.0f;      // empty required window
constexpr float LevelOff = -500006.0f;           // no signal in this band at this port
constexpr float LevelError = -500007.0f;         // signal level cannot be computed
constexpr float LevelRepeat = -500008.0f;        // slot carries on from its left; typed "<"
constexpr float LevelUnlimitedMax = 50000.0f;    // the maximum of an unlimited level window
constexpr int BandSlots = 15;                    // slots of every per-band table

inline bool IsRealLevel(float v) { return v > LevelNone; }

AnsiString IntToText(int n);                                      // "" when n < 0
int TextToInt(const AnsiString& text, int def);                   // def for "" or not an integer
AnsiString FormatNumber(const AnsiString& format, double value);  // "" when value < 0
float TextToFloat(const AnsiString& text, float def);
// Keeps only digits and the decimal separator; "" gives 0. Raises EConvertError
// when what is left is not a number (two separators).
float TextToFloatLenient(const AnsiString& text);
float ParseLevel(const AnsiString& text);
AnsiString FormatLevel(float value, const AnsiString& format);
// The figures one sentence sets side by side (levels, gains, limits), each
// with the same decimals: one, or two where one would show two different
// figures alike ("113,5 dBµV, più dei 113,5 dBµV" reads as no excess).
std::vector<AnsiString> FormatFigures(const std::vector<double>& figures);
// How far apart two figures read as a sentence prints them: the first less
// the second, each taken as written ("110,3" and "110,2" are 0,1 apart
// whatever decimals the levels had). 0 when either is no number.
double PrintedDifference(const AnsiString& first, const AnsiString& second);
// A level found past its limit and the limit: with two decimals at most
// ("64,75", "65"), and as many more as it takes for the two not to read
// alike ("64,996" and "65,000"), or the level would read as within it.
std::vector<AnsiString> FormatPastLimit(double level, double limit);

// Path helpers; both '/' and '\' separate directories.
AnsiString FileBaseName(const AnsiString& path);
AnsiString FileDirectory(const AnsiString& path);
AnsiString TextBeforeCaret(const AnsiString& text);

// Increments the program-wide pass counter and returns it; the first call gives 1.
uint32_t NextPassNumber();
