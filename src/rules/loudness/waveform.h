// SPDX-License-Identifier: GPL-3.0-or-later
// A track's overview: its level along its length in at most kWaveformPoints points,
// taken from the measurement's 10 ms windows (no decode of its own). Each point is the
// loudest window of its stretch, on a scale of kWaveformSteps steps from
// kWaveformFloorDb to full scale, so that a short loud moment still shows.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr std::size_t kWaveformPoints = 2000;
constexpr int kWaveformSteps = 64;  // 0 .. 63
constexpr double kWaveformFloorDb = -60.0;

// From the windows' levels in dBFS (in order, -inf for silence).
std::vector<std::uint8_t> WaveformOf(const std::vector<float>& windowLevelsDb);
// The height of a point, 0 (the floor or below) .. 1 (full scale).
double WaveformHeight(std::uint8_t point);

// As the cache keeps it: one character per point, "-" for none. False (nothing kept) for
// text that is not exactly what FormatWaveform writes.
std::string FormatWaveform(const std::vector<std::uint8_t>& points);
bool ParseWaveform(std::string_view text, std::vector<std::uint8_t>* points);
