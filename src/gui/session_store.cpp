#include "gui/session_store.h"

#include <wx/app.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <system_error>
#include <utility>

#include "rules/playlist/atomic_file.h"
#include "rules/playlist/regular_file.h"
#include "rules/session/session_text.h"

namespace {

// Far more than any session the program writes (a few kilobytes).
constexpr long long kMaxSessionBytes = 1 << 20;

std::string StoredText(const std::string& path) {
  bool notRegular = false;
  long long size = 0;
  ReadFile in = OpenRegularFile(path, &notRegular, &size);
  if (!in || size > kMaxSessionBytes) return {};
  std::string text;
  char buffer[16 * 1024];
  std::size_t n;
  while (text.size() <= static_cast<std::size_t>(kMaxSessionBytes) &&
         (n = std::fread(buffer, 1, sizeof buffer, in.get())) > 0)
    text.append(buffer, n);
  return SessionTextWithoutDamage(text);
}

// The text as the toolkit's reader takes it, for as long as it reads.
struct TextStream {
  explicit TextStream(std::string bytes)
      : text(std::move(bytes)), stream(text.data(), text.size()) {}
  wxInputStream& In() { return stream; }
  std::string text;
  wxMemoryInputStream stream;
  wxLogNull quiet;  // what the reader would say (a key found twice) is no matter for the user
};

}  // namespace

SessionStore::SessionStore(std::string path)
    : wxFileConfig(TextStream(StoredText(path)).In()), path_(std::move(path)) {}

bool SessionStore::Flush(bool) {
  wxMemoryOutputStream out;
  if (!Save(out, wxConvUTF8)) return false;
  const wxStreamBuffer* buffer = out.GetOutputStreamBuffer();
  const std::string text(static_cast<const char*>(buffer->GetBufferStart()),
                         static_cast<std::size_t>(out.GetSize()));
  try {
    MakeParentFolders(path_);
    ReplaceFileContents(path_, text);
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

wxConfigBase* TheSessionStore() {
  if (wxConfigBase* store = wxConfigBase::Get(false)) return store;
  const wxString file = wxFileConfig::GetLocalFileName(wxTheApp->GetAppName());
  wxConfigBase::Set(new SessionStore(file.utf8_string()));
  return wxConfigBase::Get(false);
}
