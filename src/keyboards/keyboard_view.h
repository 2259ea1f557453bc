#pragma once

// The keyboard framework: the keys, the keyboard base with its top bar and close button, and the
// binding of one field to one keyboard through a behaviour.
//
// A keyboard only reports (key taps, the close button, choices) to its delegate, normally the
// behaviour bound to it; every change of the field's text is the behaviour's. The field owns its
// keyboard (as its input view, ui/input_view.h); the keyboard owns its keys; a key refers to its
// keyboard, the keyboard to its behaviour and the behaviour to the field and the keyboard, all
// weakly. The screen keeps the behaviour for as long as the field shows, otherwise taps go
// nowhere. Main thread only.

#include <QtCore/qpointer.h>
#include <QtWidgets/qabstractbutton.h>
#include <QtWidgets/qlabel.h>
#include <QtWidgets/qlineedit.h>
#include <QtWidgets/qwidget.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <source_location>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "base/decimal.h"
#include "model/user_info.h"
#include "ui/geometry.h"

class QLineEdit;

namespace ui {
class Window;
}  // namespace ui

namespace fc {

class ContractCellModel;
class ExchangeLogDateModel;
class NoSelectTextField;

// The height of every keyboard's top bar, in points.
inline constexpr double keyboardTopBarHeight = 40.0;
// The width of the close button at the right of the top bar.
inline constexpr double keyboardCloseButtonWidth = 44.0;

// What a key is: it decides the key's colours and font and how a behaviour treats it.
enum class KeyboardKeyType { number, function, delete_, other };

// One key: its type, the title it shows and that a behaviour acts on, and an image (a named
// image) shown instead of the title when there is one; the title still identifies the key.
struct KeyModel {
    KeyboardKeyType type = KeyboardKeyType::number;
    std::optional<std::string> title;
    std::optional<std::string> image;
};

class KeyView;
class KeyboardView;

// What a keyboard hears from its keys.
class KeyViewActionDelegate {
public:
    virtual void keyViewClicked(KeyView& key) = 0;

protected:
    ~KeyViewActionDelegate() = default;
};

// A row of a list keyboard: its title and value texts.
using KeyboardItem = std::pair<std::string, std::string>;
// A row of a list keyboard that is chosen whole: a saved account (the account picker) or a day of
// the trade log (the log-day list).
using PickerRow = std::variant<AccountModel, std::shared_ptr<ExchangeLogDateModel>>;

// What a behaviour hears from its keyboard; every requirement does nothing unless the behaviour
// answers it.
class KeyboardViewDelegate {
public:
    // The close button was tapped.
    virtual void keyboardViewClose(KeyboardView& keyboard) { (void)keyboard; }
    // A key was tapped.
    virtual void keyboardViewClickAt(KeyboardView& keyboard, const KeyModel& key) {
        (void)keyboard;
        (void)key;
    }
    // The contract keyboard's user chose a contract.
    virtual void keyboardViewSelectContract(KeyboardView& keyboard,
                                            const std::shared_ptr<ContractCellModel>& contract) {
        (void)keyboard;
        (void)contract;
    }
    // The commission keyboard's user chose a row (its title and value texts).
    virtual void keyboardViewSelectItem(KeyboardView& keyboard, const KeyboardItem& item) {
        (void)keyboard;
        (void)item;
    }
    // The date keyboard's date changed.
    virtual void keyboardViewSelectDate(KeyboardView& keyboard,
                                        std::chrono::system_clock::time_point date) {
        (void)keyboard;
        (void)date;
    }
    // A list keyboard's user chose a row (the row's item).
    virtual void keyboardViewSelectRow(KeyboardView& keyboard, const PickerRow& row) {
        (void)keyboard;
        (void)row;
    }

    // A character typed on the computer's keyboard into the bound field, before it acts as a
    // tap on its key: true when the behaviour has dealt with it (refused it), so no key is tapped.
    virtual bool keyboardViewTypeKey(KeyboardView& keyboard, const std::string& title) {
        (void)keyboard;
        (void)title;
        return false;
    }
    // A character typed on the computer's keyboard into the bound field that this keyboard has
    // no key for ("." on a keyboard of whole numbers).
    virtual void keyboardViewMissKey(KeyboardView& keyboard, const std::string& title) {
        (void)keyboard;
        (void)title;
    }

