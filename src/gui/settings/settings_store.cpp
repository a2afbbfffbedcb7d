/*
 * Keeps the toolkit's configuration in memory and writes it out as one whole text when that text
 * has changed. The constructor parses the text it is given and takes a snapshot; Flush compares a
 * fresh serialisation with that snapshot, and the destructor flushes a last time. UseSettingsStore
 * must install the store before other code asks the toolkit for its configuration, or that code
 * gets another one.
 */
#include "gui/settings/settings_store.h"

#include <wx/mstream.h>

#include <memory>
#include <system_error>

#include "rules/playlist/atomic_file.h"
#include "rules/session/settings_file.h"

SettingsStore::SettingsStore(const std::string& path, const std::optional<std::string>& text,
                             bool keep)
    : wxFileConfig(*std::make_unique<wxMemoryInputStream>(text ? text->data() : "",
                                                         text ? text->size() : 0),
                   wxConvUTF8),
      path_(path),
      readable_(text.has_value()),
      keep_(keep) {
  // The snapshot is the store's own serialisation, not the text passed in, so like is compared
  // with like in Flush.
  written_ = Text();
}

SettingsStore::~SettingsStore() { Flush(); }

std::string SettingsStore::Text() {
  wxMemoryOutputStream out;
  Save(out, wxConvUTF8);
  std::string text(out.GetLength(), '\0');
  out.CopyTo(text.data(), text.size());
  return text;
}

bool SettingsStore::Flush(bool) {
  if (!keep_ || path_.empty()) return true;
  const std::string text = Text();
  // What could not be read is not written over: the user hears that nothing was stored.
  if (!readable_) return text == written_;
  if (text == written_) return true;
  try {
    MakeParentFolders(path_);
    ReplaceFileContents(path_, text);
  } catch (const std::system_error&) {
    return false;
  }
  // Updated only after a successful write, so a failed one is tried again at the next Flush.
  written_ = text;
  return true;
}

wxConfigBase* UseSettingsStore(bool keep) {
  if (auto* ours = dynamic_cast<SettingsStore*>(wxConfigBase::Get(false))) return ours;
  const std::string path = SettingsFile();
  // The move comes before the read below, so that settings from the old place are already found in
  // this run.
  if (keep) MoveOldSettings(OldSettingsFile(), path);
  auto* store = new SettingsStore(path, ReadSettingsText(path), keep);
  // Set hands back the store used before, which now belongs to the caller; deleting null is
  // harmless.
  delete wxConfigBase::Set(store);
  return store;
}

std::string SettingsPath() {
  if (auto* ours = dynamic_cast<SettingsStore*>(wxConfigBase::Get(false))) return ours->Path();
  return SettingsFile();
}
