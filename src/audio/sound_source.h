// One playable item of a playlist: a stream, a song or a CD track.
// GUI thread only.
#pragma once
#include <string>

#include "audio/fmod_api.h"

class MySoundSource {
 public:
  // Opens the item at once; an item that does not open stays, unopened.
  MySoundSource(const std::string& path, int listIndex, bool midiAsStream);
  ~MySoundSource();
  MySoundSource(const MySoundSource&) = delete;
  MySoundSource& operator=(const MySoundSource&) = delete;

  int Play(int volume);  // 0 started, 1 not
  void Stop();
  bool IsPlaying();
  bool SetVolume(int volume);
  int GetTime();
  int GetLength();
  bool IsCdTrack() const;
  int GetCdTrack() const;
  std::string GetTagText();
  const std::string& GetPath() const { return path; }

  std::string path;  // bytes, exactly as given
  FMUSIC_MODULE* song = nullptr;
  FSOUND_STREAM* stream = nullptr;
  int channel = -1;
  int listIndex;

 private:
  char Drive() const { return path.empty() ? '\0' : path[0]; }
};
