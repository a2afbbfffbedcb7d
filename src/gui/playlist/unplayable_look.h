// SPDX-License-Identifier: GPL-3.0-or-later
// The look of a playlist row whose file could not be played (gone, or not decodable):
// dark orange italic text, and a first line of its tooltip that says why it is passed
// over. It lasts until the row comes round again with its file back.
#pragma once

#include <wx/colour.h>
#include <wx/font.h>

inline wxColour UnplayableRowColour() { return wxColour(176, 88, 0); }

inline void ApplyUnplayableFont(wxFont& font) { font.SetStyle(wxFONTSTYLE_ITALIC); }

constexpr const char* kUnplayableTip =
    "This file could not be played: it is gone, or not audio. Automatic "
    "crossfade passes it over until the file is back.";
