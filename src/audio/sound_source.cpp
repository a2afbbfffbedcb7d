// Placeholder: filled in by its own change.
#include "audio/sound_source.h"
MySoundSource::MySoundSource(const std::string& p, int index, bool) : path(p), listIndex(index) {}
MySoundSource::~MySoundSource() = default;
int MySoundSource::Play(int) { return 1; }
void MySoundSource::Stop() {}
bool MySoundSource::IsPlaying() { return false; }
bool MySoundSource::SetVolume(int) { return false; }
int MySoundSource::GetTime() { return 0; }
int MySoundSource::GetLength() { return 0; }
bool MySoundSource::IsCdTrack() const { return false; }
int MySoundSource::GetCdTrack() const { return 0; }
std::string MySoundSource::GetTagText() { return {}; }
