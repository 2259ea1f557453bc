/*
 * Runs one save at a time and passes each text, from the empty-name check to the answer, through
 * show.
 */
#include "template/example_model.h"

#include <utility>

namespace fc::example {

ExampleModel::ExampleModel(std::shared_ptr<ExampleOperations> operations)
    : operations_(std::move(operations)) {}

void ExampleModel::setName(std::string name) {
    name_ = std::move(name);
}

void ExampleModel::show(std::optional<std::string> message) {
    message_ = std::move(message);
    changed.emit();
}

void ExampleModel::save() {
    if (saving_) return;
    if (name_.empty()) return show(std::string(kEnterName));
    // Set before show emits, so listeners already read canSave as false, and before the call, so a
    // completion run at once can still clear it.
    saving_ = true;
    show(std::string(kSaving));
    operations_->save(name_, [this, alive = std::weak_ptr<bool>(alive_)](Result<std::string> r) {
        if (alive.expired()) return;
        saving_ = false;
        show(r ? *r : r.error().description());
    });
}

}  // namespace fc::example