    virtual ~KeyboardViewDelegate() = default;
};

// The object name of the key titled `title`: "key:" + title ("key:7", "key:对手", "key:⌫").
QString keyObjectName(const std::string& title);

// One key on a keyboard: its button fills it edge to edge. Background "c.kb.num" for a number
// key, "c.kb.func" for the others; the button turns "c.kb.light" while held.
class KeyView : public QWidget {
public:
    // The touchable face of a key: a plain button that shows the key's image (tinted "c.main")
    // or its title in the key type's font, over "c.kb.light" while held.
    class KeyButton : public QAbstractButton {
    public:
        KeyButton(const KeyModel& model, QWidget* parent);
        QSize sizeHint() const override { return {60, 40}; }
        // The font of a key's title by its type (a "+" or "-" function key is larger).
        static QFont titleFont(const KeyModel& model);

    protected:
        void paintEvent(QPaintEvent* event) override;

    private:
        const KeyModel& model_;
    };

    explicit KeyView(KeyModel model, QWidget* parent = nullptr);

    const KeyModel& model() const { return model_; }
    KeyButton* button() const { return button_; }
    KeyViewActionDelegate* delegate() const { return delegate_; }
    void setDelegate(KeyViewActionDelegate* delegate) { delegate_ = delegate; }

    // The button's tap: tells the delegate, when there is one.
    void clickAction();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    KeyModel model_;
    KeyViewActionDelegate* delegate_ = nullptr;
    KeyButton* button_;
};

// The base of every custom keyboard: background "c.kb.top", a top bar 40 high with a title
// container at its left and the close button ("i.kb.close") at its right, a key container below
// it, and the window's bottom safe-area inset under the keys. Keys are placed by frames the
// keyboard computes from the screen's width, one hairline apart.
class KeyboardView : public QWidget, public KeyViewActionDelegate {
public:
    enum class LayoutOrientation { portrait, landscape };

    explicit KeyboardView(QWidget* parent = nullptr);
    ~KeyboardView() override;

