#include "shell/detail_page.h"

#include "ui/screen.h"

namespace fc {

DetailContainer* DetailContainer::of(const ui::Screen& page) {
    for (auto* s = const_cast<ui::Screen*>(&page); s; s = s->parent()) {
        if (auto* detail = dynamic_cast<DetailContainer*>(s)) return detail;
    }
    return nullptr;
}

}  // namespace fc
