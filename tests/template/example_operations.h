#pragma once

// The template's typed operation: what a screen asks of the server, as one call with one result.
// A real feature puts its operations beside the REST layer (net/), sends the request through
// `Http`, judges the answer's envelope there and hands back `Result<T>`; the screen's model calls
// it and never sees HTTP. Virtual, so that a test answers with results of its own.

#include <functional>
#include <string>

#include "base/result.h"

namespace fc::example {

class ExampleOperations {
public:
    template <class T>
    using Completion = std::function<void(Result<T>)>;

    virtual ~ExampleOperations() = default;
    // Saves `name`; the server's confirmation text on success. The completion runs on the main
    // loop, once.
    virtual void save(const std::string& name, Completion<std::string> completion) = 0;
};

}  // namespace fc::example
