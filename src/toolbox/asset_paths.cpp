// Registration of the asset-path records.
#include "toolbox/asset_paths.h"

// Registers the asset-path record types for reflection and marks each as serializable, under names
// that carry no namespace prefix.
ZEN_REGISTER(AssetPath, "AssetPath") { t.Serializable(); }
ZEN_REGISTER(AssetPathTemplate, "AssetPathTemplate") { t.Serializable(); }
ZEN_REGISTER(AssetPathAudio, "AssetPathAudio") { t.Serializable(); }
ZEN_REGISTER(AssetPathScene, "AssetPathScene") { t.Serializable(); }
ZEN_REGISTER(AssetPathText, "AssetPathText") { t.Serializable(); }
