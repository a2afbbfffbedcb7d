// SPDX-License-Identifier: GPL-3.0-or-later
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

// n is the crossfader's maximum minus its minimum (100). Type 0 is flat at 1, type 1
// linear, type 2 bends at the middle (0.25 there). An n below 1 is taken as 1.
FadeCurves BuildFadeTables(int n);

// The table value for the fraction elapsed / length: index = elapsed / length * (n + 1) + 0.5,
// truncated, at most n. A length of 0 or less, or a negative fraction, gives index 0
// (full volume on a fade-out, nothing on a fade-in) instead of a fault. A type outside
// 0..2 reads row 0; an empty table reads 1.
double CurveAt(const FadeTable& table, int type, long elapsed, long length);

// Picture of a slot's curve: fade-out 2 * type; fade-in 0 for type 0, else 2 * type - 1.
int FadePictureIndex(bool fadeIn, int type);

// Volume 0..255 from a curve value: value * 255 + 0.5, truncated, clamped to 0..255.
int FadeVolume(double curveValue);

// What one tick's fade step does to a track at position t with r ms remaining.
struct FadeStepResult {
  bool inRuns = false;
  bool outRuns = false;
  int inVolume = 0;   // valid when inRuns
  int outVolume = 0;  // valid when outRuns; set after the fade-in, so it holds
};

// Settings of one deck's fade-in or fade-out.
struct FadeSetting {
  int type = 0;
  int lengthMs = 0;
};

// The fade-in runs while 0 <= t < its length; the fade-out while r < its length, at the
// point length - r of its curve. A length of 0 or less never fades in; a position past
// the reported end (r < 0) with a fade-out length of 0 gives full volume.
FadeStepResult ComputeFadeStep(const FadeCurves& curves, FadeSetting in, FadeSetting out, long t,
                               long r);

// A fade's volume applied to the deck's own volume: fade * deck / 255, rounded. A fade
// runs from silence up to the deck's level and from that level down, so the level does
// not jump where a fade window begins or ends, whatever the deck slider says.
int ScaledFadeVolume(int fadeVolume, int deckVolume);

// The volume a deck plays at: a running fade (the fade-out's when both run) scales the
// deck volume; outside the fades the deck volume itself.
int FadedVolume(const FadeStepResult& step, int deckVolume);

// The longest fade a length field accepts, in seconds; longer entries are limited to it.
constexpr long kMaxFadeSeconds = 24L * 60 * 60;

// Parses a length field: optional sign, decimal digits, nothing else. On success stores
// seconds * 1000 (seconds limited to +-kMaxFadeSeconds) in *ms, tells through *limited
// (when given) whether the limit applied, and returns true. On failure *ms is untouched.
bool ParseFadeLength(const std::string& text, int* ms, bool* limited = nullptr);
