#pragma once

// The template screen. Its header exports only what other folders need: the screen class with
// the constructor its route's factory calls (and, in a feature, the registration function). Its
// widgets are made and kept in the .cpp. Every service it reaches comes from the app context it
// is made with; it never calls a `X::shared()` accessor.

#include <memory>

#include "shell/base_vc.h"
#include "shell/routes.h"
#include "template/example_model.h"

namespace fc {
class AppContext;
}

namespace fc::example {

class ExampleVC : public BaseVC {
public:
    ExampleVC(AppContext& context, std::shared_ptr<ExampleOperations> operations);
    ~ExampleVC() override;

    ExampleModel& model() { return model_; }

protected:
    void viewDidLoad() override;

private:
    struct Views;
    void render();

    AppContext& context_;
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
// services it offers) with the context's router, and its screens are made with the context;
// app/ only calls the feature's registration.
void registerExampleFeature(AppContext& context, std::shared_ptr<ExampleOperations> operations);

}  // namespace fc::example
