// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as desktop control sees it: the player-control calls mapped onto the
// decks, and the D-Bus service that serves them.
#pragma once
#include <memory>

#include "gui/desktop/mpris_service.h"
#include "rules/mpris/player_control.h"

class MyFrame;

class FramePlayerControl : public PlayerControl {
 public:
  explicit FramePlayerControl(MyFrame& frame);
  ~FramePlayerControl() override;

  void Changed() { service_->Changed(); }
  bool Published() const { return service_->Published(); }

  PlayerState State() override;
  long long PositionUs() override;
  void Play() override;
  void Pause() override;
  void PlayPause() override;
  void Stop() override;
  void Next() override;
  void Previous() override;
  long long SeekBy(long long offsetUs) override;
  long long SetPosition(const std::string& trackId, long long positionUs) override;
  void SetVolume(double volume) override;
  void Raise() override;
  void Quit() override;

 private:
  long long MoveTo(long long positionUs);  // on the leading deck; the new position or -1

  MyFrame& frame_;
  std::unique_ptr<MprisService> service_;  // last: it calls into this object
};
