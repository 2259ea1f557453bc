#pragma once

// The template screen. Its header exports only what other folders need: the screen class with
// the constructor its route's factory calls (and, in a feature, the registration function). Its
// widgets are made and kept in the .cpp.

#include <memory>

#include "shell/base_vc.h"
#include "template/example_model.h"

namespace fc {
class Router;
}

namespace fc::example {

class ExampleVC : public BaseVC {
public:
    explicit ExampleVC(std::shared_ptr<ExampleOperations> operations);
    ~ExampleVC() override;

    ExampleModel& model() { return model_; }

protected:
    void viewDidLoad() override;

private:
    struct Views;
    void render();

    ExampleModel model_;
    std::unique_ptr<Views> views_;
    Connection modelChanged_;
};

// The template's route: a value naming the screen and carrying what it needs to open. A real
// route is declared in shell/routes.h with its own RouteKind; this one, which no app screen
// opens, borrows a kind outside the app's list.
struct ExampleRoute {
    static constexpr RouteKind kind = static_cast<RouteKind>(1000);
};

// What a feature's registration does: the feature registers each route it builds (and the
// services it offers) with the router; app/ only calls the feature's registration.
void registerExampleFeature(Router& router, std::shared_ptr<ExampleOperations> operations);

}  // namespace fc::example
