#include "app/danger_query.h"

namespace legion::app {

std::vector<Danger> DangerQuery::Find(Engine& /*engine*/) {
    // No hazard kind exists in the game yet; burning obstacles and kill zones join here.
    return {};
}

}  // namespace legion::app
