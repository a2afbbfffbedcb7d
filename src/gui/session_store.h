// SPDX-License-Identifier: GPL-3.0-or-later
// The stored session (window position, view options, recent playlists, fades ...) as the
// toolkit's configuration object, read and written by the program itself, in the settings
// file (rules/session/settings_file.h; an older ~/.zarbel is moved there first). A line the
// toolkit's reader would stumble on (and then stop the program with an assertion) is
// skipped, and the file is written the way the program's other state is
// (ReplaceFileContents: a new file renamed over the old, a link followed and kept, a
// folder or pipe never replaced).
#pragma once
#include <wx/fileconf.h>

#include <optional>
#include <string>

class SessionStore : public wxFileConfig {
 public:
  // `text`: the file's text, nullopt when it is there but could not be read (it is then
  // never written over). `keep` false: read, never written (a player beside another).
  SessionStore(std::string path, const std::optional<std::string>& text, bool keep);
  ~SessionStore() override;
  // Writes the whole store when it changed since it was read or last written; false when
  // it could not be written (the file is then as it was).
  bool Flush(bool currentOnly = false) override;
  const std::string& Path() const { return path_; }

 private:
  std::string Text();

  std::string path_;
  std::string written_;  // the store's text as last read or written
  bool readable_;
  bool keep_;
};

// Main thread. Whether this player keeps its session (settings and playlists): true unless
// set otherwise before the window is built.
bool KeepsSession();
void SetKeepsSession(bool keep);

// The store in use, made (as a SessionStore at the settings file) unless one is.
wxConfigBase* TheSessionStore();

// Where the session is kept, for messages.
std::string SessionStorePath();
