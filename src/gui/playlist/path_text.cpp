// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/playlist/path_text.h"

#include <wx/strconv.h>

#include "rules/playlist/text_encoding.h"

namespace {

// Decodes valid UTF-8 and hands every other byte to `bad`.
template <typename Bad>
wxString Decode(const std::string& bytes, Bad bad) {
  wxString out;
  for (size_t i = 0; i < bytes.size();) {
    const size_t len = Utf8SequenceLength(bytes, i);
    if (len == 0) {
      out += bad(static_cast<unsigned char>(bytes[i]));
      ++i;
    } else {
      out += wxString::FromUTF8(bytes.data() + i, len);
      i += len;
    }
  }
  return out;
}

}  // namespace

// Undecodable bytes travel inside the toolkit's strings as U+DC80..U+DCFF, which no
// valid UTF-8 text contains, so they can be turned back into the same bytes.
constexpr unsigned kEscapeBase = 0xDC00;

wxString PathToDisplay(const std::string& bytes) {
  return Decode(bytes, [](unsigned char) { return wxUniChar(0xFFFD); });
}

wxString PathToWx(const std::string& bytes) {
  return Decode(bytes, [](unsigned char b) { return wxUniChar(kEscapeBase + b); });
}

std::string PathFromWx(const wxString& name) {
  std::string out;
  bool escaped = false;
  for (wxUniChar c : name) {
    const unsigned v = c.GetValue();
    if (v >= kEscapeBase + 0x80 && v <= kEscapeBase + 0xFF) {
      out += static_cast<char>(v - kEscapeBase);
      escaped = true;
    } else {
      out += wxString(c).utf8_str().data();
    }
  }
  if (escaped || name.empty()) return out;
  // Names from the toolkit itself (dialogs, drops) went through its file-name conversion.
  const wxCharBuffer native = name.fn_str();
  if (native.data() && native.length() > 0) return std::string(native.data(), native.length());
  return out;
}

wxString TagToDisplay(const std::string& tag) {
  const wxString utf8 = wxString::FromUTF8(tag.data(), tag.size());
  return utf8.empty() ? wxString(tag.data(), wxConvISO8859_1, tag.size()) : utf8;
}
