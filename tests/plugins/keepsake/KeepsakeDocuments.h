// Documents for Keepsake's tests: a score whose settings differ from a new document's in every group the
// plug-in offers, and the plain score of the same shape to paste them into.
#pragma once

#include <string>

#include "standin/host/Document.h"
#include "standin/host/Host.h"

namespace kivtest {

// Four staves (1 and 2 one multi-staff instrument with its group 1), eight measures, a file header and the
// host's five categories of expressions; its path names it.
standin::Document& PlainScore(standin::Host& host, const std::u16string& path);
// The plain score with settings of its own in the group of that name (a group a host from 0x1A200000 on can
// use), numbered as a paste into the plain score numbers them: preferences, definitions with what they
// depend on, metatools, fonts, bookmarks, number regions, staff groups, staff names or the file
// information. Without a group, the settings of every group (the numbers of what several groups hold
// then differ from a paste's).
standin::Document& SettingsScore(standin::Host& host, const std::u16string& path, const std::u16string& group = u"");

}  // namespace kivtest
