// What the music test plug-in (kivtest_music) shares with its tests: its items.
#pragma once

#include <cstdint>

namespace kivtest {

enum MusicItem : uint16_t { kRegions = 0, kRaise = 1, kMusicItems = 2 };

}  // namespace kivtest
