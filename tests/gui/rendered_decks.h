// A main window whose engine renders offline: a test pulls the mix a block at a time
// and gives the deck ticks itself, as the deck timers would.
#pragma once
#include <cmath>
#include <vector>

#include "audio/layer.h"
#include "deck_fixture.h"

class RenderedDecks : public DeckFixture {
 protected:
  void SetUp() override {
    DeckFixture::SetUp();
    zarbel::audio::UseOfflineOutput(true);
    StartFrame();
  }
  void TearDown() override {
    DeckFixture::TearDown();
    zarbel::audio::UseOfflineOutput(false);
  }
};

// Amplitude of one frequency in the left channel of a stretch that holds a whole number
// of its periods (so two such tones do not leak into each other).
inline double ToneAmplitude(const std::vector<float>& mix, double hz) {
  const std::size_t n = mix.size() / 2;
  double re = 0, im = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double phase = 2 * M_PI * hz * static_cast<double>(i) / 44100;
    re += mix[2 * i] * std::cos(phase);
    im += mix[2 * i] * std::sin(phase);
  }
  return 2 * std::hypot(re, im) / static_cast<double>(n);
}
