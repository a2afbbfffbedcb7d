// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's frame style: a window that can be resized and maximised.
#pragma once
#include <wx/frame.h>

inline constexpr long kMainFrameStyle = wxDEFAULT_FRAME_STYLE | wxCLIP_CHILDREN;
