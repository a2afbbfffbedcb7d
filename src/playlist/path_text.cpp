#include "playlist/path_text.h"

#include <wx/strconv.h>

namespace {

// Length of the valid UTF-8 sequence at s[i], or 0 when it is not one.
size_t Utf8SequenceLength(const std::string& s, size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  size_t len;
  unsigned long cp;
  if (b < 0x80) return 1;
  if ((b & 0xE0) == 0xC0) { len = 2; cp = b & 0x1F; }
  else if ((b & 0xF0) == 0xE0) { len = 3; cp = b & 0x0F; }
  else if ((b & 0xF8) == 0xF0) { len = 4; cp = b & 0x07; }
  else return 0;
  if (i + len > s.size()) return 0;
  for (size_t k = 1; k < len; ++k) {
    const auto c = static_cast<unsigned char>(s[i + k]);
    if ((c & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (c & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not valid.
  static const unsigned long kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMin[len] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return 0;
  return len;
}

}  // namespace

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
