// Fade curve tables and the rules that read them. No toolkit, no audio layer.
#pragma once
#include <string>
#include <vector>

// One table: three rows (fade types 0, 1, 2) of n + 1 values, index 0..n.
struct FadeTable {
  int n = 0;
  std::vector<double> rows[3];
};

struct FadeCurves {
  FadeTable in;
  FadeTable out;
};

// n is the crossfader's maximum minus its minimum (100).
FadeCurves BuildFadeTables(int n);

// The table value for the fraction elapsed / length: index = elapsed / length * (n + 1) + 0.5,
// truncated, at most n. A length of 0 or less, or a negative fraction, gives index 0
// (full volume on a fade-out, nothing on a fade-in) instead of a fault.
double CurveAt(const FadeTable& table, int type, long elapsed, long length);

// Picture of a slot's curve: fade-out 2 * type; fade-in 0 for type 0, else 2 * type - 1.
int FadePictureIndex(bool fadeIn, int type);

// Volume 0..255 from a curve value: value * 255 + 0.5, truncated, clamped to 0..255.
int FadeVolume(double curveValue);

// The longest fade a length field accepts, in seconds; longer entries are limited to it.
constexpr long kMaxFadeSeconds = 24L * 60 * 60;

// Parses a length field: optional sign, decimal digits, nothing else. On success stores
// seconds * 1000 (seconds limited to +-kMaxFadeSeconds) in *ms and returns true.
bool ParseFadeLength(const std::string& text, int* ms);
