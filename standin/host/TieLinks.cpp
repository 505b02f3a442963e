#include "standin/host/TieLinks.h"

namespace standin {
namespace {

bool IsVoice2(const EXENTRY& entry) {
  return (entry.flags & kEntryVoice2) != 0;
}

void Add(VoiceSteps& voice, const std::vector<EXENTRY>& entries, std::size_t index) {
  if (entries[index].flags & kEntryGrace) {
    voice.trailing.push_back(index);
    return;
  }
  voice.steps.push_back(index);
  voice.leading.push_back(std::move(voice.trailing));
  voice.trailing.clear();
}

const VoiceSteps* LaunchedBy(const std::vector<VoiceSteps>& seconds, std::size_t launcher) {
  for (const VoiceSteps& voice : seconds)
    if (voice.launcher == launcher && !voice.steps.empty()) return &voice;
  return nullptr;
}

// The link from a voice's last step (and the grace notes after it) to another's first step.
TieLink Across(const FrameKey& fromKey, const VoiceSteps& from, const FrameKey& toKey, const VoiceSteps& to) {
  TieLink link{{fromKey, from.steps.back()}, {toKey, to.steps.front()}, {}};
  for (const std::size_t grace : from.trailing) link.graces.emplace_back(fromKey, grace);
  for (const std::size_t grace : to.leading.front()) link.graces.emplace_back(toKey, grace);
  return link;
}

void Within(const FrameKey& key, const VoiceSteps& voice, std::vector<TieLink>& links) {
  for (std::size_t i = 1; i < voice.steps.size(); ++i) {
    TieLink link{{key, voice.steps[i - 1]}, {key, voice.steps[i]}, {}};
    for (const std::size_t grace : voice.leading[i]) link.graces.emplace_back(key, grace);
    links.push_back(std::move(link));
  }
}

// The link from the grace notes that open a voice (no entry before them in it, in this frame or over the
// barline) to its first step: the first of them stands where the entry before would.
void Opening(const FrameKey& key, const VoiceSteps& voice, std::vector<TieLink>& links) {
  if (voice.steps.empty() || voice.leading.front().empty()) return;
  const std::pair<FrameKey, std::size_t> first{key, voice.steps.front()};
  for (const TieLink& link : links)
    if (link.after == first) return;
  const std::vector<std::size_t>& graces = voice.leading.front();
  TieLink link{{key, graces.front()}, first, {}};
  for (std::size_t i = 1; i < graces.size(); ++i) link.graces.emplace_back(key, graces[i]);
  links.push_back(std::move(link));
}

}  // namespace

const VoiceSteps* FrameVoices::AtStart() const {
  return first.steps.empty() ? nullptr : LaunchedBy(seconds, first.steps.front());
}

const VoiceSteps* FrameVoices::AtEnd() const {
  return first.steps.empty() ? nullptr : LaunchedBy(seconds, first.steps.back());
}

FrameVoices VoicesOf(const std::vector<EXENTRY>& entries) {
  FrameVoices voices;
  std::optional<std::size_t> last;  // the last first-voice entry
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (!IsVoice2(entries[i])) {
      Add(voices.first, entries, i);
      last = i;
      continue;
    }
    if (!last) continue;  // a second voice that no entry launches belongs to none
    if (voices.seconds.empty() || voices.seconds.back().launcher != last) voices.seconds.push_back({{}, {}, {}, last});
    Add(voices.seconds.back(), entries, i);
  }
  return voices;
}

std::vector<TieLink> TieLinksInto(const FrameKey& key, const FrameVoices& voices, const FrameKey& previousKey,
                                  const FrameVoices* previous) {
  std::vector<TieLink> links;
  Within(key, voices.first, links);
  for (const VoiceSteps& second : voices.seconds) Within(key, second, links);
  if (previous && !previous->first.steps.empty() && !voices.first.steps.empty()) {
    links.push_back(Across(previousKey, previous->first, key, voices.first));
    const VoiceSteps* from = previous->AtEnd();
    const VoiceSteps* to = voices.AtStart();
    if (from && to) links.push_back(Across(previousKey, *from, key, *to));
  }
  Opening(key, voices.first, links);
  for (const VoiceSteps& second : voices.seconds) Opening(key, second, links);
  return links;
}

}  // namespace standin
