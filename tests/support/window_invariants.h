// SPDX-License-Identifier: GPL-3.0-or-later
// What must hold of the main window after any command: each view shows exactly its
// playlist, in order and with the playlist's text; the playing look is on the rows of
// the playing current tracks only; the selection the program counts is the one the view
// shows; and a saved playlist file reads back to the two playlists.
#pragma once
#include <string>
#include <vector>

class MyFrame;

namespace testsupport {

// Does the deck timers' due work at once: a deck whose track has ended, or never
// started, gets the tick its timer would give, until every deck plays or rests.
void SettleDecks(MyFrame* frame);

// The invariants that do not hold, each as a sentence; empty when all hold.
std::vector<std::string> BrokenInvariants(MyFrame* frame);

// Differences between the playlist file at `path` and the two playlists.
std::vector<std::string> SavedFileDifferences(MyFrame* frame, const std::string& path);

}  // namespace testsupport
