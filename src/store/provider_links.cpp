/*
 * Holds one process-wide set of provider pointers without owning them; installing returns the
 * previous set for later restoring.
 */
#include "store/provider_links.h"

namespace fc {
namespace {

ProviderLinks gProviders;

}  // namespace

const ProviderLinks& providerLinks() {
    return gProviders;
}

ProviderLinks installProviderLinks(const ProviderLinks& links) {
    ProviderLinks previous = gProviders;
    gProviders = links;
    return previous;
}

}  // namespace fc
