// Registration of the serialisation-callback interface and the concrete tables.
#include "toolbox/dictionary.h"

// Marks the callback interface as an interface and the five concrete tables as serialisable; the
// header's field traits pass each table's type description to the record codec.
ZEN_REGISTER(ISerializationCallbackReceiver, "ISerializationCallbackReceiver") { t.info().isInterface = true; }
ZEN_REGISTER(StringVector3Table, "StringVector3Table") { t.Serializable(); }
ZEN_REGISTER(StringPairTable, "StringPairTable") { t.Serializable(); }
ZEN_REGISTER(StringObjectTable, "StringObjectTable") { t.Serializable(); }
ZEN_REGISTER(StringSceneObjectTable, "StringSceneObjectTable") { t.Serializable(); }
ZEN_REGISTER(ObjectPairTable, "ObjectPairTable") { t.Serializable(); }