    std::shared_ptr<KeyboardViewDelegate> delegate() const { return delegate_.lock(); }
    // The behaviour bound to the keyboard (held weakly: a behaviour that is gone leaves the
    // keyboard without a delegate).
    void setDelegate(std::weak_ptr<KeyboardViewDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // The step of the "+" and "-" keys.
    Decimal minimumChange() const { return minimumChange_; }
    void setMinimumChange(Decimal step) { minimumChange_ = step; }

    LayoutOrientation currentOrientation() const { return currentOrientation_; }
    void setCurrentOrientation(LayoutOrientation orientation) { currentOrientation_ = orientation; }

    QWidget* topView() const { return topView_; }
    QWidget* titleContainer() const { return titleContainer_; }
    QAbstractButton* closeButton() const { return closeButton_; }
    QWidget* keyContainer() const { return keyContainer_; }

    // The close button's tap: tells the delegate, when there is one.
    void closeAction();

    // By default a tap of a key goes to the delegate as keyboardViewClickAt.
    void keyViewClicked(KeyView& key) override;

    // Every key of the keyboard, in the order it was made.
    const std::vector<KeyView*>& keys() const { return allKeys_; }
    // The shown key titled `title`; nullptr when there is none.
    KeyView* key(const std::string& title) const;

    // The keyboard that shows now (or slides up) as the input view of `field`; nullptr when the
    // field's input view is no keyboard or does not show.
    static KeyboardView* shownFor(const QWidget* field);

    // The width of the app's screen in points and one device pixel, which keyboards size to:
    // the width of the window `useWindow` was given, else the phone's.
    static double screenWidth();
    // Where the app's window is found; the app sets it once at start-up.
    static void useWindow(std::function<const ui::Window*()> window);
    static double hairline();

protected:
    // Makes a key in the key container, its delegate this keyboard.
    KeyView* addKey(KeyModel model);
    // A label for the title container: the title (system 16, "c.main") or a hint (system 12,
    // "c.secondary").
    QLabel* makeTitleLabel(const QString& text);
    QLabel* makeHintLabel(const QString& text);
    // Sizes the keyboard: the keys' height, the top bar and the bottom inset under the keys.
    void setKeyAreaHeight(double keysHeight, double safeBottom);
    // Places `key` at `frame` (points in the key container), each edge on the pixel inside it.
    static void placeKey(KeyView* key, const ui::Rect& frame);
    static QRect pixelFrame(const ui::Rect& frame);
    // Places the labels of the title container; by default the title 8 from the left, centred,
    // and each shown hint 8 right of the label before it.
    virtual void layoutTitles();

    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutChrome();

    std::weak_ptr<KeyboardViewDelegate> delegate_;
    Decimal minimumChange_;
    LayoutOrientation currentOrientation_ = LayoutOrientation::portrait;
    QWidget* topView_;
    QWidget* titleContainer_;
    QAbstractButton* closeButton_;
    QWidget* keyContainer_;
    std::vector<KeyView*> allKeys_;
    double keysHeight_ = 0;
};

// The binding of one field to one keyboard, which every behaviour makes in its constructor: the
// field and keyboard kept weakly, the keyboard made the field's input view and the behaviour the
// keyboard's delegate. The close button ends editing of the field. Behaviours are shared
// (std::shared_ptr, made with KeyboardBehavior::make) so the keyboard can refer to them weakly.
// A strict field (NoSelectTextField) is bound as what it is: its text, or none, is what the
// behaviour reads and sets.
class KeyboardBehavior : public KeyboardViewDelegate,
                         public std::enable_shared_from_this<KeyboardBehavior> {
public:
    // `where`: the place that binds them (the screen's code), which the census of number fields
    // names. A behaviour that takes numbers is made with its number field instead
    // (PriceKeyboardBehavior::make).
    template <class B>
    static std::shared_ptr<B> make(QLineEdit* textField, KeyboardView* keyboard,
                                   std::source_location where = std::source_location::current()) {
        auto behavior = std::make_shared<B>();
        behavior->bind(textField, keyboard, where);
        return behavior;
    }
    template <class B>
    static std::shared_ptr<B> make(NoSelectTextField* textField, KeyboardView* keyboard,
                                   std::source_location where = std::source_location::current()) {
        auto behavior = std::make_shared<B>();
        behavior->bind(textField, keyboard, where);
        return behavior;
    }
    virtual ~KeyboardBehavior() = default;

    QLineEdit* textField() const { return textField_.data(); }
    KeyboardView* keyboard() const { return keyboard_.data(); }

    // The field's text: a strict field's text or none, another field's text; nothing once the
    // field is gone.
    std::optional<QString> fieldText() const;
    // Sets the field's whole text (nothing: a strict field has none, another field is empty).
    void setFieldText(const std::optional<QString>& text);

    void keyboardViewClose(KeyboardView& keyboard) override;

    // Where the field was bound to its keyboard.
    const std::source_location& boundAt() const { return boundAt_; }

protected:
    KeyboardBehavior() = default;
    // The field and keyboard are bound.
    virtual void bound() {}
    void bind(QLineEdit* textField, KeyboardView* keyboard, std::source_location where);
    void bind(NoSelectTextField* textField, KeyboardView* keyboard, std::source_location where);

private:
    QPointer<QLineEdit> textField_;
    // The same field when it is a strict one.
    QPointer<NoSelectTextField> strictField_;
    QPointer<KeyboardView> keyboard_;
    std::source_location boundAt_;
};

// A keyboard and the behaviour that binds it to a field, made together and held together, so
// that the owner reaches the keyboard by its own type. The field owns the keyboard: once the
// field is gone `keyboard` is null.
template <class Keyboard, class Behavior>
struct Keypad {
    QPointer<Keyboard> keyboard;
    std::shared_ptr<Behavior> behavior;

    // Whether the keyboard is made and still there.
    explicit operator bool() const { return behavior && keyboard; }
};

// Binds `textField` to `keyboard` with a new behaviour of type Behavior.
template <class Behavior, class Keyboard>
Keypad<Keyboard, Behavior> bindKeypad(
    QLineEdit* textField, Keyboard* keyboard,
    std::source_location where = std::source_location::current()) {
    return {keyboard, KeyboardBehavior::make<Behavior>(textField, keyboard, where)};
}
template <class Behavior, class Keyboard>
Keypad<Keyboard, Behavior> bindKeypad(
    NoSelectTextField* textField, Keyboard* keyboard,
    std::source_location where = std::source_location::current()) {
    return {keyboard, KeyboardBehavior::make<Behavior>(textField, keyboard, where)};
}

}  // namespace fc
