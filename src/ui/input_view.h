#pragma once

// Input views: a field's own keyboard in place of the system's. A field given an input view
// brings it up when the field takes the focus: the view slides up from the bottom of the field's
// window over every screen, as wide as the window and as high as the view itself, and
// keyboardWillShow on the window's app events announces its height. When the field loses the
// focus (or resigns it: ui::resignFirstResponder) the view slides down again and keyboardWillHide
// goes out. The slides run on the app clock. An input view is a plain widget in the window's tree
// while it shows; otherwise it is hidden. Main thread only.

class QWidget;

namespace fc {
struct AppEvents;
}  // namespace fc

namespace ui {

// How long an input view takes to slide up or down.
inline constexpr double inputViewSlideSeconds = 0.25;

// Makes `view` the input view of `field`. The field owns it from now on: it is deleted soon after
// the field goes (once the events at hand are handled), or at once when another view replaces
// it; no view gives the field none.
void setInputView(QWidget* field, QWidget* view);
// The input view of `field`; nullptr when it has none.
QWidget* inputView(const QWidget* field);

// The input view shown (or sliding up) in the window of `widget`; nullptr when none is.
QWidget* shownInputView(const QWidget* widget);

// Ends editing of `field`: it gives up the focus, which slides its input view down.
void resignFirstResponder(QWidget* field);

// The app events on which the input views of `window` (a top-level widget) announce their slides
// (keyboardWillShow, keyboardWillChangeFrame, keyboardWillHide, each after the slide's duration);
// none, as at first, announces them to nobody. The window's owner gives the app's events and
// takes them back before they go.
void announceInputViewsTo(QWidget* window, fc::AppEvents* events);

}  // namespace ui
