/*
 * Registers the fields of LevelData under their own names, so that a level's asset file can fill
 * them.
 */
#include "game_flow/level_data.h"

#include "platform/reflect/registration.h"

namespace legion {

LEGION_REGISTER_DATA_ASSET(LevelData) {
    type.Field("sceneName", &LevelData::sceneName);
    type.Field("fog", &LevelData::fog);
    type.Field("fogStart", &LevelData::fogStart);
    type.Field("fogEnd", &LevelData::fogEnd);
    type.Field("colorFog", &LevelData::colorFog);
}

}  // namespace legion
