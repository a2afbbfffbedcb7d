// SPDX-License-Identifier: GPL-3.0-or-later
// The two decks, as every layer names them.
#pragma once

enum Side { kLeft = 1, kRight = 2 };
