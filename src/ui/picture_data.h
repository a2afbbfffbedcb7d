// Pixel data of the built-in pictures (pictures_*.cpp). Only pictures.cpp uses it.
#pragma once

namespace pictures {

// 16x16 XPM images.
extern const char* const kToolSave[];
extern const char* const kToolLoad[];
extern const char* const kToolAppend[];
extern const char* const kToolLoop[];
extern const char* const kConsole16[];
extern const char* const kToolSpeaker[];
extern const char* const kToolRamp[];
extern const char* const kToolTags[];
extern const char* const kPlay[];
extern const char* const kStop[];
extern const char* const kPlayActive[];
extern const char* const kListAdd[];
extern const char* const kListRemove[];
extern const char* const kListUp[];
extern const char* const kListDown[];
extern const char* const kListLeft[];
extern const char* const kListRight[];
extern const char* const kListSort[];
extern const char* const kRowInactive[];
extern const char* const kRowActive[];
extern const char* const kOk[];
extern const char* const kCancel[];

// 32x32 XPM image.
extern const char* const kConsole32[];

// 73x32 XPM images of the five fade curves: flat, rise, fall, knee rise, knee fall.
extern const char* const* const kFadeResting[5];
extern const char* const* const kFadeRunning[5];

// Raw 24-bit RGB pixels, row by row.
extern const unsigned char kExitRgb[32 * 17 * 3];
extern const unsigned char kLogoRgb[100 * 40 * 3];
extern const unsigned char kSideRgb[48 * 60 * 3];

}  // namespace pictures
