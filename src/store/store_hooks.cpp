/*
 * Keeps one shared hook set; reset empties it in place.
 */
#include "store/store_hooks.h"

namespace fc {

StoreHooks& StoreHooks::shared() {
    static StoreHooks hooks;
    return hooks;
}

void StoreHooks::reset() {
    shared() = StoreHooks{};
}

}  // namespace fc
