/*
 * Shows the message list and the detail of one message. viewDidLoad creates the list's model, and
 * each changed signal makes render() rebuild the rows and the footer from it. A footer in view
 * asks for the next page through checkFooter(), which runs on scrolling and after each render, so
 * short pages are followed by more until the footer leaves the view or the list is complete. A tap
 * pushes the detail screen, which shares the message with the list and reports back once it is
 * read, so that one row is repainted.
 */
#include "settings/message_center_vc.h"

#include <QtCore/qtimer.h>
#include <QtGui/qevent.h>
#include <QtWidgets/qlabel.h>
#include <QtWidgets/qscrollarea.h>
#include <QtWidgets/qscrollbar.h>

#include "keyboards/refresh_cell.h"
#include "net/time_server.h"
#include "shell/app_context.h"
#include "shell/base_view.h"
#include "shell/utils.h"
#include "store/user_message_provider.h"
#include "ui/dynamic_color.h"
#include "ui/font.h"
#include "ui/layout_builder.h"
#include "ui/navigation_controller.h"
#include "ui/safe_area.h"
#include "ui/text_metrics.h"
#include "ui/while_alive.h"
#include "ui/window.h"

namespace fc::settings {
namespace {

constexpr int kFooterHeight = 40;
constexpr int kSide = 15;

// One message: its title (up to two lines) and its time at the bottom right; a tap opens it.
class MessageCell : public QWidget {
public:
    explicit MessageCell(std::function<void()> tapped) : tapped_(std::move(tapped)) {
        setObjectName(QStringLiteral("MessageCell"));
        title_ = new QLabel;
        title_->setFont(ui::qtFont(ui::Font::system(16)));
        title_->setWordWrap(true);
        title_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        time_ = new QLabel;
        time_->setFont(ui::qtFont(ui::Font::system(14)));
        auto* line = new QWidget;
        ui::setBackground(line, ui::DynamicColor::named("c.separator"));
        auto column = ui::Column(this, {.margins = {0, 5, 0, 0}});
        // The title takes the spare height and so keeps the time at the bottom; the stretch in the
        // lower row pushes it to the right.
        column.row({.margins = {kSide, 0, kSide, 0}}, 1).add(title_, {.stretch = 1});
        auto bottom = column.row({.margins = {0, 0, kSide, 5}});
        bottom.addStretch();
        bottom.add(time_);
        column.add(line, {.height = 1});
    }
    void configure(const RspUserMessage& m, TimePoint now) {
        // configure() runs again once the message was read: the title then turns from the main to
        // the secondary colour.
        const bool read = m.messageStatus == 1;
        ui::setTextColor(title_, ui::DynamicColor::named(read ? "c.secondary" : "c.main"));
        ui::setTextColor(time_, ui::DynamicColor::named("c.secondary"));
        title_->setText(QString::fromStdString(m.messageTitle));
        time_->setText(QString::fromStdString(MessageCenterModel::timeText(m.createTime, now)));
    }
    QLabel* title() const { return title_; }

protected:
    // Qt sends the release to the widget that accepted the press; a plain QWidget would pass the
    // press on to its parent and the tap would be lost.
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // Letting go outside the cell cancels the tap.
        if (rect().contains(e->position().toPoint()) && tapped_) tapped_();
    }

private:
    std::function<void()> tapped_;
    QLabel* title_ = nullptr;
    QLabel* time_ = nullptr;
};

}  // namespace

// cells and footer point into rows, the scroll area's current content, so render() replaces them
// together.
struct MessageCenterVC::Views {
    QScrollArea* scroll = nullptr;
    QWidget* rows = nullptr;
    std::vector<MessageCell*> cells;
    RefreshCell* footer = nullptr;
};

MessageCenterVC::MessageCenterVC(AppContext& context,
                                 std::shared_ptr<AccountRecordOperations> operations)
    : context_(context), operations_(std::move(operations)), views_(std::make_unique<Views>()) {}

MessageCenterVC::~MessageCenterVC() = default;

QScrollArea* MessageCenterVC::list() const {
    return views_->scroll;
}

RefreshCell* MessageCenterVC::footer() const {
    return views_->footer;
}

QWidget* MessageCenterVC::row(std::size_t index) const {
    return index < views_->cells.size() ? views_->cells[index] : nullptr;
}

void MessageCenterVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    setupNavView(std::string(MessageCenterModel::kTitle));
    auto& v = *views_;
    v.scroll = new BaseScrollView;
    v.scroll->setWidgetResizable(true);
    ui::setBackground(v.scroll->viewport(), ui::DynamicColor::named("c.bg.table"));
    ui::Column(contentView()).add(v.scroll, {.stretch = 1});
    QObject::connect(v.scroll->verticalScrollBar(), &QScrollBar::valueChanged,
                     [this](int) { checkFooter(); });

    // The screen's height when it loads: its own once placed, else the window's.
    double height = view()->height();
    if (auto* window = context_.shell().window(); height <= 0 && window)
        height = window->widget()->height();
    // The page size depends on the height, so the model is made here and not in the constructor;
    // until then model_ is null, which checkFooter() allows for.
    model_ =
        std::make_unique<MessageCenterModel>(operations_, MessageCenterModel::pageSizeFor(height));
    changed_ = ui::connectWhileAlive(*this, model_->changed, [this] { render(); });
    // load() emits nothing before an answer comes, so render() is called directly to show the
    // empty list with its loading footer meanwhile.
    model_->load();
    render();
}

void MessageCenterVC::viewDidDisappear(bool animated) {
    BaseVC::viewDidDisappear(animated);
    // Messages may have been read while the screen was open, so the unread count is asked for
    // again.
    context_.messages().fetchUnreadCount();
}

