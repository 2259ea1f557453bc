/*
 * Lays out a header of four cells and, under the last two, a stack of chips for each switchable
 * column. Chips are created once in viewDidLoad(), chip i standing for entry i; a tap calls the
 * model's toggle(), whose moved signal runs render() to write the reordered entries into the same
 * chips. A refused toggle emits nothing and its text is shown as a toast. Positions come from
 * place(), which runs at the end of render() and at each resize.
 */
#include "chartsettings/quote_title_setting_vc.h"

#include <QtCore/qpointer.h>
#include <QtWidgets/qlabel.h>

#include <cmath>

#include "chartsettings/setting_views.h"
#include "shell/app_context.h"
#include "shell/toasts.h"
#include "ui/dynamic_color.h"
#include "ui/layout_builder.h"
#include "ui/while_alive.h"

namespace fc::chartsettings {
namespace {

constexpr double kLine = 0.5;

// One entry of a column.
class QuoteTitleChip : public TapCell {
public:
    QuoteTitleChip() {
        lbl = makeLabel({}, 16, "c.main");
        ui::Column(this).add(lbl, {.stretch = 1});
    }
    // A chip keeps its place and takes on whichever entry is now at its index, so text, object
    // name and colour are set again together.
    void setEntry(int column, const QuoteTitleSetting& entry) {
        const QString text = qtext(std::string(QuoteTitleSettingModel::entryTitle(entry.type)));
        lbl->setText(text);
        setObjectName(QStringLiteral("title%1:").arg(column + 1) + text);
        ui::setBackground(this, ui::DynamicColor::named(entry.inUse ? "c.light" : "c.bg.left"));
    }
    QLabel* lbl = nullptr;
};

// The header strip and the two columns under its third and fourth cells.
class QuoteTitleBoard : public QWidget {
public:
    QWidget* headerCells[4] = {};
    QLabel* headerLabels[4] = {};
    std::vector<QuoteTitleChip*> chips[2];
    QWidget* columns[2] = {};
    QWidget* strip = nullptr;

    QuoteTitleBoard() {
        strip = new QWidget(this);
        ui::setBackground(strip, ui::DynamicColor::named("c.separator"));
        // The last two stay empty until render() fills in the titles of the columns' first
        // entries.
        const char* fixed[] = {"名称", "最新", "", ""};
        for (int i = 0; i < 4; ++i) {
            headerCells[i] = new QWidget(strip);
            ui::setBackground(headerCells[i], ui::DynamicColor::named("c.bg.left"));
            headerLabels[i] = makeLabel(QString::fromUtf8(fixed[i]), 15, "c.main");
            headerLabels[i]->setObjectName(QStringLiteral("header%1").arg(i + 1));
            ui::Column(headerCells[i]).add(headerLabels[i], {.stretch = 1});
        }
        for (auto& c : columns) {
            c = new QWidget(this);
            ui::setBackground(c, ui::DynamicColor::named("c.separator"));
        }
    }

    void place() {
        // render() can come before the board has a size; the later resize then places everything.
        if (width() <= 0) return;
        const double W = width();
        const double q = W / 4;
        const int H = QuoteTitleSettingVC::kHeaderHeight;
        strip->setGeometry(0, 0, width(), H);
        // For the header cells, edges are rounded and widths taken as their differences, so
        // rounding errors don't add up. At width 400 the third cell starts at lround(200.5) = 201
        // and ends at 300, and the fourth starts at 301, which leaves the strip's colour visible
        // as lines at 200 and 300.
        const auto x = [](double v) { return static_cast<int>(std::lround(v)); };
        headerCells[0]->setGeometry(0, 0, x(q), H);
        headerCells[1]->setGeometry(x(q), 0, x(2 * q) - x(q), H);
        headerCells[3]->setGeometry(x(W - q + kLine), 0, width() - x(W - q + kLine), H);
        headerCells[2]->setGeometry(x(2 * q + kLine), 0, x(W - q) - x(2 * q + kLine), H);
        const double h = q / 2;
        for (int c = 0; c < 2; ++c) {
            const auto n = static_cast<double>(chips[c].size());
            // Room for a line above each chip and one below the last: three chips at q = 100 need
            // (50 + 0.5) * 3 + 0.5 = 152.
            const double height = (h + kLine) * n + kLine;
            columns[c]->setGeometry(x(2 * q + c * q), H, x(q), x(height));
            for (std::size_t i = 0; i < chips[c].size(); ++i) {
                const double top = kLine + static_cast<double>(i) * (h + kLine);
                chips[c][i]->setGeometry(x(kLine), x(top), x(q - kLine) - x(kLine) + 0,
                                         x(top + h) - x(top));
            }
        }
    }

protected:
    void resizeEvent(QResizeEvent*) override { place(); }
};

}  // namespace

struct QuoteTitleSettingVC::Views {
    QPointer<QuoteTitleBoard> board;
};

QuoteTitleSettingVC::QuoteTitleSettingVC(AppContext& context)
    : context_(context), model_(context.prefs()), views_(std::make_unique<Views>()) {}

QuoteTitleSettingVC::~QuoteTitleSettingVC() = default;

void QuoteTitleSettingVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    setupNavView("报价抬头设置");
    auto& v = *views_;
    v.board = new QuoteTitleBoard;
    // Toggling reorders a list without changing its length, so the chips made here suffice and the
    // captured column and index stay valid.
    for (int c = 0; c < QuoteTitleSettingModel::kColumns; ++c) {
        for (std::size_t i = 0; i < model_.entries(c).size(); ++i) {
            auto* chip = new QuoteTitleChip;
            chip->setParent(v.board->columns[c]);
            QObject::connect(chip, &QPushButton::clicked, [this, c, i] {
                if (auto refusal = model_.toggle(c, i)) {
                    context_.toasts().toast(*refusal, ui::ToastPosition::center, 2.0);
                }
            });
            v.board->chips[c].push_back(chip);
        }
    }
    ui::Column(contentView()).add(v.board, {.stretch = 1});
    // The move's details are ignored: one toggle can shift several entries, so the whole board is
    // refreshed.
    connections_.push_back(ui::connectWhileAlive(
        *this, model_.moved, [this](int, std::size_t, std::size_t) { render(); }));
    render();
}

void QuoteTitleSettingVC::render() {
    auto& v = *views_;
    for (int c = 0; c < QuoteTitleSettingModel::kColumns; ++c) {
        const auto& entries = model_.entries(c);
        for (std::size_t i = 0; i < entries.size() && i < v.board->chips[c].size(); ++i) {
            v.board->chips[c][i]->setEntry(c, entries[i]);
        }
        v.board->headerLabels[2 + c]->setText(qtext(model_.headerTitle(c)));
    }
    v.board->place();
}

}  // namespace fc::chartsettings
