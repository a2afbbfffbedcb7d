// SPDX-License-Identifier: GPL-3.0-or-later
// The toolkit works out a window's default font and colours from its theme on every call,
// and one paint asks for them several times (the device context, the text, the colours).
// A window that repaints often keeps the first answer.
#pragma once

#include <wx/window.h>

template <typename Base>
class CachedAttributes : public Base {
 public:
  using Base::Base;

  wxVisualAttributes GetDefaultAttributes() const override {
    if (!known_) {
      attributes_ = Base::GetDefaultAttributes();
      known_ = true;
    }
    return attributes_;
  }

 private:
  mutable wxVisualAttributes attributes_;
  mutable bool known_ = false;
};
