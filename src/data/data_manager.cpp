#include "data/data_manager.h"

namespace game {

DataManager& DataManager::GetInstance() {
    // Stateless, so nothing to reset between tests.
    static DataManager instance;
    return instance;
}

}  // namespace game
