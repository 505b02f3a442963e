// The record wrappers of the expressions family (see enigma/KivRecordWrappers.h for the form of an
// instance): fonts. (Expression assignments and their staff lists are wrapped where they are defined.)
#pragma once

#include "library/enigma/KivRecordTemplates.h"
#include "library/host/KivEntryRecords.h"
#include "library/host/KivTag.h"

using KivFontBase = KivPrefTemplate<EEnigmaFont, KivTag("fdfp")>;
