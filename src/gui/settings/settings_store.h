// The toolkit's configuration store, kept in the settings file (rules/session/
// settings_file.h) and written through the atomic writer: a failed write leaves the old
// file whole, and a link stays a link. The file is read once; an older ~/.zarbel is moved
// to it first.
#pragma once
#include <wx/fileconf.h>

#include <optional>
#include <string>

class SettingsStore : public wxFileConfig {
 public:
  // `text` is the file's text (nullopt: it could not be read, and is never written
  // over). `keep` false: the settings are read but never written (a player beside
  // another).
  SettingsStore(const std::string& path, const std::optional<std::string>& text, bool keep);
  ~SettingsStore() override;

  // Writes the file when its text changed since it was read or last written. False when
  // the write failed (the file is then as it was).
  bool Flush(bool currentOnly = false) override;

  const std::string& Path() const { return path_; }

 private:
  std::string Text();

  std::string path_;
  std::string written_;  // the file's text as last read or written
  bool readable_;
  bool keep_;
};

// Main thread. Makes a SettingsStore the toolkit's store unless one already is, and
// returns the store. `keep` as above.
wxConfigBase* UseSettingsStore(bool keep = true);

// Where the settings are kept, for messages.
std::string SettingsPath();
