// SPDX-License-Identifier: GPL-3.0-or-later
// The history of a day or a range of days written out for other programs. No toolkit.
#pragma once

#include <string>
#include <vector>

#include "history/play_record.h"

namespace history {

// The rows as a CSV file of the history's own columns, with the header line. A path,
// artist or title that a spreadsheet would take for a formula (beginning with = + - @, a
// tab or a carriage return) is written after a quote mark (').
std::string ExportCsv(const std::vector<HistoryRow>& rows);

// The rows as an M3U8 playlist: "#EXTM3U", then per play "#EXTINF:<whole seconds>,<artist -
// title>" (the one that is known, or the file's name) and its path. A path that holds a
// line end cannot be one line of a playlist and is left out.
std::string ExportM3u8(const std::vector<HistoryRow>& rows);

}  // namespace history
