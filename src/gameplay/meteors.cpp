// Meteors.
#include "gameplay/meteors.h"

#include "engine/core/scene_object.h"

ZEN_REGISTER(Meteor, "Meteor") { t.StaticField("timerMeteors", &Meteor::timerMeteors); }
