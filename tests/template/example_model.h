#pragma once

// The template's screen model: free of Qt, it holds the screen's state, checks the input, makes
// every text the screen shows and calls the typed operation. The widget shows what the model
// says and forwards what the user does; a test drives the model without a window.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/signal.h"
#include "template/example_operations.h"

namespace fc::example {

class ExampleModel {
public:
    static constexpr std::string_view kEnterName = "请输入名称";
    static constexpr std::string_view kSaving = "保存中";

    explicit ExampleModel(std::shared_ptr<ExampleOperations> operations);

    // Emitted after every change of what the screen shows.
    Signal<> changed;

    const std::string& name() const { return name_; }
    void setName(std::string name);

    // The message under the form (a check's text, the server's answer or its error), if any.
    const std::optional<std::string>& message() const { return message_; }
    bool isSaving() const { return saving_; }
    bool canSave() const { return !saving_; }

    // Checks the input, then saves; a second tap while saving does nothing (nothing is sent
    // twice).
    void save();

private:
    void show(std::optional<std::string> message);

    std::shared_ptr<ExampleOperations> operations_;
    std::string name_;
    std::optional<std::string> message_;
    bool saving_ = false;
    // Answers that arrive after the model went are dropped.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace fc::example
