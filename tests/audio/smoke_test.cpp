/*
 * Plays a tagged 3 s MP3 through the offline engine, seeks in it and runs it out, printing the
 * figures for reading by eye; only making and opening the file are asserted.
 */
#include "offline_fixture.h"
#include "support/test_media.h"

using namespace audiotest;
TEST_F(OfflineEngine, Smoke) {
  testsupport::TempDir dir;
  testsupport::ToneSpec spec;
  spec.seconds = 3;
  spec.artist = "A"; spec.title = "T";
  ASSERT_TRUE(testsupport::MakeTone(dir.File("a.mp3"), spec));
  FSOUND_STREAM* s = FSOUND_Stream_Open(dir.File("a.mp3").c_str(), FSOUND_NORMAL_2D_ACCURATE, 0, 0);
  ASSERT_NE(s, nullptr);
  printf("len %d\n", FSOUND_Stream_GetLengthMs(s));
  int ch = FSOUND_Stream_Play(-1, s);
  printf("ch %d\n", ch);
  auto out = Render(1000);
  auto m = MeasureSide(out, 0, 4410);
  printf("peak %f rms %f hz %f step %f time %d\n", m.peak, m.rms, m.hz, m.maxStep, FSOUND_Stream_GetTime(s));
  FSOUND_Stream_SetTime(s, 2000);
  printf("time %d\n", FSOUND_Stream_GetTime(s));
  // From 2000 ms, 500 ms rendered stays inside the 3 s tone; the next 1000 ms runs past its end.
  out = Render(500);
  printf("time %d playing %d\n", FSOUND_Stream_GetTime(s), FSOUND_IsPlaying(ch));
  out = Render(1000);
  printf("time %d playing %d\n", FSOUND_Stream_GetTime(s), FSOUND_IsPlaying(ch));
}
