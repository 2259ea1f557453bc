#pragma once

// Every field bound to a number keypad, found as it is bound: the checks that hold each number
// field to the shared rule and typing read it, so that a field added later is among them without
// anyone listing it. A field is named by the code that binds it ("trade/trade_vc") and its
// object name (else its placeholder, else the line of that code). Nothing is kept unless a test
// asks (`record`): the running app binds its fields without a census. Main thread only.

#include <QtCore/qpointer.h>
#include <QtWidgets/qlineedit.h>

#include <cstdint>
#include <memory>
#include <source_location>
#include <string>
#include <vector>

namespace fc {

class PriceKeyboardBehavior;

struct NumberFieldEntry {
    // The source file that binds the field, from its folder under src/, without extension.
    std::string screen;
    // The field's object name, else its placeholder, else "line N" of the binding.
    std::string field;
    QPointer<QLineEdit> widget;
    std::weak_ptr<PriceKeyboardBehavior> behavior;
    // Whether it was given a number rule.
    bool ruled = false;
    // Bound by the app's code (not by a test's own).
    bool inApp = false;
    // The line of the code that binds it: fields bound by one line (in a loop) share it.
    int line = 0;
    // Driven by the shared typing of the tests.
    bool driven = false;
    std::uint64_t id = 0;

    std::string name() const { return screen + " → " + field; }
    // The binding code, "screen:line".
    std::string site() const { return screen + ":" + std::to_string(line); }
};

class NumberFieldCensus {
public:
    // Starts a census afresh: the fields bound from now on are kept until `stop`.
    void record() {
        entries_.clear();
        recording_ = true;
    }
    // Ends the census and drops what it kept: the bindings after it are not noted.
    void stop() {
        recording_ = false;
        entries_.clear();
    }
    bool recording() const { return recording_; }

    // A field was bound to a number behaviour at `where`.
    void noteBound(QLineEdit* field, const std::shared_ptr<PriceKeyboardBehavior>& behavior,
                   const std::source_location& where);
    // The behaviour was given its number rule.
    void noteRuled(const PriceKeyboardBehavior* behavior);
    // The field was driven with the shared typing of the tests.
    void noteDriven(const QLineEdit* field);

    // The fields bound since the last clear, each named as it is now (or was when it went).
    std::vector<NumberFieldEntry> entries();
    void clear() { entries_.clear(); }

    // The census name of the field `field` (empty when it is no number field).
    std::string nameOf(const QLineEdit* field);

private:
    void refreshNames();
    std::vector<NumberFieldEntry> entries_;
    std::uint64_t lastId_ = 0;
    bool recording_ = false;
};

// The one census of the process, as the classes that answer Enter and Esc have theirs.
NumberFieldCensus& numberFieldCensus();

}  // namespace fc
