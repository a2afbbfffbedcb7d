// SPDX-License-Identifier: GPL-3.0-or-later
// The choice of output device on SDL's silent driver, which offers only its default:
// any other name stands for a device that has gone away.
#include <gtest/gtest.h>

#include <string>

#include "audio/mixer.h"
#include "audio/output_device.h"
#include "support/scoped_env.h"

namespace zarbel::audio {
namespace {

TEST(OutputChoice, AMissingDeviceFallsBackToTheDefaultAndIsReportedOncePerChoice) {
  testsupport::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  Mixer mixer;
  std::unique_ptr<OutputDevice> output = OutputDevice::Open(mixer, 512, "Gone");
  ASSERT_NE(output, nullptr);
  EXPECT_TRUE(output->IsOpen());
  EXPECT_EQ(output->Devices().front(), "default");

  struct Step {
    const char* choose;  // nullptr: the same choice, opened again
    bool reported;
  };
  // The first opening reports; the same choice failing again does not; a new choice
  // that fails does; the default never does.
  const Step steps[] = {{nullptr, true},    {nullptr, false}, {"Also gone", true}, {nullptr, false},
                        {"default", false}, {"", false},      {"Gone", true}};
  int at = 0;
  for (const Step& step : steps) {
    if (at > 0) {
      if (step.choose) output->Choose(step.choose);
      output->Close();
      ASSERT_TRUE(output->Reopen()) << at;  // playing goes on, on the default
    }
    EXPECT_EQ(output->TakeFallbackReport(), step.reported) << at;
    EXPECT_FALSE(output->TakeFallbackReport()) << at;
    ++at;
  }
}

TEST(OutputChoice, TheDefaultOpensWithoutAReport) {
  testsupport::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  Mixer mixer;
  for (const char* name : {"", "default"}) {
    std::unique_ptr<OutputDevice> output = OutputDevice::Open(mixer, 512, name);
    ASSERT_NE(output, nullptr);
    EXPECT_FALSE(output->TakeFallbackReport()) << name;
  }
}

}  // namespace
}  // namespace zarbel::audio
