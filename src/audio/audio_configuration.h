// The "AudioConfiguration" data asset: music tracks keyed by scene name and sound effects
// keyed by effect id. An item whose clip cannot be loaded is kept with an empty clip and
// reported once when the asset is read, so one broken sound never silences the rest.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/data_asset.h"

namespace Vantrel::Audio {

struct AudioConfigurationItem {
  ZEN_RECORD(AudioConfigurationItem)
 public:
  std::string key;
  std::shared_ptr<zen::AudioClip> audioClip;
};

class AudioConfiguration final : public zen::DataAsset {
  ZEN_OBJECT(AudioConfiguration, zen::DataAsset)
 public:
  static constexpr const char* RESOURCE_PATH = "AudioConfiguration";

  // The clip of the first item whose key equals the argument exactly; null without one.
  std::shared_ptr<zen::AudioClip> GetMusic(std::string_view sceneName) const;
  std::shared_ptr<zen::AudioClip> GetClip(std::string_view audioClipTag) const;

  std::vector<AudioConfigurationItem> _music;
  std::vector<AudioConfigurationItem> _clips;
};

}  // namespace Vantrel::Audio

namespace zen {
// Reads an item like any record, except that a clip which is missing or cannot be decoded
// is logged with the file, the field and the item's key, and leaves the clip empty.
template <>
struct FieldTraits<Vantrel::Audio::AudioConfigurationItem> {
  static constexpr const char* kName = "record";
  static void Read(Vantrel::Audio::AudioConfigurationItem& v, const Json& j, ReadContext& ctx);
  static Json Write(const Vantrel::Audio::AudioConfigurationItem& v, WriteContext& ctx);
  static void Copy(Vantrel::Audio::AudioConfigurationItem& d, const Vantrel::Audio::AudioConfigurationItem& s,
                   CloneContext& ctx);
};
}  // namespace zen
