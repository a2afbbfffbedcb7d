// SPDX-License-Identifier: GPL-3.0-or-later
// File names are bytes. These convert between a name's bytes and the toolkit's strings.
#pragma once
#include <wx/string.h>

#include <string>

// For showing: valid UTF-8 is decoded, every other byte becomes U+FFFD.
wxString PathToDisplay(const std::string& bytes);
// A tag's text for showing: UTF-8 when it is valid UTF-8, else Latin-1 (older tags).
wxString TagToDisplay(const std::string& tag);
// For handing a name to the toolkit as a file name (dialogs, file objects); the
// toolkit's file-name conversion keeps undecodable bytes, so PathFromWx gives them back.
wxString PathToWx(const std::string& bytes);
// A file name the toolkit gives us (dialogs, drops, PathToWx) back as its bytes.
std::string PathFromWx(const wxString& name);
