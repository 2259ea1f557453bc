#pragma once

// Every field bound to a number keypad while a test keeps a census, found as it is bound (the
// number behaviours tell their watcher, PriceKeyboardBehavior::watchBindings): the checks that
// hold each number field to the shared typing read it, so that a field added later is among them
// without anyone listing it. A field is known by its widget and the name its screen binds it
// with; the screen is the code that binds it ("trade/trade_vc"). Main thread only.

#include <QtCore/qpointer.h>
#include <QtWidgets/qlineedit.h>

#include <memory>
#include <string>
#include <vector>

namespace fc {

class PriceKeyboardBehavior;

struct NumberFieldEntry {
    // The source file that binds the field, from its folder under src/, without extension.
    std::string screen;
    // The name the screen bound the field with; the fields of one kind (the rows of a list)
    // share it.
    std::string field;
    QPointer<QLineEdit> widget;
    // Bound by the app's code (not by a test's own).
    bool inApp = false;
    // Driven by the shared typing of the tests.
    bool driven = false;

    std::string name() const { return screen + " → " + field; }
};

class NumberFieldCensus {
public:
    // Starts a census afresh: the fields bound from now on are kept until `stop`.
    void record();
    // Ends the census and drops what it kept: the bindings after it are not noted.
    void stop();
    bool recording() const { return recording_; }

    // The field was driven with the shared typing of the tests.
    void noteDriven(const QLineEdit* field);

    // The fields bound since the census started.
    const std::vector<NumberFieldEntry>& entries() const { return entries_; }

    // The census name of the field `field` (empty when it is no number field).
    std::string nameOf(const QLineEdit* field) const;

private:
    static void noteBound(const std::shared_ptr<PriceKeyboardBehavior>& behavior);

    std::vector<NumberFieldEntry> entries_;
    bool recording_ = false;
};

// The one census of the test process.
NumberFieldCensus& numberFieldCensus();

}  // namespace fc
