// Looking up music and effects by key, and reading the items of the configuration asset.
#include "audio/audio_configuration.h"

#include "engine/core/log.h"

namespace Vantrel::Audio {
namespace {
// Finds clips by key in two separate lists, music by scene name and effects by tag, and reads the
// list items from JSON. Reading handles the clip apart from the rest of the item, so an unusable
// clip is logged and left null while its key is kept; a lookup then gives null, just as for an
// unknown key.
std::shared_ptr<zen::AudioClip> FirstWithKey(const std::vector<AudioConfigurationItem>& items, std::string_view key) {
  // With duplicate keys the first item wins, even when its clip is null.
  for (const auto& item : items)
    if (item.key == key) return item.audioClip;
  return nullptr;
}
}  // namespace

std::shared_ptr<zen::AudioClip> AudioConfiguration::GetMusic(std::string_view sceneName) const {
  return FirstWithKey(_music, sceneName);
}

std::shared_ptr<zen::AudioClip> AudioConfiguration::GetClip(std::string_view audioClipTag) const {
  return FirstWithKey(_clips, audioClipTag);
}

ZEN_REGISTER(AudioConfigurationItem, "Vantrel.Audio.AudioConfigurationItem") {
  // The name "audioClip" must match the one Read takes out of the JSON below.
  t.Serializable().Field("key", &AudioConfigurationItem::key).Field("audioClip", &AudioConfigurationItem::audioClip);
}

ZEN_REGISTER(AudioConfiguration, "Vantrel.Audio.AudioConfiguration") {
  t.Field("_music", &AudioConfiguration::_music, zen::kPrivate)
      .Field("_clips", &AudioConfiguration::_clips, zen::kPrivate);
}

}  // namespace Vantrel::Audio

namespace zen {
using Vantrel::Audio::AudioConfigurationItem;

void FieldTraits<AudioConfigurationItem>::Read(AudioConfigurationItem& v, const Json& j, ReadContext& ctx) {
  if (!j.is_object()) {
    ReadRecord(AudioConfigurationItem::StaticType(), &v, j, ctx);  // reports the wrong JSON
    return;
  }
  // Works on a copy because the input is const; with the clip erased, ReadRecord cannot fail on
  // it.
  Json rest = j;
  Json clip = rest.contains("audioClip") ? rest["audioClip"] : Json();
  rest.erase("audioClip");
  ReadRecord(AudioConfigurationItem::StaticType(), &v, rest, ctx);
  // Drops a clip held from before, so the early return below leaves null. The key is already read,
  // as both messages name it.
  v.audioClip.reset();
  if (clip.is_null() || (clip.is_string() && clip.get<std::string>().empty())) {
    LogError("audio", "{}: {}: key '{}' has no audio clip; it plays nothing", ctx.file, ctx.field, v.key);
    return;
  }
  // Errors inside the clip name its own path; the old path is restored after success and after a
  // caught ContentError alike.
  const std::string field = ctx.field;
  ctx.field = field + ".audioClip";
  try {
    FieldTraits<std::shared_ptr<AudioClip>>::Read(v.audioClip, clip, ctx);
  } catch (const ContentError& e) {
    v.audioClip.reset();
    LogError("audio", "key '{}': unusable audio clip, it plays nothing: {}", v.key, e.what());
  }
  ctx.field = field;
}

Json FieldTraits<AudioConfigurationItem>::Write(const AudioConfigurationItem& v, WriteContext& ctx) {
  return WriteRecord(AudioConfigurationItem::StaticType(), &v, ctx);
}

void FieldTraits<AudioConfigurationItem>::Copy(AudioConfigurationItem& d, const AudioConfigurationItem& s,
                                               CloneContext& ctx) {
  CopyRecord(AudioConfigurationItem::StaticType(), &d, &s, ctx);
}

}  // namespace zen
