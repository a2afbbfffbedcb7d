// SPDX-License-Identifier: GPL-3.0-or-later
// Identifiers of the main window's controls, commands and timers.
// Handlers find controls on the main panel by these numbers, so they are the
// contract between the layout and every handler.
#pragma once

namespace ids {
enum : int {
  // Main panel
  Crossfader = 10000,
  SetLeft = 10001,
  SetCenter = 10002,
  SetRight = 10003,
  LeftFadeInType = 10004,
  LeftFadeInLength = 10005,
  SecLabel = 10006,  // all four "sec" labels, and static texts of the About box
  LeftPlay = 10007,
  LeftStop = 10008,
  LeftPosition = 10009,
  LeftElapsed = 10010,
  LeftLength = 10011,
  LeftRemaining = 10012,
  LeftFadeOutType = 10013,
  LeftFadeOutLength = 10014,
  RightFadeInType = 10015,
  RightFadeInLength = 10016,
  RightPlay = 10017,
  RightStop = 10018,
  RightPosition = 10019,
  RightElapsed = 10020,
  RightLength = 10021,
  RightRemaining = 10022,
  RightFadeOutType = 10023,
  RightFadeOutLength = 10024,
  LeftAdd = 10025,
  LeftRemove = 10026,
  LeftVolume = 10027,
  LeftSort = 10028,
  LeftMoveUp = 10029,
  LeftMoveDown = 10030,
  MoveToRight = 10031,
  LeftList = 10032,
  MoveToLeft = 10033,
  RightMoveDown = 10034,
  RightMoveUp = 10035,
  RightSort = 10036,
  RightVolume = 10037,
  RightRemove = 10038,
  RightAdd = 10039,
  RightList = 10040,
  MasterVolume = 10041,

  // Fade-type chooser picture buttons
  ChooseFlat = 10042,
  ChooseInLinear = 10043,
  ChooseInKnee = 10044,
  ChooseOutLinear = 10045,
  ChooseOutKnee = 10046,

  AboutPicture = 10047,

  // Settings dialog check boxes
  SettingMidiAsStream = 10053,
  SettingAllowCd = 10054,
  SettingClearRecent = 10055,
  // Settings dialog: level matching and the silence-aware hand-over
  SettingMatchLevels = 10056,
  SettingTargetLevel = 10057,
  SettingMixPoint = 10058,

  // Menu commands
  LoadPlaylist = 10062,
  AppendPlaylist = 10063,
  SavePlaylist = 10065,
  SavePlaylistAs = 10066,
  RecentLoadMenu = 10067,
  RecentAppendMenu = 10068,
  ShowMixer = 10069,
  ShowMasterVolume = 10070,
  ShowTags = 10071,
  AutoCrossfade = 10072,
  PlayLoop = 10073,
  Settings = 10074,

  // Toolbar check tools
  ToolMixer = 10076,
  ToolMasterVolume = 10077,
  ToolTags = 10078,
  ToolAutoCrossfade = 10079,
  ToolLoop = 10080,

  // Desktop-era commands
  FadeNow = 10081,
  Find = 10082,
  FindNext = 10083,
  FindField = 10084,

  // The record of what played
  History = 10401,
  // Options: whether quitting a playing mix asks first
  AskBeforeQuitting = 10601,
  // Options: the mix leaves the room
  RecordMix = 10501,
  OnAirLights = 10502,
  GoOnAir = 10503,

  // The decks' own commands and read-outs
  Pause = 10301,
  StopAfter = 10302,
  Countdown = 10303,
  LeftEnds = 10304,
  RightEnds = 10305,
  LeftMeter = 10306,
  RightMeter = 10307,
  ProgramMeter = 10308,
  LeftWaveform = 10309,
  RightWaveform = 10310,

  // Recent playlists: load 20001..20010, append 20051..20060
  RecentLoadFirst = 20001,
  RecentLoadLast = 20010,
  RecentAppendFirst = 20051,
  RecentAppendLast = 20060,
  RecentMax = 10,

  // Deck timers
  LeftTimer = 200,
  RightTimer = 201,
};

// A "Recent playlists > Load" item, as opposed to an "Append" one.
constexpr bool IsRecentLoad(int id) { return id >= RecentLoadFirst && id <= RecentLoadLast; }

static_assert(RecentLoadLast - RecentLoadFirst + 1 == RecentMax,
              "one load item per recent playlist");
static_assert(RecentAppendLast - RecentAppendFirst + 1 == RecentMax,
              "one append item per recent playlist");
}  // namespace ids
