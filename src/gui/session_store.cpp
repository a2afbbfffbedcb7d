// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/session_store.h"

#include <wx/log.h>
#include <wx/mstream.h>

#include <system_error>
#include <utility>

#include "rules/playlist/atomic_file.h"
#include "rules/session/session_text.h"
#include "rules/session/settings_file.h"

namespace {

// Far more than any session the program writes (a few kilobytes).
constexpr std::size_t kMaxSessionBytes = 1 << 20;

bool g_keepsSession = true;

// The text as the toolkit's reader takes it, for as long as it reads.
struct TextStream {
  explicit TextStream(std::string bytes)
      : text(std::move(bytes)), stream(text.data(), text.size()) {}
  wxInputStream& In() { return stream; }
  std::string text;
  wxMemoryInputStream stream;
  wxLogNull quiet;  // what the reader would say (a key found twice) is no matter for the user
};

std::string ReadableText(const std::optional<std::string>& text) {
  if (!text || text->size() > kMaxSessionBytes) return {};
  return SessionTextWithoutDamage(*text);
}

}  // namespace

SessionStore::SessionStore(std::string path, const std::optional<std::string>& text, bool keep)
    : wxFileConfig(TextStream(ReadableText(text)).In()),
      path_(std::move(path)),
      // An oversized file is none the program wrote: it is not written over either.
      readable_(text && text->size() <= kMaxSessionBytes),
      keep_(keep) {
  written_ = Text();
}

SessionStore::~SessionStore() { Flush(); }

std::string SessionStore::Text() {
  wxMemoryOutputStream out;
  if (!Save(out, wxConvUTF8)) return written_;
  std::string text(static_cast<std::size_t>(out.GetLength()), '\0');
  out.CopyTo(text.data(), text.size());
  return text;
}

bool SessionStore::Flush(bool) {
  if (!keep_) return true;
  const std::string text = Text();
  if (text == written_) return true;
  // What could not be read is not written over: the user hears that nothing was stored.
  if (!readable_) return false;
  try {
    MakeParentFolders(path_);
    ReplaceFileContents(path_, text);
  } catch (const std::system_error&) {
    return false;
  }
  written_ = text;
  return true;
}

bool KeepsSession() { return g_keepsSession; }
void SetKeepsSession(bool keep) { g_keepsSession = keep; }

wxConfigBase* TheSessionStore() {
  if (auto* ours = dynamic_cast<SessionStore*>(wxConfigBase::Get(false))) return ours;
  const std::string path = SettingsFile();
  if (KeepsSession()) MoveOldSettings(OldSettingsFile(), path);
  auto* store = new SessionStore(path, ReadSettingsText(path), KeepsSession());
  delete wxConfigBase::Set(store);
  return store;
}

std::string SessionStorePath() {
  if (auto* ours = dynamic_cast<SessionStore*>(wxConfigBase::Get(false))) return ours->Path();
  return SettingsFile();
}
