// The stored session (window position, view options, recent playlists) as the toolkit's
// configuration object, read and written by the program itself: a line the toolkit's
// reader would stumble on (and then stop the program with an assertion) is skipped, and
// the file is written the way the program's other state is (ReplaceFileContents: a new
// file renamed over the old, a link followed and kept, a folder or pipe never replaced).
#pragma once
#include <wx/fileconf.h>

#include <string>

class SessionStore : public wxFileConfig {
 public:
  // Reads the file when it is a regular one of a sensible size; otherwise starts empty.
  explicit SessionStore(std::string path);
  // Writes the whole store; false when it could not be written.
  bool Flush(bool currentOnly = false) override;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// The store in use, made (as a SessionStore at the usual place) when there is none.
wxConfigBase* TheSessionStore();