void MessageCenterVC::render() {
    auto& v = *views_;
    const auto& messages = model_->messages();
    const TimePoint now = context_.clock().now();
    auto* rows = new QWidget;
    ui::setBackground(rows, ui::DynamicColor::named("c.bg.table"));
    auto column = ui::Column(rows);
    v.cells.clear();
    for (std::size_t i = 0; i < messages.size(); ++i) {
        auto* cell = new MessageCell([this, i] { open(i); });
        cell->configure(*messages[i], now);
        column.add(cell, {.height = MessageCenterModel::kRowHeight});
        v.cells.push_back(cell);
    }
    // Assigned before setWidget() below deletes the old content, so v.footer does not point at a
    // deleted footer when the scroll bar moves.
    v.footer = new RefreshCell;
    column.add(v.footer, {.height = kFooterHeight});
    column.addStretch();
    switch (model_->footer()) {
        case MessageCenterModel::Footer::loading:
            v.footer->setIsRefreshing(true);
            break;
        case MessageCenterModel::Footer::noMoreData:
            v.footer->showNoMoreData();
            break;
        case MessageCenterModel::Footer::noData:
            v.footer->showNoData();
            break;
    }
    // setWidget() deletes the old content and sets the scroll bar to 0, so the position is read
    // before it and put back after; otherwise each new page would throw the list back to its top.
    const int scrolled = v.scroll->verticalScrollBar()->value();
    v.scroll->setWidget(rows);
    v.rows = rows;
    v.scroll->verticalScrollBar()->setValue(scrolled);
    // Once laid out: a footer in view asks for the next page.
    QTimer::singleShot(0, v.scroll, [this] { checkFooter(); });
}

// Repaints one row in place, without a rebuild or a move of the list. Both sizes are checked
// because the cells date from the last render.
void MessageCenterVC::renderRow(std::size_t index) {
    if (index < views_->cells.size() && index < model_->messages().size())
        views_->cells[index]->configure(*model_->messages()[index], context_.clock().now());
}

void MessageCenterVC::checkFooter() {
    auto& v = *views_;
    // setWidget() can move the scroll bar while the new footer is not yet inside the viewport, and
    // mapTo() needs the viewport as its ancestor; such calls end here.
    if (!v.footer || !model_ || !v.scroll->viewport()->isAncestorOf(v.footer)) return;
    const QRect inView =
        QRect(v.footer->mapTo(v.scroll->viewport(), QPoint(0, 0)), v.footer->size());
    // A single visible line is enough: in a viewport 600 high, a footer at y 599 counts and one at
    // 600 does not.
    if (!v.scroll->viewport()->rect().intersects(inView)) return;
    if (model_->messages().empty()) {
        v.footer->showNoData();
    } else if (model_->isComplete()) {
        v.footer->showNoMoreData();
    } else {
        v.footer->setIsRefreshing(true);
        // Scrolling brings many calls; loadMore() ignores those that come while a page is under
        // way.
        model_->loadMore();
    }
}

void MessageCenterVC::open(std::size_t index) {
    if (index >= model_->messages().size()) return;
    auto* nav = navigationController();
    if (!nav) return;
    // The callback given to the detail may run after this screen is gone, so it touches the screen
    // only while the weak pointer still holds.
    std::weak_ptr<Screen> self = weak_from_this();
    auto detail = ui::Screen::make<MessageDetailVC>(context_, operations_,
                                                    model_->messages()[index], [this, self, index] {
                                                        if (!self.expired()) renderRow(index);
                                                    });
    nav->push(detail, true);
}

MessageDetailVC::MessageDetailVC(AppContext& context,
                                 std::shared_ptr<AccountRecordOperations> operations,
                                 std::shared_ptr<RspUserMessage> message,
                                 std::function<void()> afterRead)
    : context_(context),
      model_(std::move(operations), std::move(message)),
      afterRead_(std::move(afterRead)) {}

MessageDetailVC::~MessageDetailVC() = default;

void MessageDetailVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    setupNavView(std::string(MessageDetailModel::kTitle));
    auto* scroll = new BaseScrollView;
    scroll->setWidgetResizable(true);
    auto* bg = new QWidget;
    ui::setBackground(bg, ui::DynamicColor::named("c.bg"));
    auto label = [](double size, const char* color) {
        auto* l = new QLabel;
        l->setFont(ui::qtFont(ui::Font::system(size)));
        l->setWordWrap(true);
        l->setTextInteractionFlags(Qt::NoTextInteraction);
        ui::setTextColor(l, ui::DynamicColor::named(color));
        return l;
    };
    auto* title = label(20, "c.main");
    auto* time = label(14, "c.secondary");
    auto* content = label(16, "c.main");
    auto column =
        ui::Column(bg, {.margins = {kSide, kSide, kSide, int(ui::safeAreaInsets().bottom)}});
    column.add(title);
    column.addSpacing(kSide);
    column.add(time);
    column.addSpacing(20);
    column.add(content);
    column.addStretch();
    scroll->setWidget(bg);
    ui::Column(contentView()).add(scroll, {.stretch = 1});

    // Without a message the labels stay empty, and open() below returns at once.
    if (const auto& m = model_.message()) {
        title->setText(QString::fromStdString(m->messageTitle));
        time->setText(QString::fromStdString(m->createTime));
        content->setText(QString::fromStdString(m->messageContent));
    }
    // Connected before open() so that the confirmation is not missed; a detail made without a
    // callback just skips the report.
    read_ = ui::connectWhileAlive(*this, model_.read, [this] {
        if (afterRead_) afterRead_();
    });
    model_.open();
}

}  // namespace fc::settings
