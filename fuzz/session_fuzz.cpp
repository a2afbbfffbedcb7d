// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the reader of the stored session: what is kept is kept whole
// (cleaning it again changes nothing), and the toolkit's own reader takes it without a
// single failed check.
#include <wx/fileconf.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "rules/session/session_text.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void AbortOnAssert(const wxString&, int, const wxString&, const wxString&, const wxString&) {
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  wxInitialize();
  wxSetAssertHandler(AbortOnAssert);
  wxLog::EnableLogging(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string kept = SessionTextWithoutDamage(text);
  Check(kept.size() <= text.size() + 1);
  Check(SessionTextWithoutDamage(kept) == kept);
  wxMemoryInputStream stream(kept.data(), kept.size());
  wxFileConfig config(stream);
  // Walk every group and entry, as the program's readers do.
  wxString group, entry;
  long cookie = 0;
  for (bool more = config.GetFirstGroup(group, cookie); more;
       more = config.GetNextGroup(group, cookie)) {
    config.HasGroup(group);
  }
  for (bool more = config.GetFirstEntry(entry, cookie); more;
       more = config.GetNextEntry(entry, cookie)) {
    config.Read(entry, wxString());
  }
  config.Read("/MainFrame/x", 0L);
  return 0;
}
