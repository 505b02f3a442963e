// The record wrappers of the regions family (see enigma/KivRecordWrappers.h for the form of an instance):
// bookmarks, which name a measure and a place in a view.
#pragma once

#include "library/enigma/KivRecordTemplates.h"
#include "library/host/KivEntryRecords.h"
#include "library/host/KivTag.h"

using KivBookmarkBase = KivOtherTemplate<EDTBookmark2012, KivTag("KBOS")>;
